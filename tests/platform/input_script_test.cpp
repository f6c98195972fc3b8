/*
 * Checks the text form of recorded input in both directions: frames to script text, text to
 * frames, and faulty text to an error with its line. The round trips write a list of frames, parse
 * the text and compare the result with CanonicalInputFrame of the originals, since a script does
 * not carry every detail of a frame. Other tests pin the exact text the writer gives, what a
 * hand-written script means, the errors for bad scripts and files, and the key names that scripts
 * are made of. Pointer position carries over from line to line, while keys, buttons and axes hold
 * for their own line, so many expected values depend on the lines before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/input_axes.hpp"
#include "platform/input_script.hpp"
#include "platform/key_names.hpp"
#include "platform/scripted_input.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Used for failure messages alone. Keys are printed by name, and the order of touches is kept
// because it is part of what is compared.
std::string describe(const InputFrame& f) {
  std::ostringstream out;
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    if (f.keys.test(k)) out << KeyName(static_cast<Key>(k)) << ' ';
  }
  out << "mouse " << f.mouseButtons.to_string() << " @" << f.mousePosition.x << ',' << f.mousePosition.y
      << (f.pointerLocked ? " locked" : "");
  for (const auto& b : f.buttons) out << " [" << b << ']';
  for (const auto& [name, value] : f.axes) out << " {" << name << '=' << value << '}';
  for (const auto& t : f.touches) out << " touch" << t.id << '@' << t.position.x << ',' << t.position.y;
  return out.str();
}

// ASSERT_EQ returns from the function it stands in, which is why this one returns void; it also
// keeps the loop from indexing past a shorter list.
void expectSameFrames(const std::vector<InputFrame>& actual, const std::vector<InputFrame>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "frame " << i << "\n  got      " << describe(actual[i]) << "\n  expected "
                                      << describe(expected[i]);
  }
}

// Brings expected frames to the form a script can hold, for example without the zero and NaN axes
// or the second finger with the same id in the cases below.
std::vector<InputFrame> canonical(std::vector<InputFrame> frames) {
  for (InputFrame& f : frames) f = CanonicalInputFrame(f);
  return frames;
}

InputFrame at(glm::vec2 mouse) { return InputFrame{}.SetMousePosition(mouse); }

// One row of the round trip; name also becomes the test's name, with characters other than letters
// and digits replaced.
struct RoundTripCase {
  const char* name;
  std::vector<InputFrame> frames;
};

// The names of buttons and axes are chosen to clash with the script's own words, such as x30,
// locked and touch0, so they come back whole only if the writer quotes them and the reader
// respects the quotes. Quotes, backslashes, tabs, line breaks and an empty name test the escapes.
// The pointer and finger rows test state that spans frames: a position that stays needs no word, a
// return to the origin does, and a finger that is missing from the next frame has been lifted.
std::vector<RoundTripCase> roundTripCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With each key and mouse button set, a key whose name the reader does not know would fail the
  // round trip.
  InputFrame everyKey;
  everyKey.keys.set();
  everyKey.mouseButtons.set();
  everyKey.pointerLocked = true;
  return {
      {"no frames", {}},
      {"one empty frame", {InputFrame{}}},
      {"several keys, mouse buttons and the lock", {InputFrame{}.Hold(Key::W).Hold(Key::LeftShift).Hold(Key::Alpha0).HoldMouseButton(0).HoldMouseButton(4), everyKey}},
      {"alike frames become one run, broken runs stay apart",
       {InputFrame{}.Hold(Key::W), InputFrame{}.Hold(Key::W), InputFrame{}.Hold(Key::W), InputFrame{}, InputFrame{},
        InputFrame{}.Hold(Key::W), InputFrame{}, InputFrame{}.Hold(Key::Space)}},
      {"named buttons that look like other words",
       {InputFrame{}.HoldButton("Jump").HoldButton("W").HoldButton("x30").HoldButton("Mouse0").HoldButton("locked")
            .HoldButton("touch0:up").HoldButton("mouse@1,2").HoldButton("Save As").HoldButton("# not a comment")
            .HoldButton("say \"hi\" \\ bye").HoldButton("tab\there\nnewline").HoldButton("Sprünge").HoldButton("")}},
      {"axes: signs, precision, quoted names, zero left out",
       {InputFrame{}.SetAxis("Horizontal", 0.1f).SetAxis("Vertical", -1.0f).SetAxis("Mouse X", 1.0f / 3.0f)
            .SetAxis("Mouse ScrollWheel", 1e-7f).SetAxis("Axis Y", -3.4e38f).SetAxis("Stick=1", 2.0f)
            .SetAxis("W", 1.0f).SetAxis("x3", 1.0f).SetAxis("touch0", 1.0f).SetAxis("locked", 1.0f)
            .SetAxis("Mouse Y", 0.0f).SetAxis("Broken", nan),
        InputFrame{}.SetAxis("Mouse X", -0.0f)}},
      {"the pointer stays put, moves, and comes back to the origin",
       {at({640, 360}), at({640, 360}).HoldMouseButton(0), at({640, 360}), at({-2.5f, 1e6f}), at({0, 0}), InputFrame{}}},
      {"fingers go down, move, stay, lift, in the order given",
       {InputFrame{}.Touch(3, {10, 20}), InputFrame{}.Touch(3, {12, 20}).Touch(1, {500, 60}),
        InputFrame{}.Touch(3, {12, 20}).Touch(1, {500, 60}), InputFrame{}.Touch(1, {501, 61}), InputFrame{},
        InputFrame{}.Touch(3, {7, 7}), InputFrame{}.Touch(-1, {0.5f, 0.25f})}},
      {"two fingers with one id keep the first", {InputFrame{}.Touch(0, {1, 1}).Touch(0, {2, 2}), InputFrame{}}},
      {"everything at once, held",
       {InputFrame{}.Hold(Key::D).HoldButton("Dush").SetAxis("Mouse X", 2.5f).SetMousePosition({10, 10}).Touch(0, {5, 5}),
        InputFrame{}.Hold(Key::D).HoldButton("Dush").SetAxis("Mouse X", 2.5f).SetMousePosition({10, 10}).Touch(0, {5, 5})}},
  };
}

class InputScriptRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(InputScriptRoundTrip, WrittenScriptReadsBackAsTheSameFrames) {
  const std::vector<InputFrame>& frames = GetParam().frames;
  const std::string text = WriteInputScript(InputScript::FromFrames(frames));
  // A failing case prints the script itself, not just the frames that differ.
  SCOPED_TRACE(text);
  const InputScriptResult read = ParseInputScript(text);
  ASSERT_TRUE(read.ok()) << read.error;
  expectSameFrames(read.script.Frames(), canonical(frames));
  // Writing what was read gives the same text, so the writer's choice of runs and quotes does not
  // drift when a script is saved again.
  EXPECT_EQ(WriteInputScript(read.script), text);

  // What the game is handed: the played script against the frames played directly.
  const ScriptedInput direct(frames);
  // Play() may add to a frame what keys imply, so both sides go through ScriptedInput before they
  // are compared.
  const ScriptedInput played = read.script.Play();
  for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
    EXPECT_EQ(CanonicalInputFrame(played.FrameAt(i)), CanonicalInputFrame(direct.FrameAt(i))) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, InputScriptRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest takes letters, digits and underscores in these names, and
                           // they must differ from each other. The cast is needed because isalnum
                           // is undefined for negative values, which a plain char can hold.
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(InputScriptTest, WriterTextIsShortAndReadable) {
  const std::vector<InputFrame> frames = {
      InputFrame{}, InputFrame{}, InputFrame{}.Hold(Key::W), InputFrame{}.Hold(Key::W).HoldButton("Jump").SetAxis("Mouse X", 0.5f),
      at({640, 360}).HoldMouseButton(0), at({640, 360}), at({640, 360}).Touch(0, {10, 20}), at({640, 360}),
  };
  // Two alike frames at the start share the line x2. The pointer is written once, where it moves
  // to 640,360, so the next frame, which has nothing but that position, is an empty line. The
  // finger's last line is an up, written for the frame in which it is no longer there.
  EXPECT_EQ(WriteInputScript(InputScript::FromFrames(frames)),
            "cubeworth-input 1\n"
            "x2\n"
            "W\n"
            "W \"Jump\" \"Mouse X\"=0.5\n"
            "Mouse0 mouse@640,360\n"
            "\n"
            "touch0:down@10,20\n"
            "touch0:up\n");
}

TEST(InputScriptTest, HandWrittenScriptReadsAsItSays) {
  // The text mixes what editors leave behind: a byte order mark, both kinds of line ending and no
  // line break at the end. An empty line or one of blanks is a frame with nothing held, whereas a
  // line with just a comment is none.
  const std::string text =
      "\xEF\xBB\xBF"
      "cubeworth-input 1   # made by hand\r\n"
      "# comment lines are no frames\r\n"
      "\r\n"
      "W LeftShift x3    # three frames\r\n"
      "  \t\r\n"
      "mouse@100,+50 Mouse0 \"Jump\" Horizontal=0.5 \"Mouse X\"=-2 locked\n"
      "touch2:down@1.5,2e1 x2\n"
      "touch2:move@3,4 Horizontal=0\n"
      "touch2:up";
  const InputScriptResult read = ParseInputScript(text);
  ASSERT_TRUE(read.ok()) << read.error;
  // The sign in +50 is accepted, and the position then stays for the touch lines, which do not
  // mention the mouse. The lock does not stay: it is absent from the frames that follow.
  const InputFrame click = at({100, 50}).HoldMouseButton(0).HoldButton("Jump").SetAxis("Horizontal", 0.5f).SetAxis("Mouse X", -2.0f);
  InputFrame locked = click;
  locked.pointerLocked = true;
  const std::vector<InputFrame> expected = {
      InputFrame{},
      InputFrame{}.Hold(Key::W).Hold(Key::LeftShift),
      InputFrame{}.Hold(Key::W).Hold(Key::LeftShift),
      InputFrame{}.Hold(Key::W).Hold(Key::LeftShift),
      InputFrame{},
      locked,
      at({100, 50}).Touch(2, {1.5f, 20}),
      at({100, 50}).Touch(2, {1.5f, 20}),
      at({100, 50}).Touch(2, {3, 4}),
      at({100, 50}),
  };
  // Ten frames: one empty, three from x3, one of blanks, the click, two from x2, the move and the
  // lift. 2e1 reads as 20, and Horizontal=0 gives the same frame as no axis at all.
  expectSameFrames(read.script.Frames(), expected);
  // Past the end nothing is held and the pointer stays where it was.
  EXPECT_EQ(read.script.FrameAt(read.script.frameCount()), at({100, 50}));
  // Before the first frame there is no position to keep, so the frame is blank.
  EXPECT_EQ(read.script.FrameAt(-1), InputFrame{});
}

TEST(InputScriptTest, PlayedScriptDerivesTheKeyAxesAndControlKeys) {
  const InputScriptResult read = ParseInputScript("cubeworth-input 1\nW Space x2\n");
  ASSERT_TRUE(read.ok()) << read.error;
  // Frame 1 is the second of the x2 run. The script names just W and Space; the Vertical axis and
  // the "Jump" button are added by Play().
  const InputFrame frame = read.script.Play().FrameAt(1);
  EXPECT_EQ(frame.axis(AxisNames::Vertical), 1.0f);
  EXPECT_TRUE(frame.buttons.count("Jump"));
  // Frame 2 lies past the end, where W is no longer held and the axis falls back to zero.
  EXPECT_EQ(read.script.Play().FrameAt(2).axis(AxisNames::Vertical), 0.0f);
}

// A script that must be refused, the line to be named, counted from 1, and a part of the message
// that must appear.
struct ErrorCase {
  std::string text;
  int line;
  std::string message;
};

// Scripts have no word for a tap; held through its frame, it plays back as the same press.
TEST(InputScriptTest, ATapIsWrittenAsHeldThroughItsFrame) {
  // The tap touches a key, a mouse button, a named button and a finger, so each kind is seen to
  // come back as held. The empty frame after it provides the let-go.
  const InputScript script =
      InputScript::FromFrames({InputFrame{}.Tap(Key::V).TapMouseButton(0).TapButton("Jump").TapTouch(2, {50, 60}), InputFrame{}});
  const InputScriptResult read = ParseInputScript(WriteInputScript(script));
  ASSERT_TRUE(read) << read.error;
  const std::vector<InputFrame> expected = {
      InputFrame{}.Hold(Key::V).HoldMouseButton(0).HoldButton("Jump").Touch(2, {50, 60}), InputFrame{}};
  EXPECT_EQ(read.script.Frames(), expected);
}

TEST(InputScriptTest, BadScriptsNameTheLineAndTheFault) {
  const std::string h = "cubeworth-input 1\n";
  // One such run is within the limit, but two of them exceed it, so the fault is found on the line
  // of the second run and not on the first. With a limit of 10 this would be x6: 6 and 1 and 6
  // make 13.
  const std::string half = "x" + std::to_string(MAX_INPUT_SCRIPT_FRAMES / 2 + 1) + "\n";
  // Where a script contains a zero byte that matters, the string is built with an explicit length,
  // as a literal would otherwise end there. The touch rows follow a finger's states: down needs it
  // up, move and up need it down, and a finger that is down must be mentioned on the next line. A
  // finger put down on a line with x5 stays down through the run, so the line after it must still
  // move or lift it.
  const std::vector<ErrorCase> cases = {
      {"", 1, "empty"},
      {"hello\nW\n", 1, "not an input script"},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 1, "not an input script"},
      {"# a comment first\n" + h, 1, "not an input script"},
      {"cubeworth-input 2\nW\n", 1, "version '2'; this game reads version 1"},
      {"cubeworth-input one\n", 1, "version 'one'"},
      {h + "W\nSpcae x3\n", 3, "unknown key 'Spcae'"},
      {h + "w\n", 2, "unknown key 'w'"},
      {h + "Jump\n", 2, "named buttons are quoted"},
      {h + std::string("W\0S\n", 4), 2, "unknown key 'W\\x00S'"},
      {h + "Horizontal=fast\n", 2, "'fast' is no number (axis Horizontal)"},
      {h + "Horizontal=nan\n", 2, "no number"},
      {h + "\"Mouse X\"=inf\n", 2, "no number (axis \"Mouse X\")"},
      {h + "Horizontal=\n", 2, "no number"},
      {h + "Horizontal=1 Horizontal=0\n", 2, "set twice"},
      {h + "Stick-X=1\n", 2, "needs quotes"},
      {h + "\"Jump\n", 2, "not closed"},
      {h + "\"Jump\"W\n", 2, "text right after the quoted name"},
      {h + "\"a\\qb\"\n", 2, "unknown escape"},
      {h + "\"a\tb\"\n", 2, "control character"},
      {h + "\"" + std::string(MAX_INPUT_NAME + 1, 'n') + "\"\n", 2, "longer than"},
      {h + "W x0\n", 2, "less than x1"},
      {h + "x99999999999999999999999\n", 2, "longer than any script"},
      {h + "W x2 x3\n", 2, "two repeat counts"},
      {h + half + "W\n" + half, 4, "longer than " + std::to_string(MAX_INPUT_SCRIPT_FRAMES) + " frames"},
      {h + std::string(MAX_INPUT_SCRIPT_LINE + 1, ' ') + "\n", 2, "longer than"},
      {h + "mouse@1\n", 2, "no pointer position"},
      {h + "mouse@1,2 mouse@3,4\n", 2, "placed twice"},
      {h + "touch0:move@1,2\n", 2, "touch 0 is not down: put it down with touch0:down@X,Y"},
      {h + "touch0:down@1,2\ntouch0:down@1,2\n", 3, "touch 0 is already down"},
      {h + "touch0:down@1,2\nW\n", 3, "touch 0 is still down from the line before"},
      {h + "touch0:down@1,2 x5\n\n", 3, "still down"},
      {h + "touch7:up\n", 2, "touch 7 is not down, so it cannot be lifted"},
      {h + "touch0:down@1,2 touch0:down@3,4\n", 2, "appears twice"},
      {h + "touch0:tap@1,2\n", 2, "is no touch"},
      {h + "touch0:down@1\n", 2, "is no touch"},
      {h + "touch0:down@1,2\ntouch0:up@1,2\n", 3, "is no touch"},
      {h + "touch99999999999:down@1,2\n", 2, "is no touch"},
  };
  for (const ErrorCase& c : cases) {
    // Cut to 80 characters because some cases are as long as the limits they exceed.
    SCOPED_TRACE(c.text.substr(0, 80));
    const InputScriptResult read = ParseInputScript(c.text);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.line, c.line);
    // rfind with position 0 can match at the start alone, so this asks whether the error begins
    // with the line's number.
    EXPECT_EQ(read.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << read.error;
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
  }
}

TEST(InputScriptTest, ReadingAFileNamesTheFileInEveryError) {
  test::TempDir dir;
  // Binary mode writes the text byte for byte and returns the path, ready for ReadInputScript.
  const auto write = [&dir](const char* name, const std::string& text) {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
    return dir.path() / name;
  };
  const auto good = write("good.txt", "cubeworth-input 1\nW x60\n");
  const auto bad = write("bad.txt", "cubeworth-input 1\nW\nQQ\n");
  const auto huge = write("huge.txt", "cubeworth-input 1\n");
  // One byte more than allowed is enough; the valid header shows that the size, not the content,
  // is what gets refused.
  std::filesystem::resize_file(huge, MAX_INPUT_SCRIPT_BYTES + 1);  // sparse: no disk used

  const InputScriptResult read = ReadInputScript(good);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.script.frameCount(), 60);

  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {bad, bad.string() + ": line 3: unknown key 'QQ'"},
      {dir.path() / "missing.txt", "cannot read " + (dir.path() / "missing.txt").string()},
      {dir.path(), dir.path().string() + " is a folder"},
      {huge, huge.string() + " is larger than 64 MiB"},
  };
  for (const auto& [file, message] : cases) {
    const InputScriptResult failed = ReadInputScript(file);
    EXPECT_FALSE(failed.ok());
    // Only the beginning is compared, which leaves room for further detail after it, such as a
    // reason from the system.
    EXPECT_EQ(failed.error.rfind(message, 0), 0u) << failed.error;
  }
}

// The example people copy from must stay a script the game reads, with the frames it promises.
TEST(InputScriptTest, DocumentedExampleReads) {
  const char* source = std::getenv("CUBEWORTH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "CUBEWORTH_SOURCE_DIR is not set";
  std::ifstream doc(std::filesystem::path(source) / "docs" / "input_scripts.md");
  std::string text;
  bool inExample = false;
  // The order of the three checks keeps both fences out of the text: the closing one ends the loop
  // before it is copied, and the opening one sets the flag after the copying step. If the document
  // cannot be opened, text stays empty and the parse below fails.
  for (std::string line; std::getline(doc, line);) {
    if (inExample && line == "```") break;
    if (inExample) text += line + "\n";
    if (line == "```text") inExample = true;
  }
  const InputScriptResult read = ParseInputScript(text);
  ASSERT_TRUE(read.ok()) << read.error << "\n" << text;
  // One term for each stretch of the example, 175 frames in all; a change to the example has to
  // change this sum too.
  EXPECT_EQ(read.script.frameCount(), 30 + 60 + 3 + 20 + 1 + 1 + 60);
}

TEST(KeyNamesTest, NamesFollowTheKeyList) {
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    // This catches missing and duplicate names, but not a list shifted against the enum, since
    // both directions would shift alike.
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  // Fixed pairs spread over the enum, where a shifted list would show.
  const std::vector<std::pair<Key, std::string_view>> spots = {
      {Key::A, "A"}, {Key::Alpha0, "Alpha0"}, {Key::F12, "F12"}, {Key::Space, "Space"}, {Key::LeftShift, "LeftShift"},
      {Key::RightAlt, "RightAlt"}, {Key::UpArrow, "UpArrow"}, {Key::RightArrow, "RightArrow"}};
  for (const auto& [key, name] : spots) EXPECT_EQ(KeyName(key), name);
  // Count is the number of keys and not a key, so it has no name, and an empty name must not find
  // it in return.
  EXPECT_EQ(KeyName(Key::Count), "");
  // Names are matched with their case.
  EXPECT_FALSE(KeyFromName("space"));
  EXPECT_FALSE(KeyFromName(""));
}

}  // namespace
}  // namespace cw
