#pragma once
// A level list that a delete window refreshes. The created-level library and the downloaded-levels
// panel live in folders above this one and implement it; the window finds them in the scene.
#include "game/selection_window_animation.hpp"

namespace cw {

class LevelLibrary {
 public:
  virtual ~LevelLibrary() = default;
  virtual SelectionWindowAnimation::Type libraryType() const = 0;
  // Rebuilds the list from the files on disk.
  virtual void Open() = 0;
};

}  // namespace cw
