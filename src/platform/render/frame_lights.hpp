#pragma once
// Fills a frame's point lights and character shadows from the enabled PointLight and BlobShadow
// components the render system keeps, nearest to the camera first: at most maxLights lights
// (the quality preset's allowance) and MAX_SHADOW_BLOBS shadows. Lights whose reach cannot touch
// anything within maxDistance of the camera (the fogged-out world) are left out. Nothing is
// allocated: the lists are kept as the components come and go.
#include <vector>

#include "platform/render/render_frame.hpp"

namespace cw {

class BlobShadow;
class PointLight;

void GatherPointLights(const std::vector<const PointLight*>& lights, int maxLights, float maxDistance, RenderFrame& frame);
void GatherShadows(const std::vector<const BlobShadow*>& shadows, RenderFrame& frame);

// Whether any of the frame's lights reaches into the item's world bounds, or any shadow falls
// on them: a device draws the rest without paying for lights or shadows.
bool TouchedByPointLight(const DrawItem& item, const RenderFrame& frame);
bool TouchedByShadow(const DrawItem& item, const RenderFrame& frame);

}  // namespace cw
