/*
 * These tests send pointer input through the whole UI: a scene of boxes is built under a canvas,
 * InputFrame values are fed to the engine by step(), and the widgets' state and callbacks are
 * checked. Raycast alone decides what lies under a point, and the later tests reach the widgets
 * through frames. A held pointer in one frame followed by an empty frame makes a press and a
 * release, so a click needs at least two steps. Listeners are plain callbacks that write to
 * counters or vectors owned by the test, and the order of their entries is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/toggle.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

TEST_F(UiTest, HitsGoToTheTopMostGraphicAndPassThroughWhatDoesNotBlock) {
  GameObject* low = canvas(0);
  GameObject* high = canvas(5);
  GameObject* under = box(high, {0, 0}, {100, 100}, "Under");
  GameObject* over = box(high, {50, 50}, {100, 100}, "Over");
  GameObject* otherCanvas = box(low, {0, 0}, {300, 300}, "Low");
  const glm::vec2 screen = ui().screenSize();

  struct Case {
    glm::vec2 point;
    GameObject* expected;
  };
  // The later sibling is drawn over the earlier; the higher sort order over the lower,
  // whatever the creation order.
  for (const Case& c : {Case{{75, 75}, over}, Case{{25, 25}, under}, Case{{250, 250}, otherCanvas}, Case{{500, 500}, nullptr}}) {
    // The point (75, 75) lies inside all three boxes, since Under spans 0..100, Over 50..150 and
    // Low 0..300, so only the drawing order can pick Over. At (250, 250) just Low is left, and at
    // (500, 500) the result is null.
    Graphic* hit = ui().Raycast(c.point, screen);
    EXPECT_EQ(hit ? hit->gameObject() : nullptr, c.expected) << c.point.x << "," << c.point.y;
  }

  // These changes add up. Over stops being a target, so the same point finds Under; then Under's
  // group stops blocking and the ray falls through to the canvas with the lower sort order.
  over->GetComponent<UiImage>()->raycastTarget = false;
  EXPECT_EQ(ui().Raycast({75, 75}, screen)->gameObject(), under);
  under->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(ui().Raycast({75, 75}, screen)->gameObject(), otherCanvas);
  high->SetActive(false);
  EXPECT_EQ(ui().Raycast({25, 25}, screen)->gameObject(), otherCanvas);
}

class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    GameObject* object = box(canvas(), {100, 100}, {200, 80}, "Button");
    button = object->AddComponent<Button>();
    button->onClick.push_back([this] { ++clicks; });
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, APressAndReleaseOverTheButtonIsOneClick) {
  struct Case {
    const char* what;
    std::vector<InputFrame> frames;
    int clicks;
  };
  // Each entry in frames is one step, and the closing {} is a frame with nothing held, which is
  // the release. The button covers x 100..300 and y 100..180, so a slide to (250, 170) stays on it
  // and (500, 500) is off it.
  const std::vector<Case> cases = {
      {"mouse down and up", {mouseAt({150, 120}), mouseAt({150, 120}), {}}, 1},
      {"touch down, slide within, lift", {touchAt(3, {150, 120}), touchAt(3, {250, 170}), {}}, 1},
      {"released after sliding off", {mouseAt({150, 120}), mouseAt({500, 500}), {}}, 0},
      {"pressed outside, released over it", {mouseAt({500, 500}), mouseAt({150, 120}), {}}, 0},
      {"held, never released", {mouseAt({150, 120}), mouseAt({150, 120})}, 0},
      {"mouse locked to the view", {mouseAt({150, 120}), {}}, 0},
      {"two fingers on it, both lifted", {touchAt(1, {150, 120}).Touch(2, {160, 130}), {}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This empty step must come before the reset. The "held, never released" case leaves the mouse
    // down over the button, so the release happens here and its click has to be wiped before the
    // next case counts.
    step();
    clicks = 0;
    for (InputFrame frame : c.frames) {
      // The lock is chosen by comparing the case's text, so renaming that case here or in the
      // table alone would turn it into an ordinary click.
      frame.pointerLocked = std::string(c.what) == "mouse locked to the view";
      step(frame);
    }
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(ButtonTest, PressedAndDisabledButtonsTakeTheirTints) {
  EXPECT_EQ(button->tint(), button->normalColor);
  step(mouseAt({150, 120}));
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(button->tint(), button->pressedColor);
  step();
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(clicks, 1);

  // The tint is read without a step in between, so a change in the group has to show at once.
  // Neither a press nor a direct Click() may then reach the listeners, which keeps the count at 1.
  button->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(button->tint(), button->disabledColor);
  step(mouseAt({150, 120}));
  EXPECT_FALSE(button->pressed());
  step();
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AListenerMayDestroyTheButtonDuringTheClick) {
  // The counting listener from SetUp is already in the list, so the click is counted although this
  // one destroys the button. After the first click the test reads only its own counter, not the
  // button pointer.
  button->onClick.push_back([this] { engine.Destroy(button->gameObject()); });
  step(mouseAt({150, 120}));
  step();
  EXPECT_EQ(clicks, 1);
  step(mouseAt({150, 120}));
  step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
  GameObject* object = box(canvas(), {0, 0}, {50, 50}, "Toggle");
  auto* toggle = object->AddComponent<Toggle>();
  toggle->checkmark = box(object, {10, 10}, {30, 30}, "Check");
  std::vector<bool> heard;
  toggle->onValueChanged.push_back([&heard](bool on) { heard.push_back(on); });
  step();
  EXPECT_FALSE(toggle->checkmark->activeSelf());

  for (int i = 0; i < 2; ++i) {
    step(mouseAt({5, 5}));
    step();
  }
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  // The second argument false changes the value silently: the checkmark follows at once, while
  // heard keeps its two entries.
  toggle->SetIsOn(true, false);
  EXPECT_TRUE(toggle->checkmark->activeSelf());
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(UiTest, SliderFollowsThePointerWithinItsRange) {
  GameObject* object = box(canvas(), {100, 100}, {200, 20}, "Slider");
  auto* slider = object->AddComponent<Slider>();
  slider->minValue = 10.0f;
  slider->maxValue = 20.0f;
  GameObject* fill = box(object, {0, 0}, {0, 0}, "Fill");
  slider->fillRect = fill->GetComponent<RectTransform>();
  std::vector<float> heard;
  slider->onValueChanged.push_back([&heard](float v) { heard.push_back(v); });

  // The track starts at x 100 and is 200 wide, so x 150 gives (150 - 100) / 200 = 0.25 and the
  // value 10 + 0.25 * 10 = 12.5. At x 900 the fraction would be 4 and is held at 1, giving 20.
  step(mouseAt({150, 110}));  // a quarter along
  EXPECT_FLOAT_EQ(slider->value(), 12.5f);
  step(mouseAt({900, 110}));  // dragged far past the end
  EXPECT_FLOAT_EQ(slider->value(), 20.0f);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
  // Lets go of the drag first, so that the values set from code below are not mixed with pointer
  // input.
  step();
  slider->wholeNumbers = true;
  slider->SetValue(13.4f);
  EXPECT_FLOAT_EQ(slider->value(), 13.0f);
  slider->SetValue(13.2f);  // rounds to the same value: nobody is told
  EXPECT_EQ(heard, (std::vector<float>{12.5f, 20.0f, 13.0f}));
}

}  // namespace
}  // namespace cw::test
