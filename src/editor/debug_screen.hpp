#pragma once
// The editor's debug overlay (F3): frame rate, the character's position and chunk, the
// horizontal ones counted from the world's centre.
#include <string>

#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "world/chunk_coord.hpp"

namespace cw {

class TextLabel;
class World;

class DebugScreen : public Component {
 public:
  static constexpr const char* CREDIT = "Cubeworth level editor";

  World* world = nullptr;
  TextLabel* text = nullptr;
  float frameRate = 0.0f;
  float timer = 0.0f;
  int halfWorldSizeInVoxel = 50;
  int halfWorldSizeInChunks = 5;

  // The overlay's text for a frame rate, a character position and its chunk.
  static std::string Text(float frameRate, glm::vec3 position, ChunkCoord chunk, int halfVoxels = 50,
                          int halfChunks = 5);

  void Start() override;
  void Update() override;
};

}  // namespace cw
