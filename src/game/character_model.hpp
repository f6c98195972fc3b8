#pragma once
// The player's figure as data (assets/models/characters): one skeleton of boxes whose colours
// name palette parts, and skins that each paint it with a palette, add boxes of their own (a
// hat, a helmet, a cape) and name the clip file of their own animation controller.
//
// BuildCharacterModel makes the "Body" object: one child per skin, in skin order, each a full
// model with the bones "Torso", "Torso/Head", "Torso/LeftArm", "Torso/RightArm", "LeftLeg" and
// "RightLeg" and its own Animator. A skin stands on its y = 0; the body's offset puts those feet
// at the bottom of the play capsule. Exactly one skin is shown at any time.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/block_model.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/result.hpp"

namespace cw {

class AssetStore;
class Engine;
class GameObject;

struct CharacterSkin {
  std::string name;
  std::string clips;  // clip file name in the characters folder
  int price = 0;      // coins in the shop; required in the data so no skin is free by omission
  ModelNode model;    // the skeleton painted with this skin
};

struct CharacterModelData {
  glm::vec3 bodyOffset{0.0f};
  std::vector<CharacterSkin> skins;
  std::map<std::string, std::vector<std::shared_ptr<const AnimationClip>>> clips;  // by file name
};

inline constexpr const char* CHARACTER_FOLDER = "models/characters";
inline constexpr const char* CHARACTER_BODY = "Body";
inline constexpr const char* CHARACTER_DEFAULT_STATE = "idle1";

Result<CharacterModelData> LoadCharacterModel(const AssetStore& assets, const std::string& folder = CHARACTER_FOLDER);

// The skins' prices in shop order: what the shop's priceList takes.
std::vector<int> SkinPrices(const CharacterModelData& data);

// Builds "Body" under parent with skin shownSkin shown (skin 0 when out of range).
GameObject* BuildCharacterModel(Engine& engine, const CharacterModelData& data, GameObject* parent, int shownSkin);
// Loads the packaged figure; nullptr, with a log line, when its data is missing or damaged.
GameObject* BuildCharacterModel(Engine& engine, GameObject* parent = nullptr, int shownSkin = 0);

// Shows child `index` of the body and hides every other child. An index out of range is
// logged and changes nothing (false).
bool ShowSkin(GameObject* body, int index);
// The index of the first shown child, or -1.
int ShownSkin(const GameObject* body);

}  // namespace cw
