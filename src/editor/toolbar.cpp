/*
 * Builds a bar of block slots and keeps the player's selectedBlockIndex in step with the chosen
 * one. Start creates the slots and their click handlers. The wheel and clicks only change
 * slotIndex; Update then passes the block id to the player and moves the frame. ToolbarButton
 * folds the slots after the first ROW in or out.
 */
#include "editor/toolbar.hpp"

#include <cmath>
#include <string>

#include "editor/player.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/input_axes.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_image.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {

// Stays within the first row and wraps at its ends: with a ROW of 9, wheel up from 0 gives 8 and
// wheel down from 8 gives 0. From slot 12 either direction lands on 0.
int Toolbar::WheelStep(int index, float wheel) {
  int next = wheel > 0.0f ? index - 1 : index + 1;
  if (next >= ROW) next = 0;
  if (next < 0) next = ROW - 1;
  return next;
}

void Toolbar::Start() {
  if (!world) world = World::Instance(engine());
  if (!world || !liner) return;
  const int kinds = static_cast<int>(world->blockTypes.size());
  // Block type 0 gets no slot. Four types give slots 0 to 2 with block ids 1 to 3, so a slot's ID
  // is one less than its ItemID.
  for (int k = 0; k + 1 < kinds; ++k) {
    GameObject* slot = engine().Instantiate(slotPref);
    if (!slot) {
      Log::Write("Toolbar: no slot template " + slotPref);
      return;
    }
    slot->SetParent(liner, false);
    slot->transform().SetLocalScale(glm::vec3(1.0f));
    GameObject* iconObject = slot->GetChild(0);
    UiImage* icon = iconObject ? iconObject->GetComponent<UiImage>() : nullptr;
    itemSlots.push_back({static_cast<std::uint8_t>(k + 1), icon, slot});
    auto* behaviour = slot->GetComponent<ToolbarSlot>();
    if (!behaviour) behaviour = slot->AddComponent<ToolbarSlot>();
    behaviour->ID = static_cast<std::uint8_t>(k);
    behaviour->toolbar = this;
    // The handler keeps a plain pointer to the behaviour, which sits on the same slot object as
    // the button.
    if (auto* button = slot->GetComponent<Button>()) button->onClick.push_back([behaviour] { behaviour->ClicSlot(); });
    if (icon) {
      icon->sprite = Sprite::Load(engine(), world->blockTypes[static_cast<std::size_t>(k + 1)].icon);
      iconObject->SetActive(true);
    }
    // The bar starts folded, with only the first row visible.
    if (k >= ROW) slot->SetActive(false);
  }
  // Gives the player a block before the first Update.
  if (player && slotIndex < static_cast<int>(itemSlots.size())) player->selectedBlockIndex = itemSlots[slotIndex].ItemID;
  placeFrame();
}

void Toolbar::Update() {
  if (itemSlots.empty()) return;
  const float wheel = engine().input().GetAxis(AxisNames::MouseScrollWheel);
  if (wheel != 0.0f) {
    slotIndex = WheelStep(slotIndex, wheel);
    // Folding may have hidden the frame; a wheel step leads back to the first row, where it can be
    // seen.
    if (highlight) highlight->SetActive(true);
  } else if (slotIndex < ROW && highlight) {
    highlight->SetActive(true);
  }
  // With fewer slots than ROW the wheel can step past the last one; this keeps the index valid for
  // the lookup below.
  if (slotIndex >= static_cast<int>(itemSlots.size())) slotIndex = 0;
  placeFrame();
  if (player) player->selectedBlockIndex = itemSlots[static_cast<std::size_t>(slotIndex)].ItemID;
}

void Toolbar::placeFrame() {
  // The frame rides on the selected icon, so it sits where the layout puts that slot.
  if (!highlight || slotIndex >= static_cast<int>(itemSlots.size())) return;
  const ItemSlot& selected = itemSlots[static_cast<std::size_t>(slotIndex)];
  GameObject* target = selected.icon ? selected.icon->gameObject() : selected.slot;
  // Reparents only when the selection has moved, since this runs on every update.
  if (target && highlight->parent() != target) highlight->SetParent(target, false);
}

void ToolbarSlot::Start() { highlite = engine().Find(ObjectNames::HighlightBlock); }

void ToolbarSlot::ClicSlot() {
  Log::Write(std::to_string(ID) + " слот");
  if (toolbar) toolbar->slotIndex = ID;
}

// click is true while the bar is unfolded. With 20 slots and a ROW of 9, rows is 3 and full is 2:
// unfolding takes a panel height of 50 to 150 and moves the button by 2 * offset, and folding
// reverses both.
void ToolbarButton::Expend() {
  if (!toolbar) return;
  const int n = static_cast<int>(toolbar->itemSlots.size());
  const int rows = (n + Toolbar::ROW - 1) / Toolbar::ROW;
  const int full = n / Toolbar::ROW;
  auto* button = gameObject()->GetComponent<RectTransform>();
  RectTransform* panel = toolbar->panel;
  const int h = panel ? static_cast<int>(panel->sizeDelta.y) : 0;
  if (click) {
    if (button) button->anchoredPosition.y -= static_cast<float>(full * offset);
    if (up) up->SetActive(true);
    if (down) down->SetActive(false);
    // The test for rows avoids dividing by zero when there are no slots.
    if (panel && rows > 0) panel->sizeDelta.y = static_cast<float>(h / rows);
    for (int i = Toolbar::ROW; i < n; ++i) toolbar->itemSlots[static_cast<std::size_t>(i)].slot->SetActive(false);
    // The selected slot is now hidden, so its frame goes too; Update leaves it off until the wheel
    // turns or a first-row slot is chosen.
    if (toolbar->slotIndex > Toolbar::ROW - 1 && highlight) highlight->SetActive(false);
  } else {
    if (highlight) highlight->SetActive(true);
    if (button) button->anchoredPosition.y += static_cast<float>(full * offset);
    if (up) up->SetActive(false);
    if (down) down->SetActive(true);
    if (panel) panel->sizeDelta.y = static_cast<float>(rows * h);
    for (int i = Toolbar::ROW; i < n; ++i) toolbar->itemSlots[static_cast<std::size_t>(i)].slot->SetActive(true);
  }
  click = !click;
}

}  // namespace cw
