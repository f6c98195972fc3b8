/*
 * Loads the figure's body and skins files into a CharacterModelData and builds the scene objects
 * from it. parseAll reads the one skeleton anew for each skin, so that the boxes take that skin's
 * palette; readSkin then adds the extra boxes and the price, and a clip file is parsed once
 * however many skins name it. The build puts one model per skin under a single body in list order.
 * ShowSkin and ShownSkin work only on the active flags of those children, so a child's index must
 * stay equal to its skin's index.
 */
#include "game/character_model.hpp"

#include "platform/anim/animation_events.hpp"
#include "platform/anim/animator.hpp"
#include "platform/asset_store.hpp"
#include "platform/engine.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxSkins = 64;
constexpr std::size_t kMaxBoxes = 512;  // per skin, skeleton included
constexpr int kMaxPrice = 1'000'000;
using Palette = std::map<std::string, glm::vec4>;

bool readColor(const JsonValue& c, glm::vec4& out) {
  if (!c.isArray() || (c.size() != 3 && c.size() != 4)) return false;
  // Reset first because readSkin passes a vector it has not set. With three channels the alpha
  // stays 1, so [1, 0, 0] is opaque red.
  out = glm::vec4(1.0f);
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto channel = c[i].as<float>();
    if (!channel) return false;
    out[static_cast<int>(i)] = *channel;
  }
  return true;
}

// A box's colour is its own "color" or the palette's colour for its "part".
bool readBox(const JsonValue& b, const Palette& palette, ModelBox& box, std::string& error, const std::string& where) {
  if (!b.isObject() || !b["from"].readOptional(box.from) || !b["to"].readOptional(box.to)) {
    return error = where + ": a box needs from and to as [x, y, z]", false;
  }
  if (b.has("color")) {
    if (!readColor(b["color"], box.color)) return error = where + ": bad colour", false;
    // A colour of its own wins: the part is not read, and the palette needs no entry for it.
    return true;
  }
  std::string part;
  if (!b["part"].readOptional(part, &error)) return false;
  const auto it = palette.find(part);
  if (it == palette.end()) return error = where + ": no colour for part \"" + part + "\"", false;
  box.color = it->second;
  return true;
}

// `boxes` is the caller's counter. It runs on through all bones, and readSkin goes on with it for
// the extras.
bool readNode(const JsonValue& j, const Palette& palette, ModelNode& node, int depth, std::size_t& boxes,
              std::string& error) {
  if (!j.isObject()) return error = "a bone must be an object", false;
  if (depth > kMaxDepth) return error = "skeleton nested too deeply", false;
  if (!j["name"].readOptional(node.name, &error)) return false;
  // findBone looks bones up by name, so a bone without one could not be addressed.
  if (node.name.empty()) return error = "a bone needs a name", false;
  if (!j["pivot"].readOptional(node.pivot) || !j["rotation"].readOptional(node.rotation)) {
    return error = node.name + ": pivot and rotation must be [x, y, z]", false;
  }
  const auto boxList = j["boxes"].optionalArray();
  const auto childList = j["children"].optionalArray();
  for (const auto* list : {&boxList, &childList}) {
    if (!*list) return error = node.name + ": " + list->error(), false;
  }
  for (const JsonValue& b : *boxList) {
    if (++boxes > kMaxBoxes) return error = "a skin has too many boxes", false;
    ModelBox box;
    if (!readBox(b, palette, box, error, node.name)) return false;
    node.boxes.push_back(box);
  }
  for (const JsonValue& c : *childList) {
    node.children.emplace_back();
    if (!readNode(c, palette, node.children.back(), depth + 1, boxes, error)) return false;
  }
  return true;
}

// Follows a path one name at a time, starting among the root's children: "Torso/Head" finds Torso
// there, then Head among Torso's children. The root's own name is not part of the path, and a path
// that names no bone, the empty one included, gives nullptr. Of siblings with the same name the
// last one wins.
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

bool readSkin(const JsonValue& s, const JsonValue& skeleton, CharacterSkin& skin, std::string& error) {
  if (!s.isObject()) return error = "a skin must be an object", false;
  // Stands unless the skin names a clip file of its own.
  skin.clips = "clips";
  if (!s["name"].readOptional(skin.name, &error) || !s["clips"].readOptional(skin.clips, &error)) return false;
  if (skin.name.empty()) return error = "a skin needs a name", false;
  Palette palette;
  const JsonValue colours = s["palette"];
  if (colours.exists() && !colours.isObject()) return error = skin.name + ": palette must be an object", false;
  for (const auto& [part, c] : colours.members()) {
    glm::vec4 colour;
    if (!readColor(c, colour)) return error = skin.name + ": bad colour for " + part, false;
    palette[part] = colour;
  }
  // Starts anew for each skin but covers skeleton and extras together: a skeleton of 500 boxes
  // leaves room for 12 extra ones.
  std::size_t boxes = 0;
  if (!readNode(skeleton, palette, skin.model, 0, boxes, error)) return error = skin.name + ": " + error, false;
  // Replaces the skeleton root's name, so that the built object is named after its skin. Bone
  // paths are not affected, as they start below the root.
  skin.model.name = skin.name;
  const auto extras = s["extras"].optionalArray();
  if (!extras) return error = skin.name + ": " + extras.error(), false;
  for (const JsonValue& extra : *extras) {
    std::string bonePath;
    if (!extra["bone"].readOptional(bonePath, &error)) return false;
    // Points into the skin's own tree. It stays valid through the loop because only boxes are
    // added there, no bones.
    ModelNode* bone = findBone(skin.model, bonePath);
    if (!bone) return error = skin.name + ": no bone \"" + bonePath + "\"", false;
    const auto boxList = extra["boxes"].optionalArray();
    if (!boxList) return error = skin.name + ": " + boxList.error(), false;
    for (const JsonValue& b : *boxList) {
      if (++boxes > kMaxBoxes) return error = skin.name + ": too many boxes", false;
      ModelBox box;
      if (!readBox(b, palette, box, error, skin.name + "/" + bonePath)) return false;
      bone->boxes.push_back(box);
    }
  }
  // Asked for separately so that a missing price gets its own message. A free skin has to state 0.
  if (!s.has("price")) return error = skin.name + ": no price", false;
  const auto price = s["price"].as<int>();
  if (!price) return error = price.error(), false;
  if (*price < 0 || *price > kMaxPrice) return error = skin.name + ": price out of range", false;
  skin.price = *price;
  return true;
}

