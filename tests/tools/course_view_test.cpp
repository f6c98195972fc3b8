#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "level_icons/course_view.hpp"
#include "platform/engine.hpp"
#include "platform/render/camera_component.hpp"
#include "support/temp_dir.hpp"

namespace cw::tools {
namespace {

// The eight corners of a box of cells, as course points.
std::vector<glm::vec3> box(glm::vec3 low, glm::vec3 high) {
  std::vector<glm::vec3> corners;
  for (int c = 0; c < 8; ++c) corners.emplace_back(c & 1 ? high.x : low.x, c & 2 ? high.y : low.y, c & 4 ? high.z : low.z);
  return corners;
}

std::vector<glm::vec3> join(std::vector<glm::vec3> a, const std::vector<glm::vec3>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Course {
  const char* what;
  glm::vec3 start;
  glm::vec3 finish;
  std::vector<glm::vec3> points;
  bool finishAhead;  // the finish lies away from the start, so the camera stands behind the start
};

std::vector<Course> courses() {
  return {
      {"long and narrow along x", {10.5f, 34, 10.5f}, {91.5f, 35, 10.5f}, box({14, 32, 2}, {96, 38, 21}), true},
      {"climbing to a tower", {8.5f, 34, 50.5f}, {83.5f, 62, 50.5f}, box({16, 33, 46}, {87, 62, 56}), true},
      {"short, across a pit", {50.5f, 34, 6.5f}, {51.5f, 35, 71.5f}, box({40, 1, 3}, {61, 41, 79}), true},
      // Turning far toward the tower would bring the finish nearer but lift the start past the middle.
      {"a tower beside and behind the start", {50.5f, 34, 30.5f}, {50.5f, 35, 60.5f},
       join(box({45, 33, 28}, {56, 36, 62}), box({20, 33, 20}, {26, 53, 26})), true},
      {"finish right above the start", {50.5f, 34, 50.5f}, {50.5f, 60, 50.5f}, box({45, 33, 45}, {56, 60, 56}), false},
      {"course behind the start", {50.5f, 34, 50.5f}, {50.5f, 35, 80.5f}, box({40, 33, 10}, {61, 36, 81}), false},
  };
}

// The icon camera as the tool places it: an object's transform and a square camera.
class CourseViewTest : public ::testing::Test {
 protected:
  Camera place(const CourseView& view, const CourseViewTuning& tuning) {
    GameObject* eye = engine.CreateObject("Icon Camera");
    eye->transform().SetPosition(view.position);
    eye->transform().SetEulerAngles(view.eulerAngles);
    auto* camera = eye->AddComponent<CameraComponent>();
    camera->camera.fieldOfView = tuning.fieldOfView;
    camera->camera.pixelWidth = camera->camera.pixelHeight = 256;
    return camera->placed();
  }

  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
};

// Every point lands inside the frame's margin, the nearest one touches it (the camera is as
// close as the course allows), and a camera meant to be behind the start is above and behind it,
// with the start low in the picture and the finish high.
TEST_F(CourseViewTest, WholeCourseFillsTheFrame) {
  const CourseViewTuning tuning;
  for (const Course& course : courses()) {
    const CourseView view = FrameCourse(course.start, course.finish, course.points, tuning);
    const Camera camera = place(view, tuning);
    std::vector<glm::vec3> all = course.points;
    all.push_back(course.start);
    all.push_back(course.finish);
    float widest = 0.0f;  // the largest distance from the centre, 1 at the frame's edge
    for (const glm::vec3& p : all) {
      const glm::vec3 screen = camera.WorldToScreenPoint(p);
      ASSERT_GT(screen.z, camera.nearClipPlane) << course.what;
      const glm::vec2 centred = glm::vec2(screen) / 128.0f - 1.0f;
      widest = std::max({widest, std::fabs(centred.x), std::fabs(centred.y)});
    }
    EXPECT_LE(widest, 1.0f - tuning.margin + 1e-3f) << course.what;
    EXPECT_GE(widest, 1.0f - tuning.margin - 1e-2f) << course.what;
    if (course.finishAhead) {
      const glm::vec3 back = view.position - course.start;
      const glm::vec3 ahead = course.finish - course.start;
      EXPECT_GT(back.y, 0.0f) << course.what;
      EXPECT_LT(back.x * ahead.x + back.z * ahead.z, 0.0f) << course.what;
      // Read from the bottom up: the start in the lower half, the finish in the upper one.
      EXPECT_LE(camera.WorldToScreenPoint(course.start).y, 128.0f) << course.what;
      EXPECT_GE(camera.WorldToScreenPoint(course.finish).y, 128.0f) << course.what;
    }
  }
}

// Turning off the start-to-finish line is only taken when it brings the camera nearer the finish.
TEST_F(CourseViewTest, TurningNeverMovesAwayFromTheFinish) {
  CourseViewTuning straight;
  straight.turn = 0.0f;
  for (const Course& course : courses()) {
    const CourseView turned = FrameCourse(course.start, course.finish, course.points, CourseViewTuning{});
    const CourseView ahead = FrameCourse(course.start, course.finish, course.points, straight);
    EXPECT_LE(glm::distance(turned.position, course.finish), glm::distance(ahead.position, course.finish) + 1e-3f)
        << course.what;
    EXPECT_LE(std::fabs(std::remainder(turned.eulerAngles.y - ahead.eulerAngles.y, 360.0f)),
              CourseViewTuning{}.turn + 1e-3f)
        << course.what;
  }
}

}  // namespace
}  // namespace cw::tools
