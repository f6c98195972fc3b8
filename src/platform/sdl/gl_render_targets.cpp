/*
 * Owns the offscreen framebuffers between drawing and the window. Begin picks the multisampled
 * target when samples are wanted, or else the resolved one, and Finish brings the picture into the
 * resolved target and from there to the window. Because the resolved target belongs to this class
 * and not to the window, ReadFinished can read it back later. Targets are kept between frames and
 * rebuilt by ensure only when size or sample count changes. All of it, construction included,
 * needs a current GL context.
 */
#include "platform/sdl/gl_render_targets.hpp"

#include <algorithm>
#include <cstring>

#include "platform/log.hpp"

namespace cw::sdl {

GlRenderTargets::GlRenderTargets() { glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_); }

GlRenderTargets::~GlRenderTargets() {
  release(multisampled_);
  release(resolved_);
}

void GlRenderTargets::Begin(glm::ivec2 size, int samples) {
  samples = std::clamp(samples, 0, maxSamples_);
  ensure(resolved_, size, 0);
  if (samples > 0) {
    ensure(multisampled_, size, samples);
  } else {
    // Finish decides whether to resolve by the existence of this framebuffer, so a leftover one
    // would overwrite the new frame with an old picture.
    release(multisampled_);
  }
  const Target& target = samples > 0 ? multisampled_ : resolved_;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, size.x, size.y);
}

void GlRenderTargets::Finish(glm::ivec2 windowSize) {
  const glm::ivec2 size = resolved_.size;
  if (multisampled_.framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.framebuffer);
    // GL requires equal source and destination sizes when resolving samples, so scaling has to
    // wait for the second copy.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT,
                    size == windowSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GlRenderTargets::ReadFinished() const {
  Image image;
  // Before the first Begin there is no target, and the caller gets an image without pixels.
  if (!resolved_.framebuffer) return image;
  image.width = resolved_.size.x;
  image.height = resolved_.size.y;
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(image.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.framebuffer);
  // Rows are packed without padding, matching the row size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom, picture files at the top.
  image.pixels.resize(bottomUp.size());
  for (int y = 0; y < image.height; ++y) {
    // In a picture 3 rows high, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * row],
                &bottomUp[static_cast<std::size_t>(image.height - 1 - y) * row], row);
  }
  return image;
}

void GlRenderTargets::ensure(Target& target, glm::ivec2 size, int samples) {
  // The sample count compared is the one requested, not what the driver allocated, so a driver
  // that rounds it up does not cause a rebuild every frame.
  if (target.framebuffer && target.size == size && target.samples == samples) return;
  release(target);
  target.size = size;
  target.samples = samples;
  glGenFramebuffers(1, &target.framebuffer);
  glGenRenderbuffers(1, &target.color);
  glGenRenderbuffers(1, &target.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target.color);
  // A sample count of 0 gives ordinary single-sampled storage, so the same call serves both
  // targets.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Write("Render target " + std::to_string(size.x) + "x" + std::to_string(size.y) + " with " +
               std::to_string(samples) + " samples is incomplete");
  }
}

void GlRenderTargets::release(Target& target) {
  if (!target.framebuffer) return;
  glDeleteFramebuffers(1, &target.framebuffer);
  glDeleteRenderbuffers(1, &target.color);
  glDeleteRenderbuffers(1, &target.depth);
  // Clearing the names makes a repeated release harmless and lets ensure see that the target is
  // gone.
  target = Target{};
}

}  // namespace cw::sdl
