#pragma once
// GPU copies of textures, uploaded again when a texture's pixels change and freed once the
// texture is gone; a 1x1 white texture stands in for materials without one.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/render/texture.hpp"

namespace cw::sdl {

class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // Binds the texture (or the white one) to texture unit 0 with its current sampler settings.
  void Bind(const std::shared_ptr<Texture>& texture);
  void Sweep();

  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    GLuint name = 0;
    std::uint64_t version = 0;
    FilterMode filter = FilterMode::Point;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    std::weak_ptr<const Texture> owner;
  };
  static void applySampler(FilterMode filter, TextureWrapMode wrap);

  std::unordered_map<const Texture*, Entry> textures_;
  GLuint white_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace cw::sdl
