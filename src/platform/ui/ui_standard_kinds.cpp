// The components every layout file may use. A widget of its own file joins here with one
// Register call of the same shape.
//
// Each maker sets only what the file gave, over the component's own defaults, so that the same
// key on a template's copy ("instance") changes the copy's component instead of adding another.
#include <memory>
#include <optional>
#include <utility>

#include "platform/anim/animator.hpp"
#include "platform/anim/controller_file.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_element_kinds.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_theme.hpp"

namespace cw {
namespace {

// Empty stands for a key the file left out, which is not the same as a key given with a
// default-looking value such as false or 0.
template <class T>
using Maybe = std::optional<T>;

// The component already on the object (a template's copy), or a new one; true when new.
template <class T>
std::pair<T*, bool> getOrAdd(GameObject& object) {
  if (T* existing = object.GetComponent<T>()) return {existing, false};
  return {object.AddComponent<T>(), true};
}

// Copies a value only when there is one; an empty one leaves the field as it was, be that the
// component's default or what the template set. The makers below rely on this and call it without
// checking first.
template <class Field, class Value>
void put(Field& field, const Maybe<Value>& value) {
  if (value) field = *value;
}

// The has() test is what keeps "absent" apart from "false": a plain s.flag(key, false) would give
// false for both, and a template's copy would then lose a true it should have kept.
Maybe<bool> flag(UiComponentSettings& s, std::string_view key) {
  return s.has(key) ? Maybe<bool>(s.flag(key, false)) : std::nullopt;
}
// min is passed twice, first as the fallback and then as the lower bound, so the fallback itself
// lies inside the range. An absent key returns before the fallback can matter.
Maybe<float> number(UiComponentSettings& s, std::string_view key, float min, float max) {
  return s.has(key) ? Maybe<float>(s.number(key, min, min, max)) : std::nullopt;
}
Maybe<glm::vec2> vec2(UiComponentSettings& s, std::string_view key) {
  return s.has(key) ? Maybe<glm::vec2>(s.vec2(key, glm::vec2(0.0f))) : std::nullopt;
}
Maybe<glm::vec4> color(UiComponentSettings& s, std::string_view key) {
  return s.has(key) ? Maybe<glm::vec4>(s.color(key, glm::vec4(1.0f))) : std::nullopt;
}
// The first pair's value doubles as the fallback, so the list must hold at least one entry;
// begin()->second on an empty list would be undefined.
template <class E>
Maybe<E> choice(UiComponentSettings& s, std::string_view key, std::initializer_list<std::pair<std::string_view, E>> names) {
  return s.has(key) ? Maybe<E>(s.choice(key, names.begin()->second, names)) : std::nullopt;
}

// The four settings that buttons, toggles and sliders share. Reading them does not allow them:
// each parser must also name the four keys in its own allowOnly list, and a new member here needs
// its key added to all three lists.
struct SelectableLook {
  Maybe<bool> interactable;
  Maybe<glm::vec4> normal, pressed, disabled;

  // The values fill the members by position, so the order here must follow the declaration order:
  // interactable, normal, pressed, disabled. Swapping two colours would still compile.
  static SelectableLook Read(UiComponentSettings& s) {
    return {flag(s, "interactable"), color(s, "normal"), color(s, "pressed"), color(s, "disabled")};
  }
  // Touches only the members that hold a value, so two looks can be laid over each other, the
  // later call winning. parseButton does this with the theme's look and the file's.
  void Apply(Selectable& control) const {
    put(control.interactable, interactable);
    put(control.normalColor, normal);
    put(control.pressedColor, pressed);
    put(control.disabledColor, disabled);
  }
};

// Works in two stages, like the other parsers here. The settings are read and checked at once,
// while the returned maker carries copies of the parsed values and applies them to whatever object
// it is given. Nothing in the maker may refer to the settings, which are only borrowed for the
// parse.
UiComponentMaker parseCanvas(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"sortOrder", "referenceResolution", "match"});
  const Maybe<int> order = s.has("sortOrder") ? Maybe<int>(s.integer("sortOrder", 0, -32768, 32767)) : std::nullopt;
  const Maybe<glm::vec2> reference = vec2(s, "referenceResolution");
  const Maybe<float> match = number(s, "match", 0.0f, 1.0f);
  // Each side is checked by itself, and only when the key was given: [1280, 0] fails although its
  // width is fine.
  if (reference && (reference->x < 1.0f || reference->y < 1.0f)) s.fail("\"referenceResolution\" must be at least [1, 1]");
  return [=](GameObject& object, UiBuildScope&) {
    Canvas* canvas = getOrAdd<Canvas>(object).first;
    put(canvas->sortOrder, order);
    put(canvas->referenceResolution, reference);
    put(canvas->matchWidthOrHeight, match);
  };
}

