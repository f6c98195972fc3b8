#pragma once
// Where a level's icon is seen from: above and behind the start, looking down toward the finish,
// pulled back just far enough that every course point fits in the frame. Of the headings within
// `turn` of the line from the start to the finish that keep the start in the lower half of the
// frame and the finish in the upper half, the one that comes nearest the finish wins, so the
// goal is drawn as large as the whole course allows (a long course turns to lie across the
// frame's diagonal).
#include <vector>

#include <glm/vec3.hpp>

namespace cw::tools {

struct CourseViewTuning {
  float pitch = 45.0f;        // degrees below the horizon
  float fieldOfView = 50.0f;  // degrees, across and up alike: icons are square
  float margin = 0.05f;       // part of the half-frame left free at each edge
  float turn = 40.0f;         // degrees the heading may leave the start-to-finish line, either way
  float turnStep = 5.0f;      // degrees between the headings tried
};

struct CourseView {
  glm::vec3 position{0.0f};
  glm::vec3 eulerAngles{0.0f};  // degrees, as Transform::SetEulerAngles takes them
};

// For each heading the nearest camera whose square frame holds every point; the points are
// centred on the axis that leaves room to spare.
CourseView FrameCourse(glm::vec3 start, glm::vec3 finish, const std::vector<glm::vec3>& course,
                       const CourseViewTuning& tuning);

}  // namespace cw::tools
