/*
 * Turns a UiDrawList into one vertex buffer and a sequence of draw calls in list order. Draw first
 * expands each quad to six vertices, uploads them all at once, then walks the list again, grouping
 * neighbours into runs that share texture and clip. The vertex layout is agreed between
 * FLOATS_PER_VERTEX, the attribute pointers in the constructor, the shader's locations and the
 * order in which Draw appends values, so these change together. Textures come from the renderer's
 * own GlTextureCache, which Draw also sweeps.
 */
#include "platform/sdl/gl_ui_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "platform/log.hpp"
#include "platform/sdl/gl_shader.hpp"

namespace cw::sdl {
namespace {

// Maps screen pixels to clip space: on an 800-wide screen x = 200 gives 200 / 800 * 2 - 1 = -0.5.
// The y axis is not flipped, so y = 0 is the bottom edge.
constexpr const char* VERTEX_SOURCE = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* FRAGMENT_SOURCE = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Two for position, two for texture coordinates, four for colour.
constexpr int FLOATS_PER_VERTEX = 8;
// Two triangles sharing the diagonal from corner 0 to corner 2, so a quad's corners must be listed
// in order around its edge.
constexpr int CORNER_ORDER[6] = {0, 1, 2, 0, 2, 3};

// Two quads without a clip match; one with and one without do not, since the scissor test has to
// be switched between them.
bool sameClip(const std::optional<UiRect>& a, const std::optional<UiRect>& b) {
  if (!a || !b) return !a && !b;
  return a->min == b->min && a->max == b->max;
}

}  // namespace

std::unique_ptr<GlUiRenderer> GlUiRenderer::Create() {
  std::string error;
  const GLuint program = BuildProgram(VERTEX_SOURCE, FRAGMENT_SOURCE, error);
  if (!program) {
    Log::Write("Interface renderer: shader does not build: " + error);
    return nullptr;
  }
  return std::unique_ptr<GlUiRenderer>(new GlUiRenderer(program));
}

GlUiRenderer::GlUiRenderer(GLuint program) : program_(program) {
  screenUniform_ = glGetUniformLocation(program_, "uScreen");
  textureUniform_ = glGetUniformLocation(program_, "uTexture");
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  // The buffer must be bound before the attribute pointers are set, because each pointer records
  // the buffer bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

GlUiRenderer::~GlUiRenderer() {
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteProgram(program_);
}

void GlUiRenderer::Draw(const UiDrawList& list) {
  // Sweeping comes before the early return, so textures are freed even in frames with nothing to
  // draw.
  textures_.Sweep();
  if (list.quads.empty() || list.screenSize.x <= 0.0f || list.screenSize.y <= 0.0f) return;

  vertices_.clear();
  for (const UiQuad& q : list.quads) {
    for (int corner : CORNER_ORDER) {
      const auto i = static_cast<std::size_t>(corner);
      vertices_.insert(vertices_.end(), {q.position[i].x, q.position[i].y, q.uv[i].x, q.uv[i].y, q.color.r, q.color.g,
                                         q.color.b, q.color.a});
    }
  }

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The frame keeps an alpha of 1, so screenshots of the interface are not see-through.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenUniform_, list.screenSize.x, list.screenSize.y);
  glUniform1i(textureUniform_, 0);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Replaces the whole store each time, so the driver need not wait for an earlier draw still
  // reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);

  // Clip rectangles are in the list's screen pixels; the viewport may be a larger target.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // A 1600-pixel-wide viewport showing an 800-wide list gives a factor of 2.
  const glm::vec2 toTarget = glm::vec2(static_cast<float>(viewport[2]), static_cast<float>(viewport[3])) / list.screenSize;
  std::size_t first = 0;
  while (first < list.quads.size()) {
    const UiQuad& head = list.quads[first];
    // Only neighbours are merged, because blending depends on order: textures A, A, B, A make
    // three draws, not two.
    std::size_t end = first + 1;
    while (end < list.quads.size() && list.quads[end].texture == head.texture && sameClip(list.quads[end].clip, head.clip)) ++end;
    if (head.clip) {
      // Rounding outwards keeps partly covered pixels: at a scale of 1.5, a clip from 5 to 11
      // becomes 7.5 to 16.5 and then 7 to 17, a width of 10.
      const glm::vec2 low = glm::floor(head.clip->min * toTarget);
      const glm::vec2 high = glm::ceil(head.clip->max * toTarget);
      glEnable(GL_SCISSOR_TEST);
      // The scissor box is measured from the framebuffer's corner, hence the viewport offset. An
      // inverted clip becomes size 0, as GL rejects negative sizes.
      glScissor(viewport[0] + static_cast<GLint>(low.x), viewport[1] + static_cast<GLint>(low.y),
                static_cast<GLsizei>(std::max(high.x - low.x, 0.0f)), static_cast<GLsizei>(std::max(high.y - low.y, 0.0f)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    textures_.Bind(head.texture);
    // Six vertices per quad: a run of quads 2 to 4 starts at vertex 12 and covers 18.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((end - first) * 6));
    first = end;
  }

  // These are fixed settings, not the ones found on entry: later drawing gets depth testing, depth
  // writes and culling on, blending and scissoring off.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

}  // namespace cw::sdl
