/*
 * Reads the button layout and creates one screen object per valid entry, each with an image and a
 * stretched text label. Ordinary buttons join the control set's list, while the save button gets
 * its own component instead. The returned map holds both sorts, so the scene builder can look up
 * by name the ones the character shows and hides.
 */
#include "editor/editor_controls.hpp"

#include "editor/anim_save_but.hpp"
#include "editor/editor_names.hpp"
#include "platform/engine.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {

std::map<std::string, GameObject*> BuildEditorControls(Engine& engine, OnScreenControls& controls) {
  std::map<std::string, GameObject*> built;
  const auto doc = ReadJsonAsset(engine.assets(), EditorLayouts::Controls);
  if (!doc || !doc->isObject()) {
    Log::Write(std::string("Editor controls: ") + EditorLayouts::Controls + (doc ? " is not an object" : ": " + doc.error()));
    return built;
  }
  const float labelSize = (*doc)["labelSize"].as<float>().valueOr(20.0f);
  const Sprite sprite = Sprite::Load(engine, "ui/button_round.png");
  for (const JsonValue& entry : (*doc)["buttons"].elements()) {
    const std::string name = entry["name"].as<std::string>().valueOr("");
    const auto position = entry["position"].as<glm::vec2>();
    const float size = entry["size"].as<float>().valueOr(90.0f);
    // The count check makes the first of two entries with the same name win. A missing size falls
    // back to 90 and passes, but an explicit 0 or negative size is skipped.
    if (name.empty() || !position || size <= 0.0f || built.count(name)) {
      Log::Write("Editor controls: skipped an entry without a new name, a position or a size");
      continue;
    }
    GameObject* object = engine.CreateObject(name, controls.gameObject());
    // The anchor is the bottom-right corner and the pivot the button's centre, so position [-100,
    // 100] puts the centre 100 left of that corner and 100 above it.
    object->AddComponent<RectTransform>()->Place({1.0f, 0.0f}, {0.5f, 0.5f}, *position, glm::vec2(size));
    auto* image = object->AddComponent<UiImage>();
    image->sprite = sprite;
    image->color = {1.0f, 1.0f, 1.0f, 0.7f};
    // Save is not added to controls.buttons, so code that goes through that list will not meet it.
    if (name == EditorButtons::Save) {
      object->AddComponent<AnimSaveBut>()->button = name;
    } else {
      auto* button = object->AddComponent<VirtualButton>();
      button->buttonName = name;
      controls.buttons.push_back(button);
    }
    const std::string label = entry["label"].as<std::string>().valueOr(name);
    GameObject* labelObject = engine.CreateObject("Label", object);
    labelObject->AddComponent<RectTransform>()->Stretch();
    auto* text = labelObject->AddComponent<TextLabel>();
    text->text = label;
    text->fontSize = labelSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {0.1f, 0.1f, 0.12f, 0.9f};
    built[name] = object;
  }
  return built;
}

}  // namespace cw
