#pragma once
// The seam between the engine and a graphics backend.
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/render_frame.hpp"
#include "platform/render/texture.hpp"

namespace cw {

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void Draw(const RenderFrame& frame) = 0;
  // The drawable size in pixels that cameras take as their screen size.
  virtual glm::ivec2 screenSize() const = 0;
  // Turns picture files into pixels; empty when the backend cannot (headless runs).
  virtual ImageDecoder imageDecoder() const { return {}; }
  // What the graphics driver calls itself; empty when there is none (headless runs).
  virtual std::string rendererName() const { return {}; }
};

}  // namespace cw
