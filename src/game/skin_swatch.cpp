/*
 * Searches a skin's model tree for two named parts and takes one box colour from each to paint a
 * pair of images. A part that is absent or has no boxes leaves its colour at the swatch's white.
 */
#include "game/skin_swatch.hpp"

#include <string>

#include "game/character_model.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {
namespace {

// Depth first, a node before its children, so of two nodes with the same name the first in tree
// order wins.
const ModelNode* findNode(const ModelNode& node, const std::string& name) {
  if (node.name == name) return &node;
  for (const ModelNode& child : node.children) {
    if (const ModelNode* found = findNode(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

SkinSwatch SwatchOf(const CharacterSkin& skin) {
  SkinSwatch swatch;
  const ModelNode* torso = findNode(skin.model, "Torso");
  const ModelNode* head = findNode(skin.model, "Head");
  if (torso && !torso->boxes.empty()) swatch.body = torso->boxes.front().color;
  // The back of the list, where the torso uses the front: boxes listed as face, then hat give the
  // hat's colour.
  if (head && !head->boxes.empty()) swatch.head = head->boxes.back().color;
  return swatch;
}

std::vector<SkinSwatch> SwatchesOf(const CharacterModelData& data) {
  std::vector<SkinSwatch> swatches;
  for (const CharacterSkin& skin : data.skins) swatches.push_back(SwatchOf(skin));
  return swatches;
}

void PaintSwatch(const SkinSwatch& swatch, UiImage* body, UiImage* head) {
  if (body) body->color = swatch.body;
  if (head) head->color = swatch.head;
}

}  // namespace cw
