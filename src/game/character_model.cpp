#include "game/character_model.hpp"

#include <nlohmann/json.hpp>

#include "platform/anim/animation_events.hpp"
#include "platform/anim/animator.hpp"
#include "platform/asset_store.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "world/asset_json.hpp"

namespace cw {
namespace {

using nlohmann::json;

constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxSkins = 64;
constexpr std::size_t kMaxBoxes = 512;  // per skin, skeleton included
using Palette = std::map<std::string, glm::vec4>;

bool readVec3(const json& j, const char* key, glm::vec3& out) { return ReadOptionalVec3(j, key, out); }

bool readColor(const json& c, glm::vec4& out) {
  if (!c.is_array() || (c.size() != 3 && c.size() != 4)) return false;
  out = glm::vec4(1.0f);
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (!c[i].is_number()) return false;
    out[static_cast<int>(i)] = c[i].get<float>();
  }
  return true;
}

// A box's colour is its own "color" or the palette's colour for its "part".
bool readBox(const json& b, const Palette& palette, ModelBox& box, std::string& error, const std::string& where) {
  if (!b.is_object() || !readVec3(b, "from", box.from) || !readVec3(b, "to", box.to)) {
    return error = where + ": a box needs from and to as [x, y, z]", false;
  }
  if (b.contains("color")) {
    if (!readColor(b["color"], box.color)) return error = where + ": bad colour", false;
    return true;
  }
  const std::string part = b.value("part", std::string());
  const auto it = palette.find(part);
  if (it == palette.end()) return error = where + ": no colour for part \"" + part + "\"", false;
  box.color = it->second;
  return true;
}

bool readNode(const json& j, const Palette& palette, ModelNode& node, int depth, std::size_t& boxes, std::string& error) {
  if (!j.is_object()) return error = "a bone must be an object", false;
  if (depth > kMaxDepth) return error = "skeleton nested too deeply", false;
  node.name = j.value("name", std::string());
  if (node.name.empty()) return error = "a bone needs a name", false;
  if (!readVec3(j, "pivot", node.pivot) || !readVec3(j, "rotation", node.rotation)) {
    return error = node.name + ": pivot and rotation must be [x, y, z]", false;
  }
  for (const json& b : j.value("boxes", json::array())) {
    if (++boxes > kMaxBoxes) return error = "a skin has too many boxes", false;
    ModelBox box;
    if (!readBox(b, palette, box, error, node.name)) return false;
    node.boxes.push_back(box);
  }
  for (const json& c : j.value("children", json::array())) {
    node.children.emplace_back();
    if (!readNode(c, palette, node.children.back(), depth + 1, boxes, error)) return false;
  }
  return true;
}

ModelNode* findBone(ModelNode& root, const std::string& path) {
  ModelNode* node = &root;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    ModelNode* next = nullptr;
    for (ModelNode& child : node->children) {
      if (child.name == part) next = &child;
    }
    if (!next) return nullptr;
    node = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return node == &root ? nullptr : node;
}

bool readSkin(const json& s, const json& skeleton, CharacterSkin& skin, std::string& error) {
  if (!s.is_object()) return error = "a skin must be an object", false;
  skin.name = s.value("name", std::string());
  skin.clips = s.value("clips", std::string("clips"));
  if (skin.name.empty()) return error = "a skin needs a name", false;
  Palette palette;
  const json colours = s.value("palette", json::object());
  if (!colours.is_object()) return error = skin.name + ": palette must be an object", false;
  for (const auto& [part, c] : colours.items()) {
    glm::vec4 colour;
    if (!readColor(c, colour)) return error = skin.name + ": bad colour for " + part, false;
    palette[part] = colour;
  }
  std::size_t boxes = 0;
  if (!readNode(skeleton, palette, skin.model, 0, boxes, error)) return error = skin.name + ": " + error, false;
  skin.model.name = skin.name;
  for (const json& extra : s.value("extras", json::array())) {
    const std::string bonePath = extra.is_object() ? extra.value("bone", std::string()) : std::string();
    ModelNode* bone = findBone(skin.model, bonePath);
    if (!bone) return error = skin.name + ": no bone \"" + bonePath + "\"", false;
    for (const json& b : extra.value("boxes", json::array())) {
      if (++boxes > kMaxBoxes) return error = skin.name + ": too many boxes", false;
      ModelBox box;
      if (!readBox(b, palette, box, error, skin.name + "/" + bonePath)) return false;
      bone->boxes.push_back(box);
    }
  }
  return true;
}

bool parseAll(const AssetStore& assets, const std::string& folder, CharacterModelData& data, std::string& error) {
  const auto bodyText = assets.ReadText(folder + "/body");
  const auto skinsText = assets.ReadText(folder + "/skins");
  if (!bodyText || !skinsText) return error = folder + ": body or skins missing", false;
  const json body = json::parse(*bodyText, nullptr, false);
  const json skins = json::parse(*skinsText, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return error = folder + "/body is not a JSON object", false;
  if (skins.is_discarded() || !skins.is_object()) return error = folder + "/skins is not a JSON object", false;
  if (!readVec3(body, "bodyOffset", data.bodyOffset)) return error = "bodyOffset must be [x, y, z]", false;
  if (!body.contains("skeleton")) return error = folder + "/body has no skeleton", false;
  const json list = skins.value("skins", json::array());
  if (!list.is_array() || list.empty() || list.size() > kMaxSkins) return error = "skins must list 1 to 64 skins", false;
  for (const json& s : list) {
    CharacterSkin skin;
    if (!readSkin(s, body["skeleton"], skin, error)) return false;
    if (!data.clips.count(skin.clips)) {
      const auto clipsText = assets.ReadText(folder + "/" + skin.clips);
      if (!clipsText) return error = skin.name + ": no clip file " + skin.clips, false;
      auto clips = ParseAnimationClips(*clipsText);
      if (!clips) return error = skin.clips + ": " + clips.error(), false;
      data.clips[skin.clips] = std::move(*clips);
    }
    data.skins.push_back(std::move(skin));
  }
  return true;
}

}  // namespace

Result<CharacterModelData> LoadCharacterModel(const AssetStore& assets, const std::string& folder) {
  CharacterModelData data;
  std::string error;
  try {
    if (!parseAll(assets, folder, data, error)) return Error{error};
  } catch (const json::exception& e) {
    return Error{std::string("character model has a value of the wrong type: ") + e.what()};
  }
  return data;
}

GameObject* BuildCharacterModel(Engine& engine, const CharacterModelData& data, GameObject* parent, int shownSkin) {
  GameObject* body = engine.CreateObject(CHARACTER_BODY, parent);
  body->transform().SetLocalPosition(data.bodyOffset);
  for (const CharacterSkin& skin : data.skins) {
    GameObject* model = BuildBlockModel(engine, skin.model, body);
    model->AddComponent<AnimationEvents>();
    auto* animator = model->AddComponent<Animator>();
    const auto clips = data.clips.find(skin.clips);
    if (clips != data.clips.end()) animator->controller = MakeController(skin.name, clips->second, CHARACTER_DEFAULT_STATE);
  }
  if (shownSkin < 0 || shownSkin >= body->childCount()) shownSkin = 0;
  for (int i = 0; i < body->childCount(); ++i) body->GetChild(i)->SetActive(i == shownSkin);
  return body;
}

GameObject* BuildCharacterModel(Engine& engine, GameObject* parent, int shownSkin) {
  auto parsed = LoadCharacterModel(engine.assets());
  if (!parsed) {
    Log::Write("Character model: " + parsed.error());
    return nullptr;
  }
  return BuildCharacterModel(engine, *parsed, parent, shownSkin);
}

bool ShowSkin(GameObject* body, int index) {
  if (!body) return false;
  if (index < 0 || index >= body->childCount()) {
    Log::Write("No skin " + std::to_string(index));
    return false;
  }
  for (int i = 0; i < body->childCount(); ++i) body->GetChild(i)->SetActive(i == index);
  return true;
}

int ShownSkin(const GameObject* body) {
  if (!body) return -1;
  for (int i = 0; i < body->childCount(); ++i) {
    if (body->GetChild(i)->activeSelf()) return i;
  }
  return -1;
}

}  // namespace cw
