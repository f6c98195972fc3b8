#pragma once
// Scenery is drawn with the chunk column it stands in: a lamp or a finish gate beyond the view
// distance would otherwise hang in empty sky. Only the renderers are switched off; the objects
// stay active, so their colliders, triggers and behaviours (a shooter keeps firing) work on as
// before. What a hidden object gains later (a shooter's new arrows) is hidden too, and showing
// it again switches on only the renderers hiding switched off.
#include <functional>
#include <vector>

#include "world/chunk_coord.hpp"
#include "world/game_data.hpp"

namespace cw {

class Engine;
class GameObject;
class MeshRenderer;

class SceneryVisibility {
 public:
  // Hides the renderers of every placed object whose column is not shown, and shows again
  // those whose column is. Records whose object is gone are passed over.
  void Update(const Engine& engine, const SceneryList& placed, const std::function<bool(ChunkCoord)>& columnShown);
  // The objects are about to be destroyed.
  void Clear() { hidden_.clear(); }

  bool isHidden(const GameObject* obj) const;

 private:
  struct Hidden {
    GameObject* root = nullptr;
    std::vector<MeshRenderer*> switchedOff;
  };
  std::vector<Hidden> hidden_;
};

}  // namespace cw
