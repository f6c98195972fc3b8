/*
 * Drives the on-screen joystick, look pad and buttons with fingers and mouse, then reads the
 * results as game code would, through the engine's named axes and buttons. Positions come from the
 * layout loaded from the same assets as the controls, so the tests aim at wherever that layout
 * puts them. A touch or button counts as held only in frames that list it, so an empty step is a
 * release. The last tests need no interface: they check the desktop key table and how a broken
 * layout file is handled.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <glm/geometric.hpp>

#include "platform/log.hpp"
#include "platform/scripted_input.hpp"
#include "platform/ui/control_bindings.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/onscreen_layout.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

using namespace ControlNames;

// The base class is built first, so its engine already exists when the layout member loads from
// its assets.
class OnScreenControlsTest : public UiTest {
 protected:
  void SetUp() override { controls = BuildOnScreenControls(engine); }

  glm::vec2 stickCentre() const { return layout.joystickCentre; }
  // Button positions are stored relative to the screen's bottom-right corner, hence the added
  // 1280. An unknown name marks the test as failed but lets it go on, with (0, 0) as the place.
  glm::vec2 buttonCentre(const std::string& name) const {
    for (const auto& b : layout.buttons) {
      if (b.name == name) return glm::vec2(1280.0f, 0.0f) + b.position;
    }
    ADD_FAILURE() << "no button " << name;
    return {};
  }
  glm::vec2 stick() { return {engine.input().GetAxis(Horizontal), engine.input().GetAxis(Vertical)}; }

  OnScreenLayout layout = OnScreenLayout::Load(engine.assets());
  OnScreenControls* controls = nullptr;
};

TEST_F(OnScreenControlsTest, TheSetHasEveryNamedControl) {
  ASSERT_NE(controls, nullptr);
  EXPECT_NE(engine.Find("OnScreenControls"), nullptr);
  EXPECT_NE(controls->joystick, nullptr);
  EXPECT_NE(controls->lookPad, nullptr);
  for (const char* name : {Jump, Dush, Sprint, ThirdPerson}) EXPECT_NE(controls->FindButton(name), nullptr) << name;
  EXPECT_TRUE(controls->visible());
}

TEST_F(OnScreenControlsTest, JoystickAxesFollowTheKnobWithinItsRadius) {
  const float r = layout.joystickRadius;
  struct Case {
    const char* what;
    glm::vec2 offset;
    glm::vec2 axes;
  };
  // The axes are the offset divided by the radius. (3r, 3r) is cut back to length 1, which leaves
  // 0.7071 on each axis instead of 1 on both.
  const Case cases[] = {
      {"at the centre", {0, 0}, {0, 0}},
      {"half way right", {r / 2, 0}, {0.5f, 0}},
      {"full down", {0, -r}, {0, -1}},
      {"far beyond the corner, clamped to length 1", {3 * r, 3 * r}, {0.70710678f, 0.70710678f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The step without a touch at the end of each pass lets finger 7 go, so the next case begins
    // with a new press.
    step(touchAt(7, stickCentre() + c.offset));
    EXPECT_NEAR(stick().x, c.axes.x, 1e-4f);
    EXPECT_NEAR(stick().y, c.axes.y, 1e-4f);
    EXPECT_LE(glm::length(controls->joystick->knob->anchoredPosition), r + 1e-3f);
    step();
    EXPECT_EQ(stick(), glm::vec2(0.0f)) << "released";
    EXPECT_EQ(controls->joystick->knob->anchoredPosition, glm::vec2(0.0f));
  }
}

TEST_F(OnScreenControlsTest, JoystickKeepsItsFirstFingerAndYieldsToStrongerKeys) {
  const float r = layout.joystickRadius;
  step(touchAt(1, stickCentre() + glm::vec2(r / 2, 0)));
  // A second finger landing on the stick's area does not steal it.
  step(touchAt(1, stickCentre() + glm::vec2(r / 2, 0)).Touch(2, stickCentre() + glm::vec2(-r, 0)));
  EXPECT_NEAR(stick().x, 0.5f, 1e-4f);
  // The first finger still steers it when it moves.
  step(touchAt(1, stickCentre() + glm::vec2(0, r / 4)).SetAxis(Horizontal, -1.0f));
  EXPECT_FLOAT_EQ(stick().x, -1.0f) << "a held key is stronger than the stick";
  EXPECT_NEAR(stick().y, 0.25f, 1e-4f);
}

TEST_F(OnScreenControlsTest, LookPadWritesEachFramesDragOnly) {
  const glm::vec2 start(900.0f, 400.0f);
  // The first contact only sets the starting point: there is no earlier position to measure a drag
  // from, so the axis stays 0.
  step(touchAt(4, start));
  EXPECT_EQ(engine.input().GetAxis(LookX), 0.0f);
  step(touchAt(4, start + glm::vec2(10, -5)));
  EXPECT_FLOAT_EQ(engine.input().GetAxis(LookX), 10 * LOOK_AXIS_PER_PIXEL);
  EXPECT_FLOAT_EQ(engine.input().GetAxis(LookY), -5 * LOOK_AXIS_PER_PIXEL);
  // Same position as the frame before, so the drag is 0; the axis must not keep its last value.
  step(touchAt(4, start + glm::vec2(10, -5)));
  EXPECT_EQ(engine.input().GetAxis(LookX), 0.0f) << "a finger at rest turns nothing";
  // The mouse drags the pad too.
  step(mouseAt({800, 300}));
  step(mouseAt({780, 300}));
  EXPECT_FLOAT_EQ(engine.input().GetAxis(LookX), -20 * LOOK_AXIS_PER_PIXEL);
}

TEST_F(OnScreenControlsTest, VirtualButtonsReportDownHeldAndUpOverFrames) {
  struct Seen {
    bool held, down, up;
  };
  // One row for each frame: pressed, still held, let go, idle. Down and up each last a single
  // frame, and in the frame of the release the button no longer counts as held.
  const std::vector<Seen> expected = {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
  for (const char* name : {Jump, Dush, Sprint, ThirdPerson}) {
    SCOPED_TRACE(name);
    const glm::vec2 at = buttonCentre(name);
    // The second frame moves the finger by 3 units, which must neither release the button nor
    // press it again. The last, idle frame leaves everything at rest for the next name.
    const std::vector<InputFrame> frames = {touchAt(9, at), touchAt(9, at + glm::vec2(3, 3)), {}, {}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
      step(frames[i]);
      EXPECT_EQ(engine.input().GetButton(name), expected[i].held) << "frame " << i;
      EXPECT_EQ(engine.input().GetButtonDown(name), expected[i].down) << "frame " << i;
      EXPECT_EQ(engine.input().GetButtonUp(name), expected[i].up) << "frame " << i;
    }
  }
  // A mouse click on a button presses it; the look pad under it stays still.
  step(mouseAt(buttonCentre(Sprint)));
  EXPECT_TRUE(engine.input().GetButtonDown(Sprint));
  // The button took the press, so dragging on from it does not reach the look pad.
  step(mouseAt(buttonCentre(Sprint) + glm::vec2(20, 0)));
  EXPECT_EQ(engine.input().GetAxis(LookX), 0.0f);
}

// A click or a finger pressed and let go between two frames still presses the button once.
TEST_F(OnScreenControlsTest, AButtonTappedBetweenTwoFramesIsPressedOnce) {
  for (const bool finger : {false, true}) {
    for (const char* name : {Jump, ThirdPerson}) {
      SCOPED_TRACE(std::string(name) + (finger ? " by finger" : " by mouse"));
      InputFrame tap;
      if (finger) {
        // Press and release fall within one frame, so no frame ever shows the finger as held.
        tap.TapTouch(4, buttonCentre(name));
      } else {
        tap.SetMousePosition(buttonCentre(name)).TapMouseButton(0);
      }
      step(tap);
      // Down is reported although the button is already up again; the matching up follows in the
      // next frame, so code waiting for either one sees it.
      EXPECT_TRUE(engine.input().GetButtonDown(name));
      EXPECT_FALSE(engine.input().GetButton(name));
      // The pointer rests on the button with nothing held, which must not count as another press.
      step(InputFrame{}.SetMousePosition(buttonCentre(name)));
      EXPECT_FALSE(engine.input().GetButtonDown(name));
      EXPECT_TRUE(engine.input().GetButtonUp(name));
    }
  }
}

TEST_F(OnScreenControlsTest, StickAndButtonsWorkWithSeveralFingersAtOnce) {
  const glm::vec2 right = stickCentre() + glm::vec2(layout.joystickRadius, 0);
  step(touchAt(0, right).Touch(1, buttonCentre(Jump)));
  EXPECT_NEAR(stick().x, 1.0f, 1e-4f);
  EXPECT_TRUE(engine.input().GetButtonDown(Jump));
  // Finger 1 is gone while finger 0 stays: releasing Jump must not disturb the stick.
  step(touchAt(0, right));
  EXPECT_TRUE(engine.input().GetButtonUp(Jump));
  EXPECT_NEAR(stick().x, 1.0f, 1e-4f);
}

TEST_F(OnScreenControlsTest, HidingReleasesEverythingAndStopsThePointers) {
  step(touchAt(0, buttonCentre(Jump)).Touch(1, stickCentre() + glm::vec2(40, 0)));
  controls->SetVisible(false);
  // Both fingers are still down, so the release and the centred stick come from hiding and not
  // from lifting them.
  step(touchAt(0, buttonCentre(Jump)).Touch(1, stickCentre() + glm::vec2(40, 0)));
  EXPECT_TRUE(engine.input().GetButtonUp(Jump));
  EXPECT_EQ(stick(), glm::vec2(0.0f));
  // A new finger on the hidden button must do nothing, and the empty draw list shows that nothing
  // is left on screen either.
  step(touchAt(2, buttonCentre(Jump)));
  EXPECT_FALSE(engine.input().GetButton(Jump));
  EXPECT_TRUE(ui().BuildDrawList().quads.empty());

  controls->SetVisible(true);
  // A frame without touches lifts the finger pressed while hidden, before a new one tries the
  // button.
  step();
  step(touchAt(3, buttonCentre(Jump)));
  EXPECT_TRUE(engine.input().GetButtonDown(Jump));
}

TEST(DesktopControlsTest, KeysMirrorTheButtonsAndTheLockedMouseTurnsTheView) {
  struct Case {
    Key key;
    const char* button;
  };
  // Dush and ThirdPerson have two keys each. The comparison below is with the whole set, so a key
  // that pressed a second button as well would fail.
  const Case cases[] = {{Key::Space, Jump},     {Key::LeftShift, Sprint}, {Key::LeftControl, Dush},
                        {Key::Q, Dush},         {Key::V, ThirdPerson},    {Key::F5, ThirdPerson}};
  for (const Case& c : cases) {
    InputFrame frame = InputFrame{}.Hold(c.key);
    MirrorDesktopControls(frame);
    EXPECT_EQ(frame.buttons, (std::set<std::string, std::less<>>{c.button})) << c.button;
    // Headless scripts mirror the same table, so tests and the window agree.
    EXPECT_EQ(ScriptedInput({InputFrame{}.Hold(c.key)}).FrameAt(0).buttons, frame.buttons) << c.button;
  }

  // Both frames carry the same mouse motion and differ only in the lock, so the lock alone decides
  // whether it reaches the look axes. Locked, the values pass through unscaled.
  InputFrame free = InputFrame{}.SetAxis("Mouse X", 1.5f).SetAxis("Mouse Y", -0.5f);
  InputFrame locked = free;
  locked.pointerLocked = true;
  MirrorDesktopControls(free);
  MirrorDesktopControls(locked);
  EXPECT_EQ(free.axis(LookX), 0.0f) << "a free mouse is a pointer, not a look";
  EXPECT_FLOAT_EQ(locked.axis(LookX), 1.5f);
  EXPECT_FLOAT_EQ(locked.axis(LookY), -0.5f);
}

TEST(OnScreenLayoutTest, AMalformedFileKeepsTheDefaultsWithALogLine) {
  TempDir dir;
  // An output stream creates the file but not its folder.
  std::filesystem::create_directories(dir.path() / "ui");
  // The stream is a temporary: it closes at the end of the statement, so the text is on disk
  // before Load reads it.
  std::ofstream(dir.path() / "ui" / "onscreen_layout.json") << "{ not json";
  LogCapture log;
  const OnScreenLayout layout = OnScreenLayout::Load(AssetStore(dir.path()));
  EXPECT_TRUE(log.contains("On-screen layout: ui/onscreen_layout.json is not a JSON object; using the defaults"));
  EXPECT_EQ(layout.buttons.size(), OnScreenLayout::Defaults().buttons.size());

  std::ofstream(dir.path() / "ui" / "onscreen_layout.json", std::ios::trunc)
      << R"({"joystickRadius": "far", "joystickCentre": [1, 2, 3], "buttons": [{"name": "Jump", "size": 99}]})";
  // Valid JSON with bad fields falls back field by field: a radius given as text and a centre with
  // three numbers keep their defaults, while the button size of 99 is still taken.
  const OnScreenLayout partly = OnScreenLayout::Load(AssetStore(dir.path()));
  EXPECT_EQ(partly.joystickRadius, OnScreenLayout::Defaults().joystickRadius);
  EXPECT_EQ(partly.joystickCentre, OnScreenLayout::Defaults().joystickCentre);
  EXPECT_EQ(partly.buttons[0].size, 99.0f);
}

}  // namespace
}  // namespace cw::test
