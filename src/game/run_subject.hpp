#pragma once
// What the run clock and the ghost recorder read of the character running a level: whether it
// is held in the respawn freeze, and the animation state it shows.
#include <string>

namespace cw {

class RunSubject {
 public:
  virtual ~RunSubject() = default;
  virtual bool frozen() const = 0;
  // Empty before the first state played.
  virtual const std::string& animationState() const = 0;

 protected:
  RunSubject() = default;
  RunSubject(const RunSubject&) = default;
  RunSubject& operator=(const RunSubject&) = default;
};

}  // namespace cw
