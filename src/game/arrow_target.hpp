#pragma once
// What a flying arrow needs of the character it may hit: each new arrow arms the character
// for one more push.

namespace cw {

class ArrowTarget {
 public:
  virtual ~ArrowTarget() = default;
  virtual void ArmArrowHit() = 0;

 protected:
  ArrowTarget() = default;
  ArrowTarget(const ArrowTarget&) = default;
  ArrowTarget& operator=(const ArrowTarget&) = default;
};

}  // namespace cw