bool parseAll(const AssetStore& assets, const std::string& folder, CharacterModelData& data, std::string& error) {
  const auto bodyText = assets.ReadText(folder + "/body");
  const auto skinsText = assets.ReadText(folder + "/skins");
  if (!bodyText || !skinsText) return error = folder + ": body or skins missing", false;
  const auto body = ParseJson(*bodyText, folder + "/body");
  const auto skins = ParseJson(*skinsText, folder + "/skins");
  if (!body || !body->isObject()) return error = folder + "/body is not a JSON object", false;
  if (!skins || !skins->isObject()) return error = folder + "/skins is not a JSON object", false;
  if (!(*body)["bodyOffset"].readOptional(data.bodyOffset)) return error = "bodyOffset must be [x, y, z]", false;
  const JsonValue skeleton = (*body)["skeleton"];
  if (!skeleton.exists()) return error = folder + "/body has no skeleton", false;
  const JsonValue list = (*skins)["skins"];
  // An empty list is refused, so loaded data has a skin 0, which the build falls back to.
  if (!list.isArray() || list.size() == 0 || list.size() > kMaxSkins) return error = "skins must list 1 to 64 skins", false;
  for (const JsonValue& s : list.elements()) {
    CharacterSkin skin;
    if (!readSkin(s, skeleton, skin, error)) return false;
    // Skins that share a clip file share one entry; only the first of them reads and parses it.
    if (!data.clips.count(skin.clips)) {
      const auto clipsText = assets.ReadText(folder + "/" + skin.clips);
      if (!clipsText) return error = skin.name + ": no clip file " + skin.clips, false;
      auto clips = ParseAnimationClips(*clipsText);
      if (!clips) return error = skin.clips + ": " + clips.error(), false;
      data.clips[skin.clips] = std::move(*clips);
    }
    // Moved last, because the clip lookup above still needs the skin's names.
    data.skins.push_back(std::move(skin));
  }
  return true;
}

}  // namespace

Result<CharacterModelData> LoadCharacterModel(const AssetStore& assets, const std::string& folder) {
  CharacterModelData data;
  std::string error;
  if (!parseAll(assets, folder, data, error)) return Error{error};
  return data;
}

std::vector<int> SkinPrices(const CharacterModelData& data) {
  std::vector<int> prices;
  for (const CharacterSkin& skin : data.skins) prices.push_back(skin.price);
  return prices;
}

// Builds every skin at once and hides all but one, so a later change of skin only switches flags.
// The body is new, so its children are exactly the skins, in order.
GameObject* BuildCharacterModel(Engine& engine, const CharacterModelData& data, GameObject* parent, int shownSkin) {
  GameObject* body = engine.CreateObject(CHARACTER_BODY, parent);
  body->transform().SetLocalPosition(data.bodyOffset);
  for (const CharacterSkin& skin : data.skins) {
    GameObject* model = BuildBlockModel(engine, skin.model, body);
    model->AddComponent<AnimationEvents>();
    auto* animator = model->AddComponent<Animator>();
    const auto clips = data.clips.find(skin.clips);
    // Loaded data has an entry for each skin's clip file. Data put together by hand may lack one,
    // and that model's Animator then gets no controller here.
    if (clips != data.clips.end()) animator->controller = MakeController(skin.name, clips->second, CHARACTER_DEFAULT_STATE);
  }
  // With three skins, both -1 and 3 show skin 0, so the figure is not left invisible.
  if (shownSkin < 0 || shownSkin >= body->childCount()) shownSkin = 0;
  for (int i = 0; i < body->childCount(); ++i) body->GetChild(i)->SetActive(i == shownSkin);
  return body;
}

// Reads and parses the files again on each call; to build several figures, load the data once and
// use the overload above.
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
  // Checked before a child is touched, so the skin shown until now stays. Unlike the build, this
  // does not fall back to skin 0.
  if (index < 0 || index >= body->childCount()) {
    Log::Write("No skin " + std::to_string(index));
    return false;
  }
  for (int i = 0; i < body->childCount(); ++i) body->GetChild(i)->SetActive(i == index);
  return true;
}

// Goes by each child's own flag, so a hidden parent does not change the answer.
int ShownSkin(const GameObject* body) {
  if (!body) return -1;
  for (int i = 0; i < body->childCount(); ++i) {
    if (body->GetChild(i)->activeSelf()) return i;
  }
  return -1;
}

}  // namespace cw
