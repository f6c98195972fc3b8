#pragma once
// Fills a frame's point lights and character shadows from the scene: the enabled PointLight and
// BlobShadow components on active objects, nearest to the camera first, at most maxLights lights
// (the quality preset's allowance) and MAX_SHADOW_BLOBS shadows. Lights whose reach cannot touch
// anything within maxDistance of the camera (the fogged-out world) are left out.
#include "platform/render/render_frame.hpp"

namespace cw {

class Engine;

void GatherPointLights(const Engine& engine, int maxLights, float maxDistance, RenderFrame& frame);
void GatherShadows(const Engine& engine, RenderFrame& frame);

}  // namespace cw