// All three values stay optional up to the maker, so a copy that gives only "alpha" keeps the
// interactable and blocksRaycasts of its template.
UiComponentMaker parseCanvasGroup(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"alpha", "interactable", "blocksRaycasts"});
  const Maybe<float> alpha = number(s, "alpha", 0.0f, 1.0f);
  const Maybe<bool> interactable = flag(s, "interactable");
  const Maybe<bool> blocks = flag(s, "blocksRaycasts");
  return [=](GameObject& object, UiBuildScope&) {
    CanvasGroup* group = getOrAdd<CanvasGroup>(object).first;
    put(group->alpha, alpha);
    put(group->interactable, interactable);
    put(group->blocksRaycasts, blocks);
  };
}

// Settles sprite, type and pixelsPerUnit in two steps: the chosen picture or sprite suggests them,
// then the explicit keys further down overwrite the suggestion. Those keys must therefore be read
// after the picture.
UiComponentMaker parseImage(UiComponentSettings& s, UiParseContext& context) {
  s.allowOnly({"picture", "sprite", "uvRect", "color", "type", "preserveAspect", "raycastTarget", "fillCenter",
               "pixelsPerUnit", "fillMethod", "fillAmount", "fillOrigin", "fillClockwise"});
  Maybe<Sprite> sprite;
  Maybe<ImageType> type;
  Maybe<float> pixelsPerUnit;
  if (s.has("picture") && s.has("sprite")) s.fail("either \"picture\" (a theme role) or \"sprite\" (an asset), not both");
  if (s.has("picture")) {
    const std::string role = s.text("picture");
    // A theme role brings its own scale and drawing type along. When a template's copy names
    // another picture, these replace the template's, which were fitted to the old one.
    if (const ThemePicture* picture = context.theme.picture(role)) {
      sprite = context.theme.sprite(context.engine, role);
      pixelsPerUnit = picture->pixelsPerUnit;
      // One side above zero is enough: a border of [8, 0, 0, 0] gives Sliced, [0, 0, 0, 0] gives
      // Simple.
      type = picture->border != glm::vec4(0.0f) ? ImageType::Sliced : ImageType::Simple;
    } else {
      s.fail("\"picture\": the theme has no picture \"" + role + "\"");
    }
  } else if (s.has("sprite")) {
    const std::string asset = s.text("sprite");
    // Asking first turns a wrong name into an error on this key of the layout, before any load is
    // attempted.
    if (context.engine.assets().Exists(asset)) {
      sprite = Sprite::Load(context.engine, asset);
      // Set outright, not left empty, so that a copy of a sliced template does not go on slicing
      // its new sprite.
      type = ImageType::Simple;
    } else {
      s.fail("\"sprite\": no asset \"" + asset + "\"");
    }
  }
  Maybe<UiRect> uvRect;
  if (s.has("uvRect")) {
    // Part of the picture, [left, top, right, bottom] in 0..1 from its top-left corner: a banner
    // cut from a square icon.
    const glm::vec4 part = s.vec4("uvRect", glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 1.0f);
    // Equal edges are refused too, since they leave no area. [0.25, 0, 0.75, 1] passes and keeps
    // the middle half of the width; [0.5, 0, 0.5, 1] fails.
    if (part.x >= part.z || part.y >= part.w) s.fail("\"uvRect\" must run from [left, top] to a larger [right, bottom]");
    uvRect = UiRect{{part.x, part.y}, {part.z, part.w}};
  }
  // A given "type" beats the one suggested by the picture. Without the key the choice is empty,
  // and the suggestion stands.
  if (auto chosen = choice<ImageType>(s, "type", {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}})) {
    type = chosen;
  }
  if (auto ppu = number(s, "pixelsPerUnit", 0.01f, 100.0f)) pixelsPerUnit = ppu;
  const Maybe<glm::vec4> tint = color(s, "color");
  const Maybe<bool> preserveAspect = flag(s, "preserveAspect");
  const Maybe<bool> raycastTarget = flag(s, "raycastTarget");
  const Maybe<bool> fillCenter = flag(s, "fillCenter");
  const Maybe<FillMethod> fillMethod = choice<FillMethod>(s, "fillMethod", {{"horizontal", FillMethod::Horizontal},
                                                                {"vertical", FillMethod::Vertical},
                                                                {"radial360", FillMethod::Radial360}});
  const Maybe<float> fillAmount = number(s, "fillAmount", 0.0f, 1.0f);
  // Only 0 and 1 are accepted, whichever fill method is chosen; the two keys are not checked
  // against each other.
  const Maybe<int> fillOrigin = s.has("fillOrigin") ? Maybe<int>(s.integer("fillOrigin", 0, 0, 1)) : std::nullopt;
  const Maybe<bool> fillClockwise = flag(s, "fillClockwise");
  return [=](GameObject& object, UiBuildScope&) {
    UiImage* image = getOrAdd<UiImage>(object).first;
    // The sprite goes first because assigning it replaces the whole Sprite, its uvRect included;
    // the other way round the cut would be lost. A copy that gives only "uvRect" cuts the sprite
    // it already has.
    put(image->sprite, sprite);
    put(image->sprite.uvRect, uvRect);
    put(image->type, type);
    put(image->pixelsPerUnitMultiplier, pixelsPerUnit);
    put(image->color, tint);
    put(image->preserveAspect, preserveAspect);
    put(image->raycastTarget, raycastTarget);
    put(image->fillCenter, fillCenter);
    put(image->fillMethod, fillMethod);
    put(image->fillAmount, fillAmount);
    put(image->fillOrigin, fillOrigin);
    put(image->fillClockwise, fillClockwise);
  };
}

