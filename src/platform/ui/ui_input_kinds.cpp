// The text field a layout file may use: "inputField" on the field's object, naming the labels
// below it that show the text and the placeholder. One registration of the standard kinds' shape.
#include <optional>
#include <string>

#include "platform/engine.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_element_kinds.hpp"

namespace cw {
namespace {

// An absent setting leaves the field as it is, so the component's own default or an earlier value
// survives.
template <class Field, class Value>
void put(Field& field, const std::optional<Value>& value) {
  if (value) field = *value;
}

// Reads the settings once into optionals and returns a maker that applies them to each object
// built. The label paths stay strings until then, because the labels are looked up after the tree
// exists.
UiComponentMaker parseInputField(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"interactable", "normal", "pressed", "disabled", "text", "placeholder", "characterLimit", "contentType",
               "caretColor"});
  // Testing has first keeps a missing key apart from one given as false: a missing key yields
  // nullopt, which put skips, and the fallback true is not applied to it.
  const auto flag = [&](std::string_view key) { return s.has(key) ? std::optional(s.flag(key, true)) : std::nullopt; };
  const auto tint = [&](std::string_view key) {
    return s.has(key) ? std::optional(s.color(key, glm::vec4(1.0f))) : std::nullopt;
  };
  const std::optional<bool> interactable = flag("interactable");
  const std::optional<glm::vec4> normal = tint("normal"), pressed = tint("pressed"), disabled = tint("disabled");
  const std::optional<glm::vec4> caret = tint("caretColor");
  const std::optional<int> limit =
      s.has("characterLimit") ? std::optional(s.integer("characterLimit", 0, 0, 100000)) : std::nullopt;
  const std::optional<ContentType> type =
      s.has("contentType") ? std::optional(s.choice<ContentType>("contentType", ContentType::Standard,
                                                                 {{"standard", ContentType::Standard},
                                                                  {"integer", ContentType::IntegerNumber},
                                                                  {"alphanumeric", ContentType::Alphanumeric},
                                                                  {"password", ContentType::Password}}))
                           : std::nullopt;
  const std::string text = s.text("text");
  const std::string placeholder = s.text("placeholder");
  // The maker skips an empty path silently, so a missing label name has to be reported here; the
  // placeholder is optional and gets no such check.
  if (text.empty()) s.fail("\"text\" names the label that shows the typed text");
  return [=](GameObject& object, UiBuildScope& scope) {
    auto* field = object.GetComponent<InputField>();
    if (!field) field = object.AddComponent<InputField>();
    put(field->interactable, interactable);
    put(field->normalColor, normal);
    put(field->pressedColor, pressed);
    put(field->disabledColor, disabled);
    put(field->caretColor, caret);
    put(field->characterLimit, limit);
    put(field->contentType, type);
    const auto link = [&](const std::string& path, const char* what, TextLabel* InputField::*slot) {
      // FindUiElement returns the object itself for an empty path, so going on would look for the
      // label on the field's own object.
      if (path.empty()) return;
      // Runs later from LinkTree, when link itself is gone, so field, slot and what are copied;
      // what points to a string literal. scope is held by reference and must live until LinkTree
      // is done.
      scope.FindAfterTree(object, path, what, [&scope, field, slot, what](GameObject& part) {
        if (auto* label = part.GetComponent<TextLabel>()) {
          field->*slot = label;
        } else {
          scope.Fail(std::string(what) + ": the element has no text");
        }
      });
    };
    link(text, "inputField.text", &InputField::textComponent);
    link(placeholder, "inputField.placeholder", &InputField::placeholder);
  };
}

}  // namespace

void RegisterInputUiKinds(UiElementKinds& kinds) { kinds.Register("inputField", parseInputField); }

}  // namespace cw
