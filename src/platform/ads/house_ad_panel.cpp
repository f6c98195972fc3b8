/*
 * Builds the two full-screen ad panels as trees of interface objects and returns the component
 * that holds the parts a caller drives. Both builders start from panelRoot, which makes the canvas
 * and backdrop, then add the card, the close button and, for a video, the progress bar. No timing
 * or ad rule lives here: the caller hooks up the clicks, updates the label and bar, and sets
 * onGone to hear of the panel's destruction.
 */
#include "platform/ads/house_ad_panel.hpp"

#include <string>

#include "platform/ads/house_ads_settings.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {
namespace {

constexpr glm::vec4 BACKDROP{0.04f, 0.05f, 0.07f, 0.94f};
constexpr glm::vec4 CARD{0.16f, 0.19f, 0.25f, 1.0f};
constexpr glm::vec4 TITLE{1.0f, 0.86f, 0.3f, 1.0f};
constexpr glm::vec4 CLOSE{0.85f, 0.87f, 0.9f, 1.0f};
constexpr glm::vec4 CLOSE_TEXT{0.1f, 0.1f, 0.12f, 1.0f};
constexpr glm::vec4 BAR_BACK{0.25f, 0.27f, 0.32f, 1.0f};
constexpr glm::vec4 BAR_FILL{0.35f, 0.8f, 0.35f, 1.0f};
const char* const PANEL_SPRITE = "ui/panel_rounded.png";

// The callers here give anchor and pivot the same value, which pins that corner, edge or centre of
// the object to the same point of its parent and makes position the offset from it.
GameObject* element(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                    glm::vec2 position, glm::vec2 size) {
  GameObject* object = engine.CreateObject(name, parent);
  object->AddComponent<RectTransform>()->Place(anchor, pivot, position, size);
  return object;
}

// takesPointers is true for surfaces that should stop or receive a press and false for decoration,
// so the picture does not take presses meant for the card.
UiImage* image(GameObject* object, Sprite sprite, glm::vec4 color, bool takesPointers) {
  auto* picture = object->AddComponent<UiImage>();
  picture->sprite = std::move(sprite);
  picture->color = color;
  picture->raycastTarget = takesPointers;
  return picture;
}

TextLabel* label(Engine& engine, GameObject* parent, const std::string& text, float size, glm::vec4 color) {
  GameObject* object = engine.CreateObject("Label", parent);
  object->AddComponent<RectTransform>()->Stretch();
  auto* words = object->AddComponent<TextLabel>();
  words->text = text;
  words->fontSize = size;
  words->alignment = TextAnchor::MiddleCenter;
  words->color = color;
  return words;
}

// The dark screen that takes every pointer, so nothing of the game underneath can be pressed.
HouseAdPanel* panelRoot(Engine& engine, const char* name, const HouseAdsSettings& settings) {
  GameObject* root = engine.CreateObject(name);
  engine.DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortOrder = settings.sortOrder;
  GameObject* backdrop = engine.CreateObject("Backdrop", root);
  backdrop->AddComponent<RectTransform>()->Stretch();
  image(backdrop, {}, BACKDROP, true);
  return root->AddComponent<HouseAdPanel>();
}

// The promotion's card: its picture over its title.
GameObject* card(Engine& engine, GameObject* root, const HousePromotion& promotion, glm::vec2 size) {
  GameObject* object = element(engine, "Promotion", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 30.0f}, size);
  image(object, Sprite::Load(engine, PANEL_SPRITE), CARD, true);
  // A picture whose file is missing is treated like no picture, so the title moves to the middle
  // instead of leaving a gap.
  const bool pictured = !promotion.picture.empty() && engine.assets().Exists(promotion.picture);
  if (pictured) {
    GameObject* picture = element(engine, "Picture", object, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {260.0f, 260.0f});
    image(picture, Sprite::Load(engine, promotion.picture), glm::vec4(1.0f), false)->preserveAspect = true;
  }
  // Under the picture, or alone in the middle of the card.
  const glm::vec2 anchor = pictured ? glm::vec2(0.5f, 0.0f) : glm::vec2(0.5f, 0.5f);
  const glm::vec2 offset = pictured ? glm::vec2(0.0f, 24.0f) : glm::vec2(0.0f);
  // On a 640 by 440 card the title is 600 wide. Below a picture it spans 24 to 104 units above the
  // bottom edge, while the picture ends at 440 - 30 - 260 = 150, so the two do not overlap.
  GameObject* title = element(engine, "Title", object, anchor, anchor, offset, {size.x - 40.0f, 80.0f});
  label(engine, title, promotion.title, 48.0f, TITLE);
  return object;
}

// The label is kept in the panel because the interstitial's countdown rewrites it; onClick is left
// for the caller to fill.
Button* closeButton(Engine& engine, HouseAdPanel* panel, const std::string& text) {
  GameObject* object =
      element(engine, "Close", panel->gameObject(), {1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -24.0f}, {180.0f, 64.0f});
  image(object, Sprite::Load(engine, PANEL_SPRITE), CLOSE, true);
  auto* button = object->AddComponent<Button>();
  panel->closeLabel = label(engine, object, text, 30.0f, CLOSE_TEXT);
  return button;
}

}  // namespace

void HouseAdPanel::OnDestroy() {
  // Taken out first: the call may be the house ads forgetting this very panel.
  auto gone = std::move(onGone);
  // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
  onGone = nullptr;
  if (gone) gone();
}

HouseAdPanel* BuildInterstitialPanel(Engine& engine, const HousePromotion& promotion, const HouseAdsSettings& settings) {
  HouseAdPanel* panel = panelRoot(engine, "HouseAdInterstitial", settings);
  panel->promotionButton = card(engine, panel->gameObject(), promotion, {640.0f, 440.0f})->AddComponent<Button>();
  panel->closeButton = closeButton(engine, panel, "");
  // HouseAds enables it once closeDelay has passed, and its first refresh fills the empty label.
  panel->closeButton->interactable = false;
  return panel;
}

HouseAdPanel* BuildRewardedVideoPanel(Engine& engine, const HousePromotion* promotion, const HouseAdsSettings& settings) {
  HouseAdPanel* panel = panelRoot(engine, "HouseAdRewardedVideo", settings);
  // Without a promotion the video still runs, with just the backdrop, bar and close button. The
  // card gets no Button here, so promotionButton stays null.
  if (promotion) card(engine, panel->gameObject(), *promotion, {640.0f, 440.0f});
  GameObject* bar = element(engine, "Progress", panel->gameObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 60.0f}, {640.0f, 28.0f});
  image(bar, {}, BAR_BACK, false);
  GameObject* fill = engine.CreateObject("Fill", bar);
  fill->AddComponent<RectTransform>()->Stretch(3.0f);
  panel->progressFill = image(fill, {}, BAR_FILL, false);
  panel->progressFill->type = ImageType::Filled;
  panel->progressFill->fillMethod = FillMethod::Horizontal;
  panel->progressFill->fillAmount = 0.0f;
  panel->closeButton = closeButton(engine, panel, "Close");
  return panel;
}

}  // namespace cw
