/*
 * Tests typing and the widgets with real SDL events and real frames. The first test drives the
 * event pump alone and checks the order of what it hands over; the others build widgets over a
 * backdrop of known colour, step the runner and look at the widgets' state, the draw list and a
 * saved screenshot. Layout is written in 1280 x 720 reference points, while the window, the draw
 * list and the screenshot use half of that, so the halving must happen exactly once.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_entry.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/temp_dir.hpp"
#include "support/ui_widgets.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

// A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// Only the scancode is filled in and the key symbol stays zero, so these tests cover code that
// reads scancodes.
SDL_Event keyDown(SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = code;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat;
  return event;
}

SDL_Event textInput(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL keeps the text in a fixed array inside the event, so longer text would be cut to fit.
  std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
  return event;
}

TEST(TypingPumpTest, TextKeyRepeatsThePasteAndTheWheelArriveInTheFrameInOrder) {
  auto window = testing::OpenTestWindow(testing::TestWindowOptions(160, 120));
  ASSERT_NE(window, nullptr) << "no window: run the window tests under xvfb-run";
  SdlEventPump pump(*window);
  SDL_StartTextInput();
  ASSERT_EQ(SDL_SetClipboardText("вставка"), 0) << SDL_GetError();
  // Empties the queue of whatever opening the window left there, so the next poll holds just the
  // events pushed below.
  pump.Poll();

  push(textInput("Жу"));
  push(keyDown(SDL_SCANCODE_BACKSPACE));
  push(keyDown(SDL_SCANCODE_BACKSPACE, KMOD_NONE, 1));
  push(keyDown(SDL_SCANCODE_HOME));
  push(keyDown(SDL_SCANCODE_V, KMOD_LCTRL));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise fields are set. The whole-number x and y stay 0, so the expected scroll can
  // come from nowhere else.
  wheel.wheel.preciseX = 1.0f;
  wheel.wheel.preciseY = -2.0f;
  push(wheel);
  InputFrame frame = pump.Poll();
  // An entry carries either text, with Key::Count in the key's place, or a key with empty text.
  // Ctrl+V gives two: the key first, then the clipboard's text.
  const std::vector<TypedInput> expected = {{"Жу", Key::Count}, {"", Key::Backspace}, {"", Key::Backspace},
                                            {"", Key::Home},    {"", Key::V},        {"вставка", Key::Count}};
  EXPECT_EQ(frame.typing, expected);
  EXPECT_EQ(frame.scrollDelta, glm::vec2(1.0f, -2.0f));
  EXPECT_TRUE(pump.Poll().typing.empty()) << "typing belongs to its frame";

  SDL_StopTextInput();
  push(keyDown(SDL_SCANCODE_V, KMOD_LCTRL));
  frame = pump.Poll();
  EXPECT_EQ(frame.typing, (std::vector<TypedInput>{{"", Key::V}})) << "no field listens: the clipboard is left alone";
}

class WidgetsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = WindowRunner::Create(engine, testing::TestWindowOptions(640, 360));
    ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
    testing::KeepGraphicsDriverLoaded();
    root = engine.CreateObject("Menu");
    root->AddComponent<Canvas>();
    GameObject* backdrop = test::UiObject(engine, "Backdrop", root);
    // Covers the whole canvas, so a pixel that no widget draws on has exactly this colour.
    backdrop->GetComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<UiImage>()->color = BACKDROP;
  }
  // A pixel of the frame at a point of the 1280 x 720 reference screen: the window is half that.
  glm::ivec4 at(const Image& image, glm::vec2 reference) {
    return testing::PixelAtScreenPoint(image, glm::vec3(reference * 0.5f, 0.0f));
  }
  static glm::ivec4 rgba(glm::vec4 c) { return glm::ivec4(glm::round(c * 255.0f)); }
  // Compares all four channels, alpha included, and allows a difference of 2 in each for rounding.
  static bool near(glm::ivec4 a, glm::ivec4 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::ivec4(2))); }

  static constexpr glm::vec4 BACKDROP{0.16f, 0.2f, 0.3f, 1.0f};
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  std::unique_ptr<WindowRunner> runner;
  GameObject* root = nullptr;
};

TEST_F(WidgetsWindowTest, AFocusedFieldTurnsTextInputOnAndTypedTextReachesIt) {
  InputField* field = test::BuildInputField(engine, root, {100, 100}, {400, 60});
  runner->StepFrame();
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off while no field is focused";

  field->ActivateInputField();
  // SDL's text input is checked only after a step, because the focus change reaches it while a
  // frame runs.
  runner->StepFrame();
  EXPECT_TRUE(SDL_IsTextInputActive());
  EXPECT_FALSE(TextEntryOf(engine).screenKeyboardSupported) << "a desktop has no on-screen keyboard";
  // All three events land in one frame and must be applied in order: six letters, one deleted,
  // then Enter.
  push(textInput("Привет"));
  push(keyDown(SDL_SCANCODE_BACKSPACE));
  push(keyDown(SDL_SCANCODE_RETURN));
  runner->StepFrame();
  EXPECT_EQ(field->text(), "Приве");
  EXPECT_FALSE(field->isFocused()) << "Enter ended the editing";
  runner->StepFrame();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WidgetsWindowTest, AScrollListIsCutAtItsViewportAFieldShowsItsCaretAndAnOpenDropDownIsOnTop) {
  // Scrolled so that rows run past both edges of the viewport (y 120..600).
  test::ScrollList list = test::BuildScrollList(engine, root, {80, 120}, {420, 480}, 30, 60);
  InputField* field = test::BuildInputField(engine, root, {620, 560}, {560, 80});
  // The caret is looked for in the draw list and in the picture, so it must not be blinked out at
  // that moment.
  field->caretBlinkRate = 0;
  field->caretWidth = 3;
  field->SetText("Игрок Cubeworth");
  field->ActivateInputField();
  field->SetCaretPosition(5);
  // A window over which the drop-down's list opens: the list must still be on top.
  GameObject* window = engine.CreateObject("Window", nullptr);
  window->AddComponent<Canvas>()->sortOrder = 10;
  GameObject* panel = test::UiObject(engine, "Panel", window);
  // The panel spans x 600 to 1240 and y 60 to 300. The drop-down is narrower, x 620 to 1180, which
  // leaves a strip of panel uncovered on the right.
  panel->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {600, 60}, {640, 240});
  constexpr glm::vec4 PANEL{0.75f, 0.35f, 0.3f, 1.0f};
  panel->AddComponent<UiImage>()->color = PANEL;
  Dropdown* dropdown = test::BuildDropdown(engine, root, {620, 420}, {560, 60},
                                           {"Лёгкий", "Обычный", "Трудный", "Безумный", "Свой", "Случайный", "Ещё"});
  dropdown->listMaxHeight = 300;
  dropdown->SetValueWithoutNotify(2);
  runner->StepFrame();
  // Rows are 60 high, so 630 / 60 = 10.5 cuts row 10 in half at the top, and (630 + 480) / 60 =
  // 18.5 does the same to row 18 at the bottom.
  list.scroll->MoveContent({0, 630});  // once laid out: rows 10 and 18 cross the edges
  dropdown->Show();
  ASSERT_EQ(runner->Run(2), 2);

  const auto file = std::filesystem::path(::testing::TempDir()) / "cubeworth_ui_widgets.png";
  ASSERT_TRUE(runner->device().Screenshot(file));
  std::printf("screenshot: %s\n", file.string().c_str());
  const auto bytes = FileSystem(file.parent_path()).ReadAll(file);
  ASSERT_TRUE(bytes.has_value());
  const auto decoded = DecodePng(*bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Image& image = *decoded;

  // The rows cut at the viewport are drawn whole into the list; only the scissor stops them.
  const UiDrawList& drawn = UiSystem::Of(engine).BuildDrawList();
  std::vector<std::string> crossing;
  for (const UiQuad& q : drawn.quads) {
    const bool row = q.source == q.source->gameObject()->GetComponent<UiImage>() &&
                     q.source->gameObject()->GetComponent<Button>() && q.clip;
    // Quads are in window pixels, so the viewport's edges become 300 and 60. Row 10 reaches up to
    // 630 * 0.5 = 315 and row 18 down to 90 * 0.5 = 45, so both cross.
    if (row && (q.position[1].y > 600 * 0.5f || q.position[0].y < 120 * 0.5f)) crossing.push_back(q.source->gameObject()->name());
  }
  EXPECT_EQ(crossing, (std::vector<std::string>{"Row 10", "Row 18"})) << "rows run past the viewport in the draw list";
  const glm::ivec4 backdrop = rgba(BACKDROP);
  // The probes lie 4 to 8 reference points from the edges at 600 and 120, far enough to stay on
  // their own side after halving.
  for (float x : {120.0f, 300.0f, 480.0f}) {
    EXPECT_TRUE(near(at(image, {x, 606}), backdrop)) << "above the list at x " << x;
    EXPECT_TRUE(near(at(image, {x, 112}), backdrop)) << "below the list at x " << x;
    EXPECT_FALSE(near(at(image, {x, 596}), backdrop)) << "inside at the top, x " << x;
    EXPECT_FALSE(near(at(image, {x, 124}), backdrop)) << "inside at the bottom, x " << x;
  }

  // The caret is a dark bar in the field's white, inside its text area.
  const UiQuad* caret = nullptr;
  for (const UiQuad& q : drawn.quads) {
    if (q.source == field->caret()) caret = &q;
  }
  ASSERT_NE(caret, nullptr);
  // Corners 0 and 2 are opposite, so their average is the middle. It is already in window pixels;
  // going through at() would halve it again.
  const glm::vec2 caretMiddle = (caret->position[0] + caret->position[2]) * 0.5f;
  const glm::ivec4 caretPixel = testing::PixelAtScreenPoint(image, glm::vec3(caretMiddle, 0.0f));
  EXPECT_LT(caretPixel.r, 100) << "caret at " << caretMiddle.x;
  EXPECT_GT(at(image, {1170, 600}).r, 240) << "the field's white right of its text";

  // The open list covers the window below the drop-down; beside the list the window shows.
  EXPECT_TRUE(dropdown->IsExpanded());
  EXPECT_FALSE(near(at(image, {900, 200}), rgba(PANEL)));
  // x 1220 lies right of the list, which ends at 1180, but still on the panel, which ends at 1240.
  EXPECT_TRUE(near(at(image, {1220, 200}), rgba(PANEL)));
}

}  // namespace
}  // namespace cw::sdl
