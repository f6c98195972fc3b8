#include "world/scenery_visibility.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "world/voxel_data.hpp"

namespace cw {
namespace {

template <class Visit>
void eachRenderer(GameObject& obj, const Visit& visit) {
  for (MeshRenderer* renderer : obj.GetComponents<MeshRenderer>()) visit(*renderer);
  for (int i = 0; i < obj.childCount(); ++i) eachRenderer(*obj.GetChild(i), visit);
}

// Clamped to the grid as the world's own lookups are (below zero, division and floor agree then).
ChunkCoord columnOf(const SaveLoadSceneryData& record) {
  constexpr int last = VoxelData::WorldSizeInChunks - 1;
  return {std::clamp(record.x / VoxelData::ChunkWidth, 0, last), std::clamp(record.z / VoxelData::ChunkWidth, 0, last)};
}

}  // namespace

void SceneryVisibility::Update(const Engine& engine, const SceneryList& placed,
                               const std::function<bool(ChunkCoord)>& columnShown) {
  std::erase_if(hidden_, [&](const Hidden& h) { return !engine.IsAlive(h.root); });
  for (const auto& record : placed) {
    if (!record || !engine.IsAlive(record->obj)) continue;
    GameObject* obj = record->obj;
    auto entry = std::find_if(hidden_.begin(), hidden_.end(), [&](const Hidden& h) { return h.root == obj; });
    if (columnShown(columnOf(*record))) {
      if (entry == hidden_.end()) continue;
      // Only renderers still in the object are touched, so none that went with a destroyed part.
      eachRenderer(*obj, [&](MeshRenderer& r) {
        if (std::find(entry->switchedOff.begin(), entry->switchedOff.end(), &r) != entry->switchedOff.end()) {
          r.SetEnabled(true);
        }
      });
      hidden_.erase(entry);
      continue;
    }
    if (entry == hidden_.end()) {
      hidden_.push_back({obj, {}});
      entry = hidden_.end() - 1;
    }
    // Again every frame while hidden: parts added since (a new arrow) are caught before they
    // are drawn, and the list keeps only renderers the object still has.
    std::vector<MeshRenderer*> switchedOff;
    eachRenderer(*obj, [&](MeshRenderer& r) {
      if (r.enabled()) {
        r.SetEnabled(false);
        switchedOff.push_back(&r);
      } else if (std::find(entry->switchedOff.begin(), entry->switchedOff.end(), &r) != entry->switchedOff.end()) {
        switchedOff.push_back(&r);
      }
    });
    entry->switchedOff = std::move(switchedOff);
  }
}

bool SceneryVisibility::isHidden(const GameObject* obj) const {
  return std::any_of(hidden_.begin(), hidden_.end(), [&](const Hidden& h) { return h.root == obj; });
}

}  // namespace cw
