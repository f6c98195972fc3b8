/*
 * Evaluates the sky gradient with its glow and the fog weight on the CPU, from the arguments
 * alone. Glow is added and capped at 1 before the optional disc is blended over it.
 */
#include "platform/render/atmosphere.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace cw {

glm::vec3 SkyColor(const Sky& sky, glm::vec3 direction, glm::vec3 sunDirection, bool withSunDisc) {
  const glm::vec3 d = glm::normalize(direction);
  glm::vec3 colour = d.y >= 0.0f ? glm::mix(sky.horizonColor, sky.zenithColor, std::pow(d.y, sky.gradientPower))
                                 : glm::mix(sky.horizonColor, sky.groundColor, std::min(-d.y * sky.groundBlend, 1.0f));
  const float toSun = std::max(glm::dot(d, glm::normalize(sunDirection)), 0.0f);
  colour += sky.sunColor * (sky.glow * std::pow(toSun, sky.glowPower));
  colour = glm::min(colour, glm::vec3(1.0f));
  if (withSunDisc) {
    const float edge = std::cos(glm::radians(sky.sunSize));
    const float inner = std::cos(glm::radians(sky.sunSize * 0.8f));
    // Cosine falls as the angle grows, so inner exceeds edge. With sunSize 2.5 the disc is solid
    // out to 2 degrees and fades to nothing at 2.5.
    const float t = std::clamp((toSun - edge) / (inner - edge), 0.0f, 1.0f);
    colour = glm::mix(colour, sky.sunColor, t * t * (3.0f - 2.0f * t));
  }
  return colour;
}

float FogFactor(const Fog& fog, float groundDistance) {
  if (!fog.enabled) return 0.0f;
  // An empty or reversed range turns into a hard step at end, which also keeps the divisor below
  // positive.
  if (fog.end <= fog.start) return groundDistance >= fog.end ? 1.0f : 0.0f;
  const float t = std::clamp((groundDistance - fog.start) / (fog.end - fog.start), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace cw