// Gathers the label's own settings, at most one effect, and the theme's defaults for a new label.
// The maker needs both sets, as only there is it known whether the label is new or came with a
// template's copy.
UiComponentMaker parseText(UiComponentSettings& s, UiParseContext& context) {
  s.allowOnly({"text", "size", "color", "align", "font", "outline", "shadow", "raycastTarget"});
  const Maybe<std::string> text = s.has("text") ? Maybe<std::string>(s.text("text")) : std::nullopt;
  const Maybe<float> size = s.has("size") ? Maybe<float>(s.textSize("size", 24.0f)) : std::nullopt;
  const Maybe<glm::vec4> tint = color(s, "color");
  const Maybe<TextAnchor> align = choice<TextAnchor>(s, "align", {{"middleCenter", TextAnchor::MiddleCenter},
                                                      {"upperLeft", TextAnchor::UpperLeft},
                                                      {"upperCenter", TextAnchor::UpperCenter},
                                                      {"upperRight", TextAnchor::UpperRight},
                                                      {"middleLeft", TextAnchor::MiddleLeft},
                                                      {"middleRight", TextAnchor::MiddleRight},
                                                      {"lowerLeft", TextAnchor::LowerLeft},
                                                      {"lowerCenter", TextAnchor::LowerCenter},
                                                      {"lowerRight", TextAnchor::LowerRight}});
  // The role is tested first because theme.font() answers nullptr both for an unknown role and for
  // a file that would not load. Only the unknown role is an error of the layout. A failed load
  // comes back as a filled Maybe holding nullptr, so put() still writes it to the label.
  const auto fontOf = [&](const std::string& role) -> Maybe<std::shared_ptr<const Font>> {
    if (context.theme.hasFont(role)) return context.theme.font(context.engine, role);
    s.fail("\"font\": the theme has no font \"" + role + "\"");
    return std::nullopt;
  };
  const Maybe<std::shared_ptr<const Font>> font = s.has("font") ? fontOf(s.text("font")) : std::nullopt;
  const Maybe<bool> raycastTarget = flag(s, "raycastTarget");

  Maybe<TextEffect> effect;
  Maybe<glm::vec4> effectColor;
  Maybe<glm::vec2> effectDistance;
  if (s.has("outline") && s.has("shadow")) s.fail("either \"outline\" or \"shadow\", not both");
  // Each effect has its own allowed keys, so "offset" inside an outline or "thickness" inside a
  // shadow is rejected. Naming the effect is enough to switch it on; colour and distance stay as
  // they are on the label unless given.
  if (s.has("outline")) {
    UiComponentSettings outline = s.nested("outline");
    outline.allowOnly({"color", "thickness"});
    effect = TextEffect::Outline;
    effectColor = color(outline, "color");
    // An outline has one thickness for both axes: 2 becomes (2, 2). A shadow's offset is taken as
    // it is, with separate x and y and no range check here.
    if (auto thickness = number(outline, "thickness", 0.0f, 50.0f)) effectDistance = glm::vec2(*thickness);
    s.adopt(outline);
  } else if (s.has("shadow")) {
    UiComponentSettings shadow = s.nested("shadow");
    shadow.allowOnly({"color", "offset"});
    effect = TextEffect::Shadow;
    effectColor = color(shadow, "color");
    effectDistance = vec2(shadow, "offset");
    s.adopt(shadow);
  }

  // A new label takes the theme's body text; a label of a template's copy keeps its own.
  const float bodySize = context.theme.textSize("body").value_or(24.0f);
  // The fallbacks count when the theme could not be read: UiTheme::Of then installs an empty
  // theme, in which no role is found, and new labels get size 24, white, and no font of their own.
  const glm::vec4 textColor = context.theme.color("text").value_or(glm::vec4(1.0f));
  const std::shared_ptr<const Font> regular =
      context.theme.hasFont(UiTheme::REGULAR_FONT) ? context.theme.font(context.engine, UiTheme::REGULAR_FONT) : nullptr;
  return [=](GameObject& object, UiBuildScope&) {
    auto [label, fresh] = getOrAdd<TextLabel>(object);
    // Defaults go in before the file's values, so a new label with "size" 30 under a body size of
    // 24 ends at 30. A copied label skips this block; otherwise a copy that changes only "text"
    // would fall back to the theme's size, colour, font and alignment.
    if (fresh) {
      label->fontSize = bodySize;
      label->color = textColor;
      label->font = regular;
      label->alignment = TextAnchor::MiddleCenter;
    }
    put(label->text, text);
    put(label->fontSize, size);
    put(label->color, tint);
    put(label->alignment, align);
    put(label->font, font);
    put(label->raycastTarget, raycastTarget);
    put(label->effect, effect);
    put(label->effectColor, effectColor);
    put(label->effectDistance, effectDistance);
  };
}

