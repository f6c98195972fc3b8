#include "level_icons/course_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/transform.hpp"

namespace cw::tools {
namespace {

// A point in the camera's axes, measured from the start: across, up and along the view.
struct Local {
  float across, up, along;
};

// A range of camera offsets on one axis; empty when low passes high.
struct Interval {
  float low, high;
  bool empty() const { return low > high; }
  float middle() const { return 0.5f * (low + high); }
};

// The camera offsets on one axis that keep every point inside the frame when the camera stands
// `back` behind the start: a point at `along` may sit at most slope * (back + along) off-centre.
Interval offsets(const std::vector<Local>& points, float Local::*axis, float slope, float back) {
  Interval room{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  for (const Local& p : points) {
    const float reach = slope * (back + p.along);
    room.low = std::max(room.low, p.*axis - reach);
    room.high = std::min(room.high, p.*axis + reach);
  }
  return room;
}

// The nearest camera on one heading whose frame holds the start, the finish and the course.
CourseView frameAlong(float yaw, glm::vec3 start, glm::vec3 finish, const std::vector<glm::vec3>& course,
                      const CourseViewTuning& tuning) {
  CourseView view;
  view.eulerAngles = glm::vec3(tuning.pitch, yaw, 0.0f);
  const glm::quat rotation = QuaternionFromEuler(view.eulerAngles);
  const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
  const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);

  std::vector<Local> points;
  points.reserve(course.size() + 2);
  float nearest = 0.0f;
  const auto add = [&](glm::vec3 p) {
    const glm::vec3 d = p - start;
    points.push_back({glm::dot(d, right), glm::dot(d, up), glm::dot(d, forward)});
    nearest = std::min(nearest, points.back().along);
  };
  for (const glm::vec3& p : course) add(p);
  add(start);
  add(finish);

  // Clamped so that the frame always has some width, or no distance would ever fit.
  const float fieldOfView = std::clamp(tuning.fieldOfView, 1.0f, 170.0f);
  const float slope = std::tan(glm::radians(fieldOfView) * 0.5f) * (1.0f - std::clamp(tuning.margin, 0.0f, 0.9f));
  const auto fits = [&](float back) {
    return !offsets(points, &Local::across, slope, back).empty() && !offsets(points, &Local::up, slope, back).empty();
  };
  // Every point stays at least a block in front of the camera.
  float low = 1.0f - nearest;
  float high = low + 1.0f;
  while (!fits(high)) high *= 2.0f;
  // Room only grows with distance, so halving the bracket finds the nearest fit.
  for (int i = 0; i < 48; ++i) {
    const float middle = 0.5f * (low + high);
    (fits(middle) ? high : low) = middle;
  }
  const float across = offsets(points, &Local::across, slope, high).middle();
  const float upward = offsets(points, &Local::up, slope, high).middle();
  view.position = start + right * across + up * upward - forward * high;
  return view;
}

// How high a point appears in the view's frame: -1 at the bottom edge, 1 at the top.
float heightInFrame(const CourseView& view, glm::vec3 point, float fieldOfView) {
  const glm::quat rotation = QuaternionFromEuler(view.eulerAngles);
  const glm::vec3 d = point - view.position;
  const float along = std::max(glm::dot(d, rotation * glm::vec3(0, 0, 1)), 1e-3f);
  return glm::dot(d, rotation * glm::vec3(0, 1, 0)) / (along * std::tan(glm::radians(fieldOfView) * 0.5f));
}

}  // namespace

CourseView FrameCourse(glm::vec3 start, glm::vec3 finish, const std::vector<glm::vec3>& course,
                       const CourseViewTuning& tuning) {
  const glm::vec2 ahead(finish.x - start.x, finish.z - start.z);
  // A finish right above the start gives no direction; the level's own forward (+z) will do.
  const float line = glm::length(ahead) > 1e-3f ? glm::degrees(std::atan2(ahead.x, ahead.y)) : 0.0f;
  const float step = std::max(tuning.turnStep, 0.5f);
  const int steps = static_cast<int>(std::floor(std::max(tuning.turn, 0.0f) / step));
  CourseView best = frameAlong(line, start, finish, course, tuning);
  float bestDistance = glm::distance(best.position, finish);
  // Straight on first, then alternately right and left, so that a tie keeps the smaller turn.
  for (int i = 1; i <= steps; ++i) {
    for (const float side : {1.0f, -1.0f}) {
      const CourseView view = frameAlong(line + side * step * static_cast<float>(i), start, finish, course, tuning);
      // A turn may not swing the start out of the near half or the finish out of the far half:
      // the icon still reads from the start at the bottom toward the finish at the top.
      if (heightInFrame(view, start, tuning.fieldOfView) > 0.0f || heightInFrame(view, finish, tuning.fieldOfView) < 0.0f) {
        continue;
      }
      const float distance = glm::distance(view.position, finish);
      if (distance < bestDistance) {
        best = view;
        bestDistance = distance;
      }
    }
  }
  return best;
}

}  // namespace cw::tools
