#pragma once
// The one light of every scene. Block faces must read apart at a glance, so the brightness
// of a surface is
//   light  = ambient + (1 - ambient) * max(dot(n, -direction), 0)
//   facing = n.x² * 0.8 + n.z² * 0.9 + n.y² * (n.y >= 0 ? 1.0 : 0.65)
//   brightness = light * facing
// for the unit normal n. The facing term darkens sides and bottoms the way voxel games do, so
// two faces turned away from the sun still differ. A mesh without normals is drawn unlit.
// The fragment shader computes exactly this; FaceBrightness is its CPU twin.
#include <glm/vec3.hpp>

namespace cw {

struct DirectionalLight {
  // The direction the light travels: down from above and to one side.
  glm::vec3 direction{-0.2932f, -0.8377f, -0.4607f};
  glm::vec3 color{1.0f};
  float ambient = 0.55f;
};

float FaceBrightness(glm::vec3 normal, const DirectionalLight& light);

}  // namespace cw
