#include "platform/ui/ui_image.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/engine.hpp"
#include "platform/render/render_system.hpp"

namespace cw {
namespace {

constexpr float PI = 3.14159265358979f;

UiRect fitAspect(const UiRect& rect, glm::vec2 pictureSize) {
  const glm::vec2 size = rect.size();
  if (pictureSize.x <= 0.0f || pictureSize.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return rect;
  const float scale = std::min(size.x / pictureSize.x, size.y / pictureSize.y);
  const glm::vec2 fitted = pictureSize * scale;
  const glm::vec2 min = rect.center() - fitted * 0.5f;
  return {min, min + fitted};
}

// A quarter of the circle sweep, in the quarter's own frame: x along the edge the sweep starts
// on, y toward that edge from the centre, both 0..1. Angles run 0..90 degrees from +y toward +x,
// and a 45 degree sweep ends at the corner, as a square would.
std::array<glm::vec2, 4> quarterSweep(float degrees) {
  const float a = std::clamp(degrees, 0.0f, 90.0f) * PI / 180.0f;
  const glm::vec2 centre(0.0f), edgeStart(0.0f, 1.0f), corner(1.0f, 1.0f);
  if (a <= PI / 4.0f) {
    const glm::vec2 end(std::tan(a), 1.0f);
    return {centre, edgeStart, end, end};
  }
  const glm::vec2 end(1.0f, std::tan(PI / 2.0f - a));
  return {centre, edgeStart, corner, end};
}

void appendRadial(const UiQuad& whole, float amount, bool clockwise, std::vector<UiQuad>& out) {
  const glm::vec2 centre = (whole.position[0] + whole.position[2]) * 0.5f;
  const glm::vec2 half = (whole.position[2] - whole.position[0]) * 0.5f;
  const glm::vec2 uvCentre = (whole.uv[0] + whole.uv[2]) * 0.5f;
  // uv v grows downward while the position grows upward.
  const glm::vec2 uvHalf = (whole.uv[2] - whole.uv[0]) * 0.5f;
  // Each quarter turns the frame a further 90 degrees clockwise: top-right, bottom-right, ...
  const auto turn = [](glm::vec2 p, int quarter) {
    switch (quarter) {
      case 0: return p;
      case 1: return glm::vec2(p.y, -p.x);
      case 2: return glm::vec2(-p.x, -p.y);
      default: return glm::vec2(-p.y, p.x);
    }
  };
  const float sweep = std::clamp(amount, 0.0f, 1.0f) * 360.0f;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const float degrees = sweep - 90.0f * static_cast<float>(quarter);
    if (degrees <= 0.0f) break;
    UiQuad q = whole;
    const auto corners = quarterSweep(degrees);
    for (std::size_t i = 0; i < 4; ++i) {
      glm::vec2 p = turn(corners[i], quarter);
      if (!clockwise) p.x = -p.x;
      q.position[i] = centre + p * half;
      q.uv[i] = uvCentre + p * uvHalf;
    }
    // Counter-clockwise sweeps mirror the corners, which turns the winding; the draw does not cull.
    out.push_back(q);
  }
}

// Nine quads of a sliced picture: columns and rows cut at the borders, on screen and in the texture.
void appendSliced(const UiImage& image, const GraphicContext& context, std::vector<UiQuad>& out) {
  const Sprite& sprite = image.sprite;
  const UiRect rect = context.screenRect;
  const glm::vec2 size = rect.size();
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  const float perPixel = context.canvasScale / std::max(image.pixelsPerUnitMultiplier, 1e-4f);
  const glm::vec4 border = glm::max(sprite.border, glm::vec4(0.0f));
  glm::vec2 low(border.x, border.y);
  glm::vec2 high(border.z, border.w);
  low *= perPixel;
  high *= perPixel;
  for (int axis = 0; axis < 2; ++axis) {
    const float both = low[axis] + high[axis];
    if (both > size[axis]) {
      low[axis] *= size[axis] / both;
      high[axis] *= size[axis] / both;
    }
  }
  const float xs[4] = {rect.min.x, rect.min.x + low.x, rect.max.x - high.x, rect.max.x};
  const float ys[4] = {rect.min.y, rect.min.y + low.y, rect.max.y - high.y, rect.max.y};
  // Texture v counts from the top, so the bottom row takes the largest v.
  const UiRect& uv = sprite.uvRect;
  const glm::vec2 toUv(sprite.pixelSize.x > 0.0f ? 1.0f / sprite.pixelSize.x : 0.0f,
                       sprite.pixelSize.y > 0.0f ? 1.0f / sprite.pixelSize.y : 0.0f);
  const float us[4] = {uv.min.x, uv.min.x + border.x * toUv.x, uv.max.x - border.z * toUv.x, uv.max.x};
  const float vs[4] = {uv.max.y, uv.max.y - border.y * toUv.y, uv.min.y + border.w * toUv.y, uv.min.y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !image.fillCenter) continue;
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      UiQuad q = RectQuad({{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}}, {{us[col], vs[row + 1]}, {us[col + 1], vs[row]}});
      q.texture = sprite.texture;
      q.color = context.color;
      q.source = &image;
      out.push_back(q);
    }
  }
}

}  // namespace

Sprite Sprite::Load(Engine& engine, const std::string& assetPath) {
  Sprite sprite;
  sprite.texture = RenderSystem::Of(engine).LoadTexture(engine.assets(), assetPath);
  if (sprite.texture) {
    sprite.texture->filterMode = FilterMode::Bilinear;
    sprite.texture->wrapMode = TextureWrapMode::Clamp;
    sprite.pixelSize = glm::vec2(static_cast<float>(sprite.texture->width()), static_cast<float>(sprite.texture->height()));
  }
  return sprite;
}

void UiImage::AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const {
  if (type == ImageType::Sliced) return appendSliced(*this, context, out);
  const glm::vec2 pictureSize = sprite.pixelSize * sprite.uvRect.size();
  const UiRect rect = preserveAspect ? fitAspect(context.screenRect, pictureSize) : context.screenRect;
  UiQuad whole = RectQuad(rect, sprite.uvRect);
  whole.texture = sprite.texture;
  whole.color = context.color;
  whole.source = this;
  if (type == ImageType::Simple) {
    out.push_back(whole);
    return;
  }
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (fillMethod == FillMethod::Radial360) {
    appendRadial(whole, amount, fillClockwise, out);
    return;
  }
  const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
  UiRect part = rect;
  UiRect uv = sprite.uvRect;
  const float length = rect.size()[axis] * amount;
  const float uvLength = sprite.uvRect.size()[axis] * amount;
  const bool fromLow = fillOrigin == 0;
  if (fromLow) {
    part.max[axis] = rect.min[axis] + length;
  } else {
    part.min[axis] = rect.max[axis] - length;
  }
  // Horizontally u grows with x; vertically v grows downward, opposite to y.
  if (axis == 0 ? fromLow : !fromLow) {
    uv.max[axis] = uv.min[axis] + uvLength;
  } else {
    uv.min[axis] = uv.max[axis] - uvLength;
  }
  UiQuad q = RectQuad(part, uv);
  q.texture = sprite.texture;
  q.color = context.color;
  q.source = this;
  out.push_back(q);
}

}  // namespace cw
