#pragma once
#include <cstdint>

namespace cw {

class GameObject;

// One placed scenery object as a level file keeps it.
struct SaveLoadSceneryData {
  int x = 0;
  int y = 0;
  int z = 0;
  float rotateY = 0.0f;
  std::uint8_t ID = 0;
  GameObject* obj = nullptr;  // not saved: lets the editor find the record of an object it deletes
};

// Scene positions are floats: every whole number up to 2^24 has one exactly, beyond that a
// record's place cannot be kept (and a far one would not even convert back to an int).
inline constexpr int MAX_SCENERY_COORDINATE = 1 << 24;

inline bool SceneryPositionFits(const SaveLoadSceneryData& record) {
  const auto fits = [](int v) { return v >= -MAX_SCENERY_COORDINATE && v <= MAX_SCENERY_COORDINATE; };
  return fits(record.x) && fits(record.y) && fits(record.z);
}

}  // namespace cw
