#pragma once
// The editor's undo and redo: the block edits and scenery placements and removals of this
// session, newest last. The history holds what is needed to do an edit again either way; the
// editor character applies it. Placed objects are named by handles, because undoing a removal
// creates a new object, and every edit that named the old one must reach the new one.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/vec3.hpp>

namespace cw {

class GameObject;

struct EditAction {
  enum class Kind { Block, PlaceScenery, RemoveScenery };
  Kind kind = Kind::Block;
  // Block: the cell and its id before and after.
  glm::ivec3 cell{0};
  std::uint8_t before = 0;
  std::uint8_t after = 0;
  // Scenery: the record as the level file keeps it, and what to build it from.
  int handle = 0;
  std::uint8_t sceneryId = 0;
  float rotateY = 0.0f;
  std::string sceneryTemplate;
};

class EditHistory {
 public:
  // Edits kept; the oldest goes when a new one would exceed it.
  std::size_t capacity = 256;

  // A new edit: what could be redone is dropped.
  void Record(EditAction action);
  // The edit to revert, moved to the redo side; none when there is nothing to undo.
  std::optional<EditAction> TakeUndo();
  // The edit to apply again, moved back to the undo side.
  std::optional<EditAction> TakeRedo();
  // Puts back an edit taken by TakeUndo or TakeRedo that could not be applied.
  void ReturnUndo(EditAction action);
  void ReturnRedo(EditAction action);

  // Forgets every edit (another level takes this one's place).
  void Clear();

  std::size_t undoCount() const { return undo_.size(); }
  std::size_t redoCount() const { return redo_.size(); }

  // Handles of placed scenery objects.
  int NewHandle(GameObject* object);
  void Rebind(int handle, GameObject* object);
  GameObject* object(int handle) const;
  // The handle of an object, or 0 when the history never named it.
  int HandleOf(const GameObject* object) const;

 private:
  std::deque<EditAction> undo_;
  std::deque<EditAction> redo_;
  std::unordered_map<int, GameObject*> objects_;
  int nextHandle_ = 1;
};

}  // namespace cw
