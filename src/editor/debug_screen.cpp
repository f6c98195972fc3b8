/*
 * Builds the overlay text from the frame rate, character position and chunk, and writes it to a
 * label. Start looks up the world and the label only where the scene builder left them null, and
 * Update does nothing until both exist. The frame rate is sampled about once a second, the
 * position on each update.
 */
#include "editor/debug_screen.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

std::string number(float value) {
  if (value == std::floor(value) && std::fabs(value) < 1e9f) return std::to_string(static_cast<long long>(value));
  return std::to_string(value);
}

// Floors before the cast, because a cast alone cuts towards zero: -0.5 becomes -1 here, not 0.
int floorOf(float v) { return static_cast<int>(std::floor(v)); }

}  // namespace

// With halfVoxels at 50, x = 53.7 shows as 3 and x = 49.5 as -1; the height is not shifted.
std::string DebugScreen::Text(float frameRate, glm::vec3 p, ChunkCoord chunk, int halfVoxels, int halfChunks) {
  return std::string(CREDIT) + "\n" + number(frameRate) + " fps" + "\n\n" + "XYZ: " +
         std::to_string(floorOf(p.x) - halfVoxels) + " / " + std::to_string(floorOf(p.y)) + " / " +
         std::to_string(floorOf(p.z) - halfVoxels) + "\n" + "Chunk: " + std::to_string(chunk.x - halfChunks) + " / " +
         std::to_string(chunk.z - halfChunks);
}

void DebugScreen::Start() {
  if (!world) {
    if (GameObject* w = engine().Find(ObjectNames::World)) world = w->GetComponent<World>();
  }
  if (!text) text = gameObject()->GetComponent<TextLabel>();
}

void DebugScreen::Update() {
  if (!world || !text) return;
  const glm::vec3 p = world->player ? world->player->transform().position() : glm::vec3(0.0f);
  text->text = Text(frameRate, p, world->playerChunkCoord, halfWorldSizeInVoxel, halfWorldSizeInChunks);
  if (timer > 1.0f) {
    const float frame = engine().time().unscaledDeltaTime();
    // A frame of 0.016 s gives floor(62.5) = 62, and a zero frame time gives 0 instead of a
    // division by zero.
    frameRate = frame > 0.0f ? std::floor(1.0f / frame) : 0.0f;
    timer = 0.0f;
  } else {
    timer += engine().time().deltaTime();
  }
}

}  // namespace cw