// Carries two looks to the maker: the file's, and the theme's for a new button. The theme's leaves
// interactable empty, so that default stays with the component.
UiComponentMaker parseButton(UiComponentSettings& s, UiParseContext& context) {
  s.allowOnly({"interactable", "normal", "pressed", "disabled"});
  const SelectableLook look = SelectableLook::Read(s);
  // A button's picture stays white: its tints carry the theme's button colours.
  const SelectableLook themed{std::nullopt, context.theme.color("buttonNormal"), context.theme.color("buttonPressed"),
                              context.theme.color("buttonDisabled")};
  return [look, themed](GameObject& object, UiBuildScope&) {
    auto [button, fresh] = getOrAdd<Button>(object);
    // The theme's look must come first. With only "pressed" in the file, a new button gets the
    // theme's normal and disabled tints and the file's pressed one. A role the theme lacks is
    // empty and changes nothing.
    if (fresh) themed.Apply(*button);
    look.Apply(*button);
  };
}

// The checkmark is a path to another element, so it cannot be resolved while parsing; the maker
// hands it to the build scope instead.
UiComponentMaker parseToggle(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"interactable", "normal", "pressed", "disabled", "isOn", "checkmark"});
  const SelectableLook look = SelectableLook::Read(s);
  const Maybe<bool> isOn = flag(s, "isOn");
  const std::string checkmark = s.text("checkmark");
  return [=](GameObject& object, UiBuildScope& scope) {
    Toggle* toggle = getOrAdd<Toggle>(object).first;
    look.Apply(*toggle);
    if (isOn) toggle->SetIsOn(*isOn, false);
    // No path means no lookup, and a checkmark the toggle already has is left alone.
    if (checkmark.empty()) return;
    // The marked element may not be built yet when this maker runs, so the link is made by a
    // callback. It holds the raw toggle pointer, which must still be valid when the scope calls
    // it.
    scope.FindAfterTree(object, checkmark, "toggle.checkmark", [toggle](GameObject& mark) { toggle->checkmark = &mark; });
  };
}

