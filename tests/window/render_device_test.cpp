/*
 * Draws small hand-built frames on the device of a real window and compares the pixels read back
 * with colours known beforehand or computed on the CPU. A drawing test aims a camera, adds items,
 * calls Draw and then ReadFrame, and finds its pixel by projecting a world point through that same
 * camera. The remaining tests watch the device's upload and draw counters and build the shader
 * programs directly.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/lighting.hpp"
#include "platform/sdl/gl_shader.hpp"
#include "window_fixture.hpp"

namespace cw::testing {
namespace {

using RenderDeviceTest = WindowTest;

// Expected channels run from 0 to 1 and are scaled without rounding: 0.5 becomes 127.5, so 127 and
// 128 both pass at tolerance 1. Alpha is not compared.
void expectColourNear(glm::ivec4 actual, glm::vec3 expected01, int tolerance, const char* what) {
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(actual[c], expected01[c] * 255.0f, tolerance) << what << " channel " << c;
  }
}

// A unit quad in the z = 0 plane facing -z (towards a camera in front of it), uv 0..1, no normals:
// unlit, so its pixels show the material exactly.
std::shared_ptr<Mesh> quad() {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  // Both triangles share the diagonal 1-2 and wind the same way: (0,1,0) x (1,0,0) points to -z.
  // Reversing one would turn it away from the camera.
  mesh->SetTriangles({0, 1, 2, 2, 1, 3}, 0);
  // Each corner's uv equals its x and y, so the point (u, v, 0) shows the texture at (u, v). The
  // texture test picks its sample points by this.
  mesh->SetUVs({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  return mesh;
}

std::shared_ptr<Material> colour(glm::vec4 rgba, bool transparent = false) {
  auto material = std::make_shared<Material>();
  material->color = rgba;
  material->transparent = transparent;
  return material;
}

TEST_F(RenderDeviceTest, VisibleFacesAreShadedLikeFaceBrightness) {
  // From above, in front of the -z face and right of the +x face: exactly these three show, so a
  // wrong winding or culling direction shows the inner faces and fails here.
  RenderFrame frame = frameLookingAt({2.6f, 2.3f, -1.9f}, {0.5f, 0.5f, 0.5f});
  frame.items.push_back({MakeCube(), glm::mat4(1.0f), {colour(glm::vec4(1.0f))}});
  device().Draw(frame);
  const Image image = device().ReadFrame();
  struct Face {
    const char* name;
    glm::vec3 centre;
    glm::vec3 normal;
  };
  for (const Face& face : {Face{"top", {0.5f, 1.0f, 0.5f}, {0, 1, 0}}, Face{"back", {0.5f, 0.5f, 0.0f}, {0, 0, -1}},
                           Face{"right", {1.0f, 0.5f, 0.5f}, {1, 0, 0}}}) {
    // Face centres lie well inside their faces, so a rounding of the projected point cannot land
    // on a neighbouring face.
    const glm::ivec4 pixel = PixelAtScreenPoint(image, frame.camera.WorldToScreenPoint(face.centre));
    expectColourNear(pixel, glm::vec3(FaceBrightness(face.normal, frame.light)), 2, face.name);
  }
}

TEST_F(RenderDeviceTest, TransparentSubMeshesBlendOverOpaqueOnesWhateverTheirOrder) {
  RenderFrame frame = frameLookingAt({0.5f, 0.5f, -3.0f}, {0.5f, 0.5f, 0.0f});
  const auto red = colour({1, 0, 0, 1});
  const auto glass = colour({0, 0, 1, 0.5f}, true);
  const auto behind = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 1));
  // The glass comes first in the list and nearest to the camera; a second pane hides behind
  // the red quad and must stay hidden by depth.
  frame.items.push_back({quad(), glm::mat4(1.0f), {glass}});
  // Drawn in list order, the red quad would either be rejected behind the glass or overwrite it.
  // The mixed colour appears only if opaque parts go first.
  frame.items.push_back({quad(), behind, {red}});
  frame.items.push_back({quad(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 2)), {colour({0, 1, 0, 0.5f}, true)}});
  device().Draw(frame);
  const Image image = device().ReadFrame();
  const glm::ivec4 centre = PixelAtScreenPoint(image, frame.camera.WorldToScreenPoint({0.5f, 0.5f, 0.0f}));
  // Half blue over full red gives 0.5 * (0,0,1) + 0.5 * (1,0,0) = (0.5, 0, 0.5). Any green would
  // mean that the hidden pane showed through.
  expectColourNear(centre, {0.5f, 0.0f, 0.5f}, 2, "glass over red");
}

TEST_F(RenderDeviceTest, TextureRowsAndOffsetFollowTheAtlasConvention) {
  // Top row red, green; bottom row blue, white. v = 1 is the picture's top row, as atlas tile 0
  // is its top-left tile.
  auto texture = std::make_shared<Texture>(2, 2);
  // Four bytes per texel, with the top row first.
  texture->SetPixels({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  auto material = colour(glm::vec4(1.0f));
  material->mainTexture = texture;
  RenderFrame frame = frameLookingAt({0.5f, 0.5f, -2.0f}, {0.5f, 0.5f, 0.0f});
  frame.items.push_back({quad(), glm::mat4(1.0f), {material}});
  struct Case {
    glm::vec2 offset;
    glm::vec2 uv;
    glm::vec3 expected;
  };
  // The offset is added to uv and wraps: v = 0.75 + 0.5 = 1.25 reads as 0.25, which turns red into
  // blue, and a whole step of 1 changes nothing. The quarter points are texel centres, as far as
  // possible from the colour borders.
  const Case cases[] = {
      {{0, 0}, {0.25f, 0.75f}, {1, 0, 0}},   {{0, 0}, {0.75f, 0.75f}, {0, 1, 0}},
      {{0, 0}, {0.25f, 0.25f}, {0, 0, 1}},   {{0, 0}, {0.75f, 0.25f}, {1, 1, 1}},
      {{0.5f, 0}, {0.25f, 0.75f}, {0, 1, 0}}, {{0, 0.5f}, {0.25f, 0.75f}, {0, 0, 1}},
      {{1.0f, 1.0f}, {0.25f, 0.75f}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    material->mainTextureOffset = c.offset;
    device().Draw(frame);
    const Image image = device().ReadFrame();
    const glm::ivec4 pixel = PixelAtScreenPoint(image, frame.camera.WorldToScreenPoint({c.uv.x, c.uv.y, 0.0f}));
    expectColourNear(pixel, c.expected, 1, "uv sample");
  }
}

TEST_F(RenderDeviceTest, MeshesUploadOnlyWhenChangedAndLeaveWithTheirOwner) {
  RenderFrame frame = frameLookingAt({0.5f, 0.5f, -3.0f}, {0.5f, 0.5f, 0.0f});
  auto mesh = quad();
  frame.items.push_back({mesh, glm::mat4(1.0f), {colour({1, 1, 1, 1})}});
  // The upload counter keeps running across draws, so the checks compare against its value here.
  const auto before = device().stats().meshUploads;
  device().Draw(frame);
  device().Draw(frame);
  // Two draws of an unchanged mesh cost one upload, although quad() called three setters. The draw
  // call and triangle counts cover the last Draw alone, or they would have doubled.
  EXPECT_EQ(device().stats().meshUploads, before + 1);
  EXPECT_EQ(device().stats().drawCalls, 1);
  EXPECT_EQ(device().stats().triangles, 2u);
  // Dropping one triangle makes the mesh count as changed: the next draw uploads it again and
  // reports one triangle instead of two.
  mesh->SetTriangles({0, 1, 2}, 0);
  device().Draw(frame);
  EXPECT_EQ(device().stats().meshUploads, before + 2);
  EXPECT_EQ(device().stats().triangles, 1u);
  frame.items.clear();
  // The frame's item shares ownership, so it has to be cleared as well before this reset frees the
  // mesh. The count is read after one more Draw.
  mesh.reset();
  device().Draw(frame);
  EXPECT_EQ(device().stats().meshesResident, 0u);
}

TEST_F(RenderDeviceTest, QualityLevelsScaleAndMultisampleTheSameImage) {
  RenderFrame frame = frameLookingAt({2.6f, 2.3f, -1.9f}, {0.5f, 0.5f, 0.5f});
  frame.items.push_back({MakeCube(), glm::mat4(1.0f), {colour(glm::vec4(1.0f))}});
  const glm::ivec2 window = device().screenSize();
  // Dividing by the window size turns the point into fractions of the picture, which can be
  // multiplied by the size of whichever image is read back. At scale 0.5, pixel 100 becomes pixel
  // 50. Depth is divided by 1 and stays as it is.
  const glm::vec3 top = frame.camera.WorldToScreenPoint({0.5f, 1.0f, 0.5f}) / glm::vec3(window.x, window.y, 1);
  struct Case {
    float scale;
    int samples;
  };
  for (const Case& c : {Case{1.0f, 0}, Case{0.5f, 0}, Case{1.0f, 4}, Case{0.75f, 2}}) {
    frame.resolutionScale = c.scale;
    frame.msaaSamples = c.samples;
    device().Draw(frame);
    const Image image = device().ReadFrame();
    // ReadFrame returns the picture at the scaled resolution, not stretched to the window.
    EXPECT_EQ(image.width, static_cast<int>(std::lround(window.x * c.scale)));
    EXPECT_EQ(image.height, static_cast<int>(std::lround(window.y * c.scale)));
    const glm::ivec4 pixel = PixelAtScreenPoint(image, top * glm::vec3(image.width, image.height, 1));
    // The sample sits inside the top face, where averaging several samples must leave the shade
    // unchanged.
    expectColourNear(pixel, glm::vec3(FaceBrightness({0, 1, 0}, frame.light)), 2, "top face");
  }
}

TEST_F(RenderDeviceTest, ShaderBuildsForBothDialects) {
  for (const auto dialect : {sdl::ShaderDialect::Desktop330, sdl::ShaderDialect::Es300}) {
    // A desktop context can compile ES 3.00 shaders only with this extension; without it that
    // dialect is skipped rather than failed.
    if (dialect == sdl::ShaderDialect::Es300 && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) continue;
    std::string error;
    // The default features and a set with both flags on are built, as the flags change the
    // fragment source.
    for (const sdl::ShaderFeatures features : {sdl::ShaderFeatures{}, sdl::ShaderFeatures{true, true}}) {
      const GLuint program =
          sdl::BuildProgram(sdl::VertexShaderSource(dialect), sdl::FragmentShaderSource(dialect, features), error);
      EXPECT_NE(program, 0u) << error;
      // OpenGL ignores program 0 here, so this also holds after a failed build.
      glDeleteProgram(program);
    }
    const GLuint sky = sdl::BuildProgram(sdl::SkyVertexShaderSource(dialect), sdl::SkyFragmentShaderSource(dialect), error);
    EXPECT_NE(sky, 0u) << error;
    glDeleteProgram(sky);
  }
  std::string error;
  // Only the vertex source is broken, so the error has to name that stage, and the build returns
  // 0.
  EXPECT_EQ(sdl::BuildProgram("#version 330 core\nvoid main() { nonsense; }", sdl::FragmentShaderSource(sdl::ShaderDialect::Desktop330), error), 0u);
  EXPECT_NE(error.find("vertex shader"), std::string::npos);
}

}  // namespace
}  // namespace cw::testing
