/*
 * Keeps two stacks of edits and a table from handles to scenery objects. Taking an edit moves it
 * to the other stack at once, and the matching Return call moves it back when the caller could not
 * apply it. Recording a new edit empties the redo stack and trims the undo stack from its oldest
 * end.
 */
#include "editor/edit_history.hpp"

namespace cw {

void EditHistory::Record(EditAction action) {
  redo_.clear();
  undo_.push_back(std::move(action));
  while (undo_.size() > capacity) undo_.pop_front();
}

std::optional<EditAction> EditHistory::TakeUndo() {
  if (undo_.empty()) return std::nullopt;
  EditAction action = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(action);
  return action;
}

std::optional<EditAction> EditHistory::TakeRedo() {
  if (redo_.empty()) return std::nullopt;
  EditAction action = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(action);
  return action;
}

// Call it straight after TakeUndo, before any other change: it drops the newest redo entry, taken
// to be the copy TakeUndo left there.
void EditHistory::ReturnUndo(EditAction action) {
  if (!redo_.empty()) redo_.pop_back();
  undo_.push_back(std::move(action));
}

void EditHistory::ReturnRedo(EditAction action) {
  if (!undo_.empty()) undo_.pop_back();
  redo_.push_back(std::move(action));
}

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  objects_.clear();
}

int EditHistory::NewHandle(GameObject* object) {
  const int handle = nextHandle_++;
  objects_[handle] = object;
  return handle;
}

void EditHistory::Rebind(int handle, GameObject* object) { objects_[handle] = object; }

GameObject* EditHistory::object(int handle) const {
  const auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second;
}

// Searches the whole table, so the cost grows with the handles issued. NewHandle counts from 1,
// which leaves 0 free to mean none.
int EditHistory::HandleOf(const GameObject* object) const {
  for (const auto& [handle, o] : objects_) {
    if (o == object) return handle;
  }
  return 0;
}

}  // namespace cw
