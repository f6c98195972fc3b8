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

}  // namespace cw
