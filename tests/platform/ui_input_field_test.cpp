/*
 * Checks text editing at two levels: a bare TextEdit driven directly, and a built InputField
 * driven by input frames through the engine. The field tests share a fixture whose listeners write
 * changes, submits and ends into one vector, so that both the events and their order can be
 * compared. Typing tests focus the field with a click, step frames of text and keys, then read the
 * text, the caret, the TextEntry state or the quads of the draw list. Focus has to come first,
 * because an unfocused field ignores typing.
 */
#include <gtest/gtest.h>

#include "platform/ui/text_edit.hpp"
#include "platform/ui/text_entry.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/ui_widgets.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

TEST(TextEditTest, TheContentTypeAndTheLimitDecideWhatGoesIn) {
  struct Case {
    const char* what;
    ContentType type;
    int limit;
    std::u32string before;
    std::size_t caret;
    std::u32string typed;
    std::u32string after;
    std::size_t caretAfter;
  };
  // The caret counts code points, not bytes. In the limit case "abc" has room for two more
  // letters, so X and Y go in at gap 1, Z is dropped and the caret ends at 3. Refused characters
  // are skipped one by one without stopping the rest: "x9y1.5" leaves "915".
  const Case cases[] = {
      {"anything in a standard field", ContentType::Standard, 0, U"Привет", 6, U", мир!", U"Привет, мир!", 12},
      {"up to the limit, then nothing", ContentType::Standard, 5, U"abc", 1, U"XYZ", U"aXYbc", 3},
      {"line breaks and tabs of a paste are dropped", ContentType::Standard, 0, U"", 0, U"a\nb\tc\r", U"abc", 3},
      {"a minus only in front", ContentType::IntegerNumber, 0, U"12", 0, U"-", U"-12", 1},
      {"not inside", ContentType::IntegerNumber, 0, U"12", 1, U"-", U"12", 1},
      {"nothing before the minus", ContentType::IntegerNumber, 0, U"-5", 0, U"3", U"-5", 0},
      {"digits only", ContentType::IntegerNumber, 0, U"", 0, U"x9y1.5", U"915", 3},
      {"plain letters and digits", ContentType::Alphanumeric, 0, U"", 0, U"Ник_name 7!", U"name7", 5},
      {"a password takes anything", ContentType::Password, 0, U"", 0, U"пароль 1", U"пароль 1", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextEdit edit;
    // The starting text goes in before the type and the limit are set, so only the Insert below is
    // judged by them.
    edit.Assign(c.before);
    edit.contentType = c.type;
    edit.characterLimit = c.limit;
    edit.SetCaret(c.caret);
    edit.Insert(c.typed);
    // Compared with == inside EXPECT_TRUE, with the UTF-8 form streamed, so a failure prints
    // readable text.
    EXPECT_TRUE(edit.text() == c.after) << EncodeUtf8(edit.text());
    EXPECT_EQ(edit.caret(), c.caretAfter);
  }

  // The return values are under test here: erasing reports false when there is nothing on that
  // side of the caret. Assign leaves the caret behind the last letter, which is why EraseAfter
  // fails and EraseBefore removes the final one.
  TextEdit edit;
  edit.contentType = ContentType::Password;
  EXPECT_FALSE(edit.EraseBefore());
  EXPECT_TRUE(edit.Assign(U"Жук"));
  EXPECT_TRUE(edit.Shown() == U"***");
  EXPECT_FALSE(edit.EraseAfter()) << "the caret is at the end";
  EXPECT_TRUE(edit.EraseBefore());
  EXPECT_TRUE(edit.text() == U"Жу");
  // One code point for each UTF-8 length, from one byte to four, so the round trip passes through
  // all the encoding's branches and the total is 10 bytes.
  const std::u32string mixed = U"aЖ€😀";
  EXPECT_TRUE(DecodeUtf8(EncodeUtf8(mixed)) == mixed);
  EXPECT_EQ(EncodeUtf8(mixed).size(), 1u + 2u + 3u + 4u);
}

// A field at (100, 100) of 300 x 50 whose text area, inset by 8, spans x 108..392.
class InputFieldTest : public UiTest {
 protected:
  // The listeners go in before any input, so the vector holds everything the field reports from
  // the start. The font is asserted because the caret and glyph checks measure with it.
  void SetUp() override {
    root = canvas();
    field = BuildInputField(engine, root, {100, 100}, {300, 50});
    field->onValueChanged.push_back([this](const std::string& t) { heard.push_back("change " + t); });
    field->onEndEdit.push_back([this](const std::string& t) { heard.push_back("end " + t); });
    field->onSubmit.push_back([this](const std::string& t) { heard.push_back("submit " + t); });
    ASSERT_NE(ui().font(), nullptr);
    step();
  }
  // A click takes two frames: one with the button held, then an empty one in which it counts as
  // released.
  void click(glm::vec2 at) {
    step(mouseAt(at));
    step();
  }
  // Clicks the middle of the field and forgets earlier events, so a test lists only what follows.
  // A failed assertion leaves just this helper, not the calling test.
  void focus() {
    click({250, 125});
    ASSERT_TRUE(field->isFocused());
    heard.clear();
  }
  // Returns a pointer into the draw list, or null while no caret is drawn. Read it before building
  // another list, and ask again after a step.
  const UiQuad* caretQuad() {
    for (const UiQuad& q : ui().BuildDrawList().quads) {
      if (q.source == field->caret()) return &q;
    }
    return nullptr;
  }
  std::vector<const UiQuad*> quadsOf(const Graphic* g) {
    std::vector<const UiQuad*> found;
    for (const UiQuad& q : ui().BuildDrawList().quads) {
      if (q.source == g) found.push_back(&q);
    }
    return found;
  }
  UiRect area() { return ScreenRectOf(*field->textComponent->gameObject()->parent(), ui().screenSize()); }

  GameObject* root = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> heard;
};

TEST_F(InputFieldTest, AClickFocusesAndAsksForTypingAndAPressElsewhereEndsIt) {
  EXPECT_FALSE(TextEntryOf(engine).active);
  step(InputFrame{}.Type("lost"));
  EXPECT_EQ(field->text(), "") << "no typing before the field is focused";

  click({250, 125});
  EXPECT_TRUE(field->isFocused());
  // Held by reference, so the checks further down see the entry's later state without fetching it
  // again.
  const TextEntry& entry = TextEntryOf(engine);
  EXPECT_TRUE(entry.active);
  EXPECT_EQ(entry.owner, field);
  EXPECT_EQ(entry.area.min, glm::vec2(100, 100));
  EXPECT_EQ(entry.area.max, glm::vec2(400, 150));

  step(InputFrame{}.Type("Ab"));
  // The press alone ends the editing; the finger is not lifted first. Both letters of the earlier
  // frame arrived as one change, and leaving this way reports an end but no submit.
  step(touchAt(2, {700, 600}));  // a finger anywhere else
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(entry.active);
  EXPECT_EQ(heard, (std::vector<std::string>{"change Ab", "end Ab"}));
  step(InputFrame{}.Type("more"));
  EXPECT_EQ(field->text(), "Ab");

  // A second field takes the focus on its click; the first one's leaving does not end its typing.
  InputField* other = BuildInputField(engine, root, {100, 300}, {300, 50});
  click({250, 125});
  click({250, 325});
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(other->isFocused());
  EXPECT_TRUE(entry.active);
  EXPECT_EQ(entry.owner, other);
}

TEST_F(InputFieldTest, TypingAndTheEditingKeysWorkByCodePointInTheOrderTyped) {
  using F = InputFrame;
  struct Case {
    const char* what;
    std::vector<InputFrame> frames;
    std::string text;
    int caret;
    int limit = 0;
    bool readOnly = false;
  };
  // Traces: "abc", Left twice and Delete remove the b; Home and x give "xac"; End and ! give
  // "xac!" with the caret at 4. In the paste the line break uses up no room, so c, d, e and f
  // reach the limit of 6 and the rest is dropped.
  const std::vector<Case> cases = {
      {"Cyrillic, one Backspace", {F{}.Type("Жук"), F{}.PressKey(Key::Backspace)}, "Жу", 2},
      {"text and keys of one frame keep their order", {F{}.Type("ab").PressKey(Key::Backspace).Type("c")}, "ac", 2},
      {"a held Backspace repeats", {F{}.Type("abcdef"), F{}.PressKey(Key::Backspace).PressKey(Key::Backspace).PressKey(Key::Backspace)}, "abc", 3},
      {"Left, Delete, Home, End",
       {F{}.Type("abc").PressKey(Key::LeftArrow).PressKey(Key::LeftArrow).PressKey(Key::Delete),
        F{}.PressKey(Key::Home).Type("x"), F{}.PressKey(Key::End).Type("!")},
       "xac!", 4},
      {"nothing to delete at either end", {F{}.Type("ab").PressKey(Key::Delete).PressKey(Key::RightArrow), F{}.PressKey(Key::Home).PressKey(Key::Backspace).PressKey(Key::LeftArrow)}, "ab", 0},
      {"a paste with a line break, past the limit", {F{}.Type("ab"), F{}.Type("cd\nefgh")}, "abcdef", 6, 6},
      {"read only: the caret moves, the text stays", {F{}.Type("ab").PressKey(Key::Home).PressKey(Key::Delete)}, "", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field->SetText("");
    field->characterLimit = c.limit;
    field->readOnly = c.readOnly;
    focus();
    for (const InputFrame& frame : c.frames) step(frame);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->caretPosition(), c.caret);
    // Pressing outside drops the focus, so the next case starts with a new click.
    click({700, 600});
  }
}

TEST_F(InputFieldTest, EnterSubmitsAndEndsEscapeOnlyEnds) {
  focus();
  // The events of a frame are handled in order: by the time "after" arrives, Return has already
  // ended the editing, so it is lost. Submit is reported before end.
  step(InputFrame{}.Type("Вася").PressKey(Key::Return).Type("after"));
  EXPECT_EQ(heard, (std::vector<std::string>{"change Вася", "submit Вася", "end Вася"}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(TextEntryOf(engine).active);

  focus();
  // Escape keeps the text as it is and reports no submit.
  step(InputFrame{}.PressKey(Key::Escape));
  EXPECT_EQ(heard, (std::vector<std::string>{"end Вася"}));
  EXPECT_EQ(field->text(), "Вася");
}

TEST_F(InputFieldTest, SetTextKeepsToTheRulesAndOnlyItTellsTheListeners) {
  field->contentType = ContentType::IntegerNumber;
  // The refused "a" does not count as a character in front, so the minus is still first and "-12"
  // remains.
  field->SetText("a-12b");
  EXPECT_EQ(field->text(), "-12");
  // Setting the same text again is no change, so the listeners hear one event in total.
  field->SetText("-12");
  field->SetTextWithoutNotify("7");
  EXPECT_EQ(field->text(), "7");
  EXPECT_EQ(heard, (std::vector<std::string>{"change -12"}));
}

TEST_F(InputFieldTest, APasswordDrawsAsterisksAndThePlaceholderShowsOnlyWhileEmpty) {
  field->contentType = ContentType::Password;
  EXPECT_FALSE(quadsOf(field->placeholder).empty());
  focus();
  step(InputFrame{}.Type("секрет"));
  // The label holds the asterisks, one for each letter, while the field itself keeps the real
  // text.
  EXPECT_EQ(field->textComponent->text, "******");
  EXPECT_EQ(quadsOf(field->textComponent).size(), 6u);
  EXPECT_TRUE(quadsOf(field->placeholder).empty());
  EXPECT_EQ(field->text(), "секрет");
}

TEST_F(InputFieldTest, TheCaretBlinksInItsGapAndALongTextSlidesToKeepItInView) {
  EXPECT_EQ(caretQuad(), nullptr) << "no caret without focus";
  focus();
  step(InputFrame{}.Type("abc"));
  // Offsets of the gaps between letters, from the left of the text: three letters give four stops,
  // and stops[3] lies behind the c.
  const std::vector<float> stops = CaretStops(*ui().font(), U"abc", field->textComponent->fontSize);
  const UiQuad* lit = caretQuad();
  ASSERT_NE(lit, nullptr);
  EXPECT_NEAR(lit->position[0].x, area().min.x + stops[3], 1e-3f);
  EXPECT_NEAR((lit->position[0].y + lit->position[1].y) / 2, area().center().y, 1e-3f) << "centred on the line";
  engine.Step(0.6f);  // past half a blink
  EXPECT_EQ(caretQuad(), nullptr);
  step(InputFrame{}.PressKey(Key::LeftArrow));  // moving it lights it again
  ASSERT_NE(caretQuad(), nullptr);
  EXPECT_NEAR(caretQuad()->position[0].x, area().min.x + stops[2], 1e-3f);

  // End comes first because the caret stands before the c; the W's then follow "abc", making 63
  // letters, far more than the area can hold.
  step(InputFrame{}.PressKey(Key::End).Type(std::string(60, 'W')));
  const UiRect box = area();
  ASSERT_NE(caretQuad(), nullptr);
  EXPECT_LE(caretQuad()->position[2].x, box.max.x + 1e-3f);
  EXPECT_GT(caretQuad()->position[0].x, box.max.x - 10.0f) << "at the right edge";
  const std::vector<const UiQuad*> glyphs = quadsOf(field->textComponent);
  ASSERT_FALSE(glyphs.empty());
  EXPECT_LT(glyphs.size(), 63u) << "letters slid out on the left are not drawn";
  // Letters partly outside are cut by the clip rectangle, which must be the text area and not the
  // whole field.
  for (const UiQuad* q : glyphs) {
    ASSERT_TRUE(q->clip.has_value());
    EXPECT_EQ(q->clip->min, box.min);
    EXPECT_EQ(q->clip->max, box.max);
  }
  step(InputFrame{}.PressKey(Key::Home));
  EXPECT_NEAR(caretQuad()->position[0].x, box.min.x, 1e-3f);
  EXPECT_NEAR(quadsOf(field->textComponent).front()->position[0].x, box.min.x + 1, 2.0f) << "the start in view again";
}

TEST_F(InputFieldTest, AClickPutsTheCaretInTheNearestGap) {
  field->SetText("abcdef");
  const std::vector<float> stops = CaretStops(*ui().font(), U"abcdef", field->textComponent->fontSize);
  step();
  // One unit right of gap 3 is still nearest to 3. The second click lies one unit past the middle
  // of the letter between gaps 4 and 5, so it rounds up to 5.
  click({area().min.x + stops[3] + 1, 125});
  EXPECT_EQ(field->caretPosition(), 3);
  click({area().min.x + (stops[4] + stops[5]) / 2 + 1, 125});
  EXPECT_EQ(field->caretPosition(), 5);
}

}  // namespace
}  // namespace cw::test
