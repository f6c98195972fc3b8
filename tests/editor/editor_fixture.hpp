#pragma once
// The editor scene opened headless on a created level, as the new-level dialog leaves the game
// manager, with helpers that aim the character's view and press its controls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "app/scenes.hpp"
#include "editor/player.hpp"
#include "editor/toolbar.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw::test {

class EditorRun {
 public:
  explicit EditorRun(const std::filesystem::path& dataDir) : runner_(EngineConfig{dataDir, DefaultAssetDirectory()}) {
    RegisterTemplates(runner_.engine());
    RegisterScenes(runner_.engine());
  }

  // Opens the level for editing (created when it does not exist yet).
  // `prepare` may change the scene's world before its first frame (its block table, say).
  bool Open(const std::string& name, bool noiseTerrain = false, const std::function<void(World&)>& prepare = {},
            bool editing = true) {
    if (!runner_.LoadScene(SceneNames::Editor)) return false;
    if (prepare) prepare(*World::Instance(engine()));
    GameManager* gm = GameManager::Instance(engine());
    gm->loadName = name;
    gm->creativeMode = editing;
    gm->loadCreative = true;
    gm->loadDownloadCreative = false;
    gm->Terrain = noiseTerrain;
    runner_.RunFrames(2);
    world = World::Instance(engine());
    player = world && world->player ? world->player->GetComponent<Player>() : nullptr;
    toolbar = engine().FindObjectOfType<Toolbar>();
    return world && world->worldData && player;
  }

  Engine& engine() { return runner_.engine(); }

  // n frames, each with the same input held.
  void Frames(int n, InputFrame frame = {}) {
    runner_.SetScript(ScriptedInput([frame](int) { return frame; }));
    runner_.RunFrames(n);
  }
  // One frame with the frame given, then one frame of nothing, so every press is let go.
  void Press(InputFrame frame) {
    runner_.SetScript(ScriptedInput({frame, InputFrame{}}));
    runner_.RunFrames(2);
  }
  void Tap(const std::string& button) { Press(InputFrame{}.TapButton(button)); }
  void TapKey(Key key) { Press(InputFrame{}.Tap(key)); }
  // A tap of the mouse on an interface element, where the layout puts it.
  void TapUi(const GameObject* element) {
    UiSystem& ui = UiSystem::Of(engine());
    const glm::vec2 at = ScreenRectOf(*element, ui.screenSize()).center();
    Press(InputFrame{}.SetMousePosition(at).TapMouseButton(0));
  }

  // Stands the character at feet and turns its view to look at a point.
  void LookAt(glm::vec3 feet, glm::vec3 target) {
    player->Place(feet);
    player->fly = true;  // hovers where it is put
    player->up = 0.0f;
    const glm::vec3 eye = feet + player->firstPersonCamOffset;
    const glm::vec3 d = glm::normalize(target - eye);
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    player->transform().SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    player->pitch = glm::degrees(-std::asin(d.y));
    Frames(1);
  }
  // Looks down at the top face of a block from a place beside it.
  void LookAtTopOf(glm::ivec3 cell, glm::vec3 feet) {
    LookAt(feet, glm::vec3(cell) + glm::vec3(0.5f, 1.0f, 0.5f));
  }

  World* world = nullptr;
  Player* player = nullptr;
  Toolbar* toolbar = nullptr;

 private:
  HeadlessRunner runner_;
};

}  // namespace cw::test
