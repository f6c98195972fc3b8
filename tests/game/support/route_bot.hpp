#pragma once
// A steering bot for the finishability test: it follows a level's route the way a thumb on the
// joystick would, straight at the next waypoint, and presses Jump and Sprint where told.
//
// A route is the "route" array of a level description (assets/levels/<name>.json):
//   {"at": [x, y, z], "run": bool, "dash": bool (optional), "jump": bool, "air": bool (optional)}
// x and z are the point to reach; y is the height the feet must have reached there. "run" holds
// Sprint on the way to the point, "dash" holds Dush instead (a run straight ahead: the stick only
// steers sideways, so a dash leg must lie ahead of the character). A "jump" point is a take-off: the bot presses Jump there (on the
// ground) and keeps the sprint of the run-up through the flight. An "air" point (a trampoline) is
// reached in the air, as soon as the feet rise to y; the bot hovers over it until then. Only a
// rise counts, so in a chain of trampolines the fall onto the next one from the last bounce's
// height does not pass for its bounce. Every other
// point is reached on the ground, so the bot brakes in the air to land on it rather than fly past.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/input.hpp"

namespace cw::test {

struct Waypoint {
  glm::vec3 at{0.0f};
  bool run = false;
  bool dash = false;
  bool jump = false;
  bool air = false;
};

// The route of a level description; throws nlohmann::json errors on a malformed one.
inline std::vector<Waypoint> ParseRoute(const nlohmann::json& description) {
  std::vector<Waypoint> route;
  for (const auto& entry : description.at("route")) {
    const auto& at = entry.at("at");
    route.push_back({{at.at(0).get<float>(), at.at(1).get<float>(), at.at(2).get<float>()},
                     entry.value("run", false), entry.value("dash", false), entry.value("jump", false),
                     entry.value("air", false)});
  }
  return route;
}

// What the bot sees of the character at the start of a frame.
struct BotView {
  glm::vec3 position{0.0f};  // the capsule centre
  float feetY = 0.0f;
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  bool grounded = false;
  bool jumping = false;  // in a jump or bounce: a Jump press is ignored until it lands
};

struct BotSpeeds {
  float walk = 5.0f;
  float run = 9.0f;
  float step = 0.02f;  // the fixed physics step
};

class RouteBot {
 public:
  RouteBot(std::vector<Waypoint> route, glm::vec3 start, BotSpeeds speeds)
      : route_(std::move(route)), from_(start.x, start.z), speeds_(speeds) {}

  // The waypoint the bot is heading for; route size once all are reached.
  std::size_t next() const { return next_; }
  bool done() const { return next_ >= route_.size(); }

  InputFrame Steer(const BotView& view) {
    const glm::vec2 pos(view.position.x, view.position.z);
    rising_ = view.feetY > lastFeetY_ + kRiseEpsilon;
    lastFeetY_ = view.feetY;
    while (!done() && reached(route_[next_], pos, view)) advance();

    InputFrame frame;
    ++framesSincePress_;
    // From the run-up to the landing the jump keeps its own pace (the press becomes a jump a step
    // or two later); the next leg's pace starts on the ground.
    const bool inJump = pendingJump_ || framesSincePress_ <= 3 || !view.grounded || view.jumping;
    const bool sprint = inJump ? jumpRun_ : (!done() && route_[next_].run);
    const bool dash = inJump ? jumpDash_ : (!done() && route_[next_].dash);
    if (pendingJump_ && view.grounded && !view.jumping) {
      frame.HoldButton("Jump");
      pendingJump_ = false;
      framesSincePress_ = 0;
    }
    if (sprint) frame.HoldButton("Sprint");
    if (dash) frame.HoldButton("Dush");
    if (done()) return frame;

    const Waypoint& target = route_[next_];
    const glm::vec2 toTarget = glm::vec2(target.at.x, target.at.z) - pos;
    const float distance = glm::length(toTarget);
    if (distance < 1e-4f) return frame;
    // Full deflection on the way; near a point that must not be overflown, ease off to hover.
    const bool hover = target.air || !view.grounded;
    const float amount = hover ? std::min(1.0f, distance / kHoverRadius) : 1.0f;
    const glm::vec2 dir = toTarget / distance * amount;
    frame.SetAxis("Vertical", dir.x * view.forward.x + dir.y * view.forward.z);
    frame.SetAxis("Horizontal", dir.x * view.right.x + dir.y * view.right.z);
    return frame;
  }

 private:
  static constexpr float kReach = 0.3f;
  static constexpr float kHoverRadius = 0.6f;
  static constexpr float kHeightSlack = 0.25f;
  static constexpr float kPassRadius = 1.5f;
  static constexpr float kRiseEpsilon = 1e-3f;

  bool reached(const Waypoint& w, glm::vec2 pos, const BotView& view) const {
    const glm::vec2 target(w.at.x, w.at.z);
    const glm::vec2 leg = target - from_;
    // A take-off is pressed early by the two steps a press takes to become a jump.
    const float pace = w.run || w.dash ? speeds_.run : speeds_.walk;
    const float reach = w.jump ? std::max(kReach, 2.0f * speeds_.step * pace) : kReach;
    const float distance = glm::length(target - pos);
    const bool near = distance <= reach;
    // Overshooting counts, but not from far off the line: that is a route that does not fit.
    const bool passed = glm::dot(leg, leg) > 1e-6f && glm::dot(target - pos, leg) <= 0.0f && distance < kPassRadius;
    if (!near && !passed) return false;
    if (w.air) return rising_ && view.feetY >= w.at.y;
    if (view.feetY < w.at.y - kHeightSlack) return false;
    return w.jump || view.grounded;
  }

  void advance() {
    const Waypoint& w = route_[next_];
    // A take-off that has not happened by the time the next point is reached is dropped.
    if (pendingJump_ && next_ >= jumpFrom_) pendingJump_ = false;
    if (w.jump) {
      pendingJump_ = true;
      jumpRun_ = w.run;
      jumpDash_ = w.dash;
      jumpFrom_ = next_ + 1;
    }
    from_ = glm::vec2(w.at.x, w.at.z);
    ++next_;
  }

  std::vector<Waypoint> route_;
  glm::vec2 from_;
  BotSpeeds speeds_;
  std::size_t next_ = 0;
  bool pendingJump_ = false;
  bool jumpRun_ = false;
  bool jumpDash_ = false;
  std::size_t jumpFrom_ = 0;
  int framesSincePress_ = 100;
  float lastFeetY_ = 0.0f;
  bool rising_ = false;
};

}  // namespace cw::test
