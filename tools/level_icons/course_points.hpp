#pragma once
// What a level's icon has to show, read from the level as the world has loaded it.
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace cw {
class World;
}

namespace cw::tools {

struct CoursePoints {
  glm::vec3 start{0.0f};   // where the character appears
  glm::vec3 finish{0.0f};  // the foot of the finish
  // The top corners of the highest cell the level changed in each column (a placed block, or
  // the mouth of a dug shaft), and the corners of every scenery object's drawn boxes.
  std::vector<glm::vec3> course;
};

// Nothing when the level has no finish: there is no course to look along.
std::optional<CoursePoints> ReadCourse(World& world);

}  // namespace cw::tools
