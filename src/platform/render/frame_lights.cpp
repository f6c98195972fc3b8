/*
 * Picks the lights and shadows a frame carries and tests which items they reach. Components sign
 * in and out with the render system as they are enabled and disabled, and the gather functions
 * turn such lists into plain data in the frame. The frame's camera must be set before gathering,
 * because distances are measured from it. The touch tests read the gathered arrays, so they come
 * after.
 */
#include "platform/render/frame_lights.hpp"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/engine.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/point_light.hpp"
#include "platform/render/render_system.hpp"

namespace cw {
namespace {

// Keeps the count nearest entries in out[0..count) by insertion, nearest first: the lists are a
// handful long, so this beats sorting a copy.
template <class T, std::size_t N>
void keepNearest(std::array<T, N>& out, std::array<float, N>& distances, int& count, int limit, const T& item,
                 float distance) {
  // Equal distances stop the walk, so the earlier entry stays ahead. With limit 3 and distances 2,
  // 5, 9, an item at 4 gets at = 1: 5 moves to the last slot, 9 drops out and the count stays 3.
  int at = count;
  while (at > 0 && distances[static_cast<std::size_t>(at - 1)] > distance) --at;
  // A full list whose entries are all at least as near has no room for the item.
  if (at >= limit) return;
  // A list with room grows by one slot; a full one has its farthest entry overwritten.
  const int last = std::min(count, limit - 1);
  for (int i = last; i > at; --i) {
    out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i - 1)];
    distances[static_cast<std::size_t>(i)] = distances[static_cast<std::size_t>(i - 1)];
  }
  out[static_cast<std::size_t>(at)] = item;
  distances[static_cast<std::size_t>(at)] = distance;
  count = std::min(count + 1, limit);
}

struct Box {
  glm::vec3 low;
  glm::vec3 high;
};

// Gives the axis-aligned world box around the item's placed bounds. Each matrix column's absolute
// values add their share of the half size: a cube of half size 1 turned 45 degrees about y gets
// about 1.41 along x and z.
Box worldBounds(const DrawItem& item) {
  const glm::vec3 centre(item.localToWorld * glm::vec4(item.mesh->boundsCenter(), 1.0f));
  const glm::vec3 half = (item.mesh->boundsMax() - item.mesh->boundsMin()) * 0.5f;
  const glm::mat3 m(item.localToWorld);
  const glm::vec3 extent = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
  return {centre - extent, centre + extent};
}

}  // namespace

bool TouchedByPointLight(const DrawItem& item, const RenderFrame& frame) {
  if (frame.pointLightCount <= 0 || !item.mesh) return false;
  const Box box = worldBounds(item);
  for (int i = 0; i < std::min(frame.pointLightCount, MAX_POINT_LIGHTS); ++i) {
    const PointLightData& light = frame.pointLights[static_cast<std::size_t>(i)];
    // Clamping gives the box point nearest to the light; a light inside the box is its own nearest
    // point, at distance 0.
    const glm::vec3 nearest = glm::clamp(light.position, box.low, box.high);
    if (glm::distance(nearest, light.position) < light.range) return true;
  }
  return false;
}

bool TouchedByShadow(const DrawItem& item, const RenderFrame& frame) {
  if (frame.shadowCount <= 0 || !item.mesh) return false;
  const Box box = worldBounds(item);
  for (int i = 0; i < std::min(frame.shadowCount, MAX_SHADOW_BLOBS); ++i) {
    const ShadowBlobData& s = frame.shadows[static_cast<std::size_t>(i)];
    // The blob reaches down fadeHeight below the foot, widest there.
    if (box.low.y > s.foot.y + 0.05f || box.high.y < s.foot.y - s.fadeHeight) continue;
    // Tests with the widest radius the blob reaches, at fadeHeight: the defaults give 0.5 * (1 +
    // 0.08 * 8) = 0.82. Higher surfaces may pass without being darkened, which costs only drawing
    // work.
    const float reach = s.radius * (1.0f + s.spread * s.fadeHeight);
    const glm::vec2 foot(s.foot.x, s.foot.z);
    const glm::vec2 nearest = glm::clamp(foot, glm::vec2(box.low.x, box.low.z), glm::vec2(box.high.x, box.high.z));
    if (glm::distance(nearest, foot) < reach) return true;
  }
  return false;
}

glm::vec3 PointLight::worldPosition() const { return transform().TransformPoint(center); }

void PointLight::OnEnable() { RenderSystem::Of(engine()).AddPointLight(this); }

void PointLight::OnDisable() {
  // The lookup can yield null here, and then there is no list to leave.
  if (RenderSystem* renderer = engine().service<RenderSystem>()) renderer->RemovePointLight(this);
}

glm::vec3 BlobShadow::worldFoot() const { return transform().TransformPoint(foot); }

void BlobShadow::OnEnable() { RenderSystem::Of(engine()).AddShadow(this); }

void BlobShadow::OnDisable() {
  if (RenderSystem* renderer = engine().service<RenderSystem>()) renderer->RemoveShadow(this);
}

void GatherPointLights(const std::vector<const PointLight*>& lights, int maxLights, float maxDistance, RenderFrame& frame) {
  frame.pointLightCount = 0;
  // The limit must not exceed the frame's fixed array, since keepNearest writes to any slot below
  // it.
  const int limit = std::clamp(maxLights, 0, MAX_POINT_LIGHTS);
  if (limit == 0) return;
  const glm::vec3 eye = frame.camera.position();
  std::array<float, MAX_POINT_LIGHTS> distances{};
  for (const PointLight* light : lights) {
    if (light->range <= 0.0f || light->intensity <= 0.0f) continue;
    const glm::vec3 at = light->worldPosition();
    const float distance = glm::distance(at, eye);
    // With maxDistance 30 and range 6, a light 35 away stays because it reaches back to 29, while
    // one at 38 is dropped.
    if (distance - light->range > maxDistance) continue;
    keepNearest(frame.pointLights, distances, frame.pointLightCount, limit,
                PointLightData{at, light->color * light->intensity, light->range}, distance);
  }
}

void GatherShadows(const std::vector<const BlobShadow*>& shadows, RenderFrame& frame) {
  frame.shadowCount = 0;
  const glm::vec3 eye = frame.camera.position();
  std::array<float, MAX_SHADOW_BLOBS> distances{};
  for (const BlobShadow* shadow : shadows) {
    // Shadows that would darken nothing must not take a slot from visible ones.
    if (shadow->radius <= 0.0f || shadow->opacity <= 0.0f) continue;
    const glm::vec3 foot = shadow->worldFoot();
    keepNearest(frame.shadows, distances, frame.shadowCount, MAX_SHADOW_BLOBS,
                ShadowBlobData{foot, shadow->radius, std::min(shadow->opacity, 1.0f), std::max(shadow->fadeHeight, 0.01f),
                               std::max(shadow->spread, 0.0f)},
                glm::distance(foot, eye));
  }
}

}  // namespace cw
