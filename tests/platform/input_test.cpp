/*
 * Feeds hand-built frames to Input and checks what a game reads from them: held, down and up for
 * keys, named buttons and mouse buttons, and axis values. Input derives down and up by comparing a
 * frame with the one before, so the tests call BeginFrame once per frame, in order, on a single
 * Input. The later tests cover the step before that, where ApplyKeyAxes turns keys into axes and
 * ScriptedInput supplies frames by number.
 */
#include <gtest/gtest.h>

#include "platform/input.hpp"
#include "platform/input_axes.hpp"
#include "platform/scripted_input.hpp"

namespace cw {
namespace {

TEST(InputTest, DownAndUpAreEdgesBetweenFrames) {
  const std::vector<InputFrame> frames = {
      InputFrame{}.Hold(Key::Space).HoldButton("Jump").HoldMouseButton(0),
      InputFrame{}.Hold(Key::Space).HoldButton("Jump").HoldMouseButton(0),
      InputFrame{},
  };
  struct Seen {
    bool held, down, up;
  };
  // Held, down and up for each frame: the press is a down once, staying held is neither edge, and
  // the up comes in the first frame without it.
  const std::vector<Seen> expected = {{true, true, false}, {true, false, false}, {false, false, true}};

  Input input;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    input.BeginFrame(frames[i]);
    const Seen& e = expected[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(input.GetKey(Key::Space), e.held);
    EXPECT_EQ(input.GetKeyDown(Key::Space), e.down);
    EXPECT_EQ(input.GetKeyUp(Key::Space), e.up);
    EXPECT_EQ(input.GetButton("Jump"), e.held);
    EXPECT_EQ(input.GetButtonDown("Jump"), e.down);
    EXPECT_EQ(input.GetButtonUp("Jump"), e.up);
    EXPECT_EQ(input.GetMouseButton(0), e.held);
    EXPECT_EQ(input.GetMouseButtonDown(0), e.down);
    EXPECT_EQ(input.GetMouseButtonUp(0), e.up);
  }
}

// A press let go within its frame is a down in that frame and an up in the next; a press
// held on is one down, and one made again after a let-go within a frame is another.
TEST(InputTest, PressesWithinAFrameCountAsDownThenUp) {
  const auto tap = [] { return InputFrame{}.Tap(Key::V).TapMouseButton(0).TapButton("Jump"); };
  const auto hold = [] { return InputFrame{}.Hold(Key::V).HoldMouseButton(0).HoldButton("Jump"); };
  struct Case {
    InputFrame frame;
    bool held, down, up;
  };
  // The second tap directly follows the first, so that frame reports the up of the old press and
  // the down of the new one together. The frame built in place is held and also pressed anew,
  // after two held frames: it gives a second down but no up, because the button is still held when
  // the frame ends.
  const std::vector<Case> cases = {
      {tap(), false, true, false},  {tap(), false, true, true},   {{}, false, false, true},
      {{}, false, false, false},    {hold(), true, true, false},  {hold(), true, false, false},
      {[&] {
         InputFrame again = hold();
         // Copying the pressed sets from a tap adds a new press to a frame that is held
         // throughout, which Hold alone does not express here.
         again.pressedKeys = tap().pressedKeys;
         again.pressedMouseButtons = tap().pressedMouseButtons;
         again.pressedButtons = tap().pressedButtons;
         return again;
       }(),
       true, true, false},
      {{}, false, false, true},
  };

  Input input;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    input.BeginFrame(cases[i].frame);
    const Case& e = cases[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(input.GetKey(Key::V), e.held);
    EXPECT_EQ(input.GetKeyDown(Key::V), e.down);
    EXPECT_EQ(input.GetKeyUp(Key::V), e.up);
    EXPECT_EQ(input.GetMouseButton(0), e.held);
    EXPECT_EQ(input.GetMouseButtonDown(0), e.down);
    EXPECT_EQ(input.GetMouseButtonUp(0), e.up);
    EXPECT_EQ(input.GetButton("Jump"), e.held);
    EXPECT_EQ(input.GetButtonDown("Jump"), e.down);
    EXPECT_EQ(input.GetButtonUp("Jump"), e.up);
  }
}

TEST(InputTest, UnknownNamesAndOutOfRangeValuesReadAsNothing) {
  Input input;
  // 99 and Key::Count lie outside the valid ranges; setting them must be as harmless as asking for
  // them below.
  input.BeginFrame(InputFrame{}.SetAxis("Mouse X", 2.5f).HoldMouseButton(99).Hold(Key::Count));
  EXPECT_EQ(input.GetAxis("Mouse X"), 2.5f);
  EXPECT_EQ(input.GetAxisRaw("Mouse X"), 2.5f);
  EXPECT_EQ(input.GetAxis("Axis X"), 0.0f);
  EXPECT_FALSE(input.GetButton("Save"));
  EXPECT_FALSE(input.GetMouseButton(-1));
  EXPECT_FALSE(input.GetMouseButton(99));
  EXPECT_FALSE(input.GetKey(Key::Count));
}

// The name is used as the test's name, so it must be made of letters and digits and differ from
// the others.
struct AxisCase {
  const char* name;
  InputFrame frame;
  float horizontal;
  float vertical;
};

class KeyAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(KeyAxes, KeysDriveHorizontalAndVertical) {
  InputFrame frame = GetParam().frame;
  // Keys give whole steps: D with the right arrow is 1 and not 2, and A with D is 0. An axis
  // already set stays at 0.4 while no key acts on it, but S turns 0.4 into -1.
  ApplyKeyAxes(frame);
  EXPECT_EQ(frame.axis(AxisNames::Horizontal), GetParam().horizontal);
  EXPECT_EQ(frame.axis(AxisNames::Vertical), GetParam().vertical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyAxes,
    ::testing::Values(AxisCase{"Nothing", InputFrame{}, 0, 0},
                      AxisCase{"Forward", InputFrame{}.Hold(Key::W), 0, 1},
                      AxisCase{"BackAndLeftByArrows", InputFrame{}.Hold(Key::DownArrow).Hold(Key::LeftArrow), -1, -1},
                      AxisCase{"OppositeKeysCancel", InputFrame{}.Hold(Key::A).Hold(Key::D), 0, 0},
                      AxisCase{"LetterAndArrowTogether", InputFrame{}.Hold(Key::D).Hold(Key::RightArrow), 1, 0},
                      AxisCase{"StickWithoutKeysStays", InputFrame{}.SetAxis("Horizontal", 0.4f), 0.4f, 0},
                      AxisCase{"KeyOverridesWeakerStick", InputFrame{}.SetAxis("Vertical", 0.4f).Hold(Key::S), 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedInputTest, PlaysFramesThenNothingAndAppliesKeyAxes) {
  ScriptedInput list({InputFrame{}.Hold(Key::W), InputFrame{}.HoldButton("Jump")});
  EXPECT_EQ(list.FrameAt(0).axis("Vertical"), 1.0f);
  EXPECT_TRUE(list.FrameAt(1).buttons.count("Jump"));
  // Numbers outside the list, past the end or negative, give a frame with nothing held instead of
  // an error.
  EXPECT_TRUE(list.FrameAt(2).buttons.empty());
  EXPECT_FALSE(list.FrameAt(-1).held(Key::W));

  // Frames can also come from a function of the frame number, and the key axes are applied to them
  // as well: 3 is odd, so A is held and Horizontal is -1, while 4 gives an empty frame.
  ScriptedInput byFrame([](int frame) { return frame % 2 ? InputFrame{}.Hold(Key::A) : InputFrame{}; });
  EXPECT_EQ(byFrame.FrameAt(3).axis("Horizontal"), -1.0f);
  EXPECT_EQ(byFrame.FrameAt(4).axis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace cw
