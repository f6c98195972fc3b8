#pragma once
// The sun of every scene. Block faces must read apart at a glance, so the light on a surface is
//   ambient(n) = ambientColor * Σ n_i² * faceAmbient[the face n_i points to]
//   light(n)   = ambient(n) + color * diffuse * max(dot(n, -direction), 0)
// for the unit normal n: each of the six face directions gets its own soft ambient share (sky
// from above, little from below, the sides apart from each other), so two faces turned away from
// the sun still differ. A mesh without normals is drawn unlit. The fragment shader computes
// exactly this; FaceBrightness is its CPU twin.
#include <array>

#include <glm/vec3.hpp>

namespace cw {

struct DirectionalLight {
  // The direction the light travels: down from above and to one side.
  glm::vec3 direction{-0.2932f, -0.8377f, -0.4607f};
  glm::vec3 color{1.0f};
  glm::vec3 ambientColor{1.0f};
  // In face order: back (-z), front (+z), top (+y), bottom (-y), left (-x), right (+x).
  std::array<float, 6> faceAmbient{0.50f, 0.56f, 0.60f, 0.36f, 0.44f, 0.52f};
  float diffuse = 0.42f;  // the sun's share on a face turned straight at it
};

glm::vec3 FaceBrightness(glm::vec3 normal, const DirectionalLight& light);

}  // namespace cw
