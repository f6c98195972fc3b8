#pragma once
// The sky behind a scene and the fog that fades the world into it. The sky's colour in a
// direction d (unit, y up) is
//   above the horizon: mix(horizon, zenith, d.y ^ gradientPower)
//   below it:          mix(horizon, ground, min(-d.y * groundBlend, 1))
//   plus the sun's glow sunColor * glow * max(dot(d, sun), 0) ^ glowPower
//   and, in the sky itself, the sun's disc of sunSize degrees radius,
// where sun points from the scene towards the sun (against the light's direction). Fog mixes a
// surface into the sky colour behind it (without the disc) by smoothstep(start, end, distance),
// the distance measured across the ground (x and z), so that the square edge of the loaded
// world vanishes on every side alike. The shaders compute exactly this; SkyColor and FogFactor
// are their CPU twins.
#include <glm/vec3.hpp>

namespace cw {

struct Sky {
  bool enabled = false;  // off: the camera's background colour fills the frame
  glm::vec3 zenithColor{0.30f, 0.52f, 0.86f};
  glm::vec3 horizonColor{0.72f, 0.84f, 0.95f};
  glm::vec3 groundColor{0.55f, 0.62f, 0.68f};
  glm::vec3 sunColor{1.0f, 0.93f, 0.75f};
  float sunSize = 2.5f;  // degrees
  float glow = 0.35f;
  float glowPower = 8.0f;
  float gradientPower = 0.6f;
  float groundBlend = 3.0f;
};

struct Fog {
  bool enabled = false;
  float start = 20.0f;  // world units across the ground from the camera
  float end = 30.0f;    // fully sky-coloured from here on
};

glm::vec3 SkyColor(const Sky& sky, glm::vec3 direction, glm::vec3 sunDirection, bool withSunDisc);
float FogFactor(const Fog& fog, float groundDistance);

}  // namespace cw