// Reads numbers, look and two element paths. The numbers are applied at once in the maker; fill
// and handle are linked later through the build scope, as with a toggle's checkmark.
UiComponentMaker parseSlider(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"interactable", "normal", "pressed", "disabled", "min", "max", "value", "wholeNumbers", "fill", "handle"});
  const SelectableLook look = SelectableLook::Read(s);
  const Maybe<float> min = number(s, "min", -1e6f, 1e6f);
  const Maybe<float> max = number(s, "max", -1e6f, 1e6f);
  const Maybe<float> value = number(s, "value", -1e6f, 1e6f);
  const Maybe<bool> wholeNumbers = flag(s, "wholeNumbers");
  const std::string fill = s.text("fill");
  const std::string handle = s.text("handle");
  return [=](GameObject& object, UiBuildScope& scope) {
    Slider* slider = getOrAdd<Slider>(object).first;
    look.Apply(*slider);
    put(slider->minValue, min);
    put(slider->maxValue, max);
    put(slider->wholeNumbers, wholeNumbers);
    // Comes after the limits and wholeNumbers so that the value meets the new settings. It runs
    // without a "value" key too, handing the slider its own value again: a copy that only changes
    // "max" has its old value set once more under the new limit.
    slider->SetValue(value.value_or(slider->value()), false);
    // The pointer to member lets one helper serve both rects. The helper lives only as long as the
    // maker's call, so the inner callback copies slider, field and what. It keeps just the scope
    // by reference, and the scope has to outlive the callback. what may be a bare pointer because
    // both callers pass string literals.
    const auto link = [&](const std::string& path, const char* what, RectTransform* Slider::*field) {
      if (path.empty()) return;
      scope.FindAfterTree(object, path, what, [&scope, slider, field, what](GameObject& part) {
        // A path can lead to an element that has no RectTransform. This is reported through the
        // scope, as the settings are long done by then, and the slider's field keeps its earlier
        // value.
        if (auto* rect = part.GetComponent<RectTransform>()) {
          slider->*field = rect;
        } else {
          scope.Fail(std::string(what) + ": the element has no rect");
        }
      });
    };
    link(fill, "slider.fill", &Slider::fillRect);
    link(handle, "slider.handle", &Slider::handleRect);
  };
}

// Unlike the other kinds here, this one has a required key: without a controller it reports a
// failure, even on a template's copy whose animator already has one.
UiComponentMaker parseAnimator(UiComponentSettings& s, UiParseContext& context) {
  s.allowOnly({"controller", "speed", "unscaledTime"});
  const std::string asset = s.text("controller");
  const Maybe<float> speed = number(s, "speed", 0.0f, 100.0f);
  const Maybe<bool> unscaled = flag(s, "unscaledTime");
  std::shared_ptr<const AnimatorController> controller;
  if (asset.empty()) {
    s.fail("\"controller\" names the animation asset");
  } else if (auto loaded = LoadAnimatorController(context.engine.assets(), asset)) {
    controller = *loaded;
  } else {
    s.fail(loaded.error());
  }
  return [=](GameObject& object, UiBuildScope&) {
    Animator* animator = getOrAdd<Animator>(object).first;
    // Assigned without put() because the key is required. Each object built by this maker shares
    // the one loaded controller, which is const; speed and unscaledTime belong to each animator.
    animator->controller = controller;
    put(animator->speed, speed);
    put(animator->unscaledTime, unscaled);
  };
}

}  // namespace

// Ties each name that a layout file may use to its parser. The layout and input kinds are added by
// their own functions, so one call to this covers them as well.
void RegisterStandardUiKinds(UiElementKinds& kinds) {
  kinds.Register("canvas", parseCanvas);
  kinds.Register("canvasGroup", parseCanvasGroup);
  kinds.Register("image", parseImage);
  kinds.Register("text", parseText);
  kinds.Register("button", parseButton);
  kinds.Register("toggle", parseToggle);
  kinds.Register("slider", parseSlider);
  kinds.Register("animator", parseAnimator);
  RegisterLayoutUiKinds(kinds);
  RegisterInputUiKinds(kinds);
}

}  // namespace cw
