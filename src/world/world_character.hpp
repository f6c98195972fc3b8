#pragma once
// What the world needs of the character it carries, whichever it is (the play character, the
// editor's, the doll's): the character's component implements this, and the world finds it on
// its character object.
#include <glm/vec3.hpp>

namespace cw {

class GameObject;
class LevelTitleDisplay;

class WorldCharacter {
 public:
  virtual ~WorldCharacter() = default;

  // Set by the character when it died; the world moves it back and clears it.
  virtual bool hasDied() const = 0;
  virtual void ClearDeath() = 0;
  // Turns the character's control on or off around a level start (start: the level's first
  // start in this scene) or a level replacement. False when the character cannot be driven
  // (its parts are missing), so nothing was switched.
  virtual bool Activate(bool activate, bool start) = 0;
  // A window over the world (the scenery window) takes the pointer and the keys, or gives
  // them back.
  virtual void Freeze(bool frozen) = 0;
  // Puts the character at a world position; its mover starts from there.
  virtual void Place(glm::vec3 position) = 0;
  // Stops the character where it is, mover and control, until the next activation (a window
  // over the finished level).
  virtual void Halt() = 0;

  // The window shown at the finish, and the level-name label; either may be absent.
  virtual GameObject* finishWindow() const = 0;
  virtual LevelTitleDisplay* levelTitle() const = 0;

 protected:
  WorldCharacter() = default;
  WorldCharacter(const WorldCharacter&) = default;
  WorldCharacter& operator=(const WorldCharacter&) = default;
};

// The label that shows the running level's name; the world refreshes it after a replacement.
class LevelTitleDisplay {
 public:
  virtual ~LevelTitleDisplay() = default;
  virtual void NameUpdate() = 0;

 protected:
  LevelTitleDisplay() = default;
  LevelTitleDisplay(const LevelTitleDisplay&) = default;
  LevelTitleDisplay& operator=(const LevelTitleDisplay&) = default;
};

}  // namespace cw
