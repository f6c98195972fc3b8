#pragma once
// One window and GL device shared by the tests of a binary; tests run under Xvfb.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/render/render_frame.hpp"
#include "platform/sdl/gl_render_device.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace cw::testing {

// Mesa unloads its driver when the window closes, which would leave the leak checker unable to
// name the driver's own end-of-process allocations (and so to ignore them).
void KeepGraphicsDriverLoaded();

// A window of this size without vsync, so test frames do not wait for the display.
inline sdl::WindowOptions TestWindowOptions(int width, int height) {
  sdl::WindowOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  return options;
}

// A window for a test that runs its own; see KeepGraphicsDriverLoaded.
inline std::unique_ptr<sdl::SdlWindow> OpenTestWindow(const sdl::WindowOptions& options) {
  auto window = sdl::SdlWindow::Create(options);
  if (window) KeepGraphicsDriverLoaded();
  return window;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = OpenTestWindow(TestWindowOptions(320, 240));
    if (!window_) return;
    device_ = sdl::GlRenderDevice::Create(*window_);
  }
  static void TearDownTestSuite() {
    device_.reset();
    window_.reset();
  }
  void SetUp() override {
    ASSERT_NE(window_, nullptr) << "no window: run the window tests under xvfb-run";
    ASSERT_NE(device_, nullptr) << "no render device";
  }

  sdl::SdlWindow& window() { return *window_; }
  sdl::GlRenderDevice& device() { return *device_; }

  // A frame whose camera stands at eye, looks at target and fills the window.
  RenderFrame frameLookingAt(glm::vec3 eye, glm::vec3 target) {
    RenderFrame frame;
    const glm::vec3 forward = glm::normalize(target - eye);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    const glm::vec3 up = glm::cross(forward, right);
    frame.camera.cameraToWorld = glm::mat4(glm::vec4(right, 0), glm::vec4(up, 0), glm::vec4(forward, 0), glm::vec4(eye, 1));
    const glm::ivec2 size = device().screenSize();
    frame.camera.pixelWidth = size.x;
    frame.camera.pixelHeight = size.y;
    return frame;
  }

 private:
  static inline std::unique_ptr<sdl::SdlWindow> window_;
  static inline std::unique_ptr<sdl::GlRenderDevice> device_;
};

// A unit cube with its corner at the origin, authored like block faces: four corners per face in
// the block face order, triangles 0 1 2 and 2 1 3, each face spanning the whole texture.
inline std::shared_ptr<Mesh> MakeCube() {
  const glm::vec3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[6][4] = {{0, 3, 1, 2}, {5, 6, 4, 7}, {3, 7, 2, 6}, {1, 5, 0, 4}, {4, 7, 0, 3}, {1, 2, 5, 6}};
  const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;
  for (const auto& face : faces) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) {
      vertices.push_back(corners[face[i]]);
      uv.push_back(uvs[i]);
    }
    for (int t : {0, 1, 2, 2, 1, 3}) triangles.push_back(base + t);
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles, 0);
  mesh->SetUVs(uv);
  mesh->RecalculateNormals();
  return mesh;
}

// A pixel of a picture (row 0 on top) as 0..255 channels.
inline glm::ivec4 PixelAt(const Image& image, int x, int yFromTop) {
  const std::size_t at = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(x)) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// The pixel under a screen point whose y counts from the bottom, as cameras count.
inline glm::ivec4 PixelAtScreenPoint(const Image& image, glm::vec3 screenPoint) {
  return PixelAt(image, static_cast<int>(screenPoint.x), image.height - 1 - static_cast<int>(screenPoint.y));
}

}  // namespace cw::testing
