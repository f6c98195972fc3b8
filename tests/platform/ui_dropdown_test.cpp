/*
 * Drives a drop-down with simulated clicks and checks its value, caption, open list and
 * notifications. The fixture builds one with three options on a canvas and records each value it
 * announces, so an empty record means a change stayed silent. Clicks are screen positions worked
 * out from the layout, and what is visible is read from the UI's draw list. The tests cover
 * layering, closing, scrolling, opening upward, clipping and changes made in code.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/ui_widgets.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

// A drop-down at (100, 400) of 200 x 40. Its three options open below it as rows of 40 inside
// a padding of 4: option i spans y 356 - 40 i .. 396 - 40 i.
class DropdownTest : public UiTest {
 protected:
  void SetUp() override {
    root = canvas();
    dropdown = BuildDropdown(engine, root, {100, 400}, {200, 40}, {"Easy", "Normal", "Hard"});
    dropdown->onValueChanged.push_back([this](int v) { heard.push_back(v); });
    // Runs a frame with the new control in place before a test clicks on it.
    step();
  }
  // A click takes two frames: one with the mouse at the point and one without input, which ends
  // it. The effects can be checked as soon as this returns.
  void click(glm::vec2 at) {
    step(mouseAt(at));
    step();
  }
  // Quads of the object or of its children: unchosen rows draw only their labels.
  static bool belongsTo(const UiQuad& q, const std::string& name) {
    const GameObject* o = q.source->gameObject();
    return o->name() == name || (o->parent() && o->parent()->name() == name);
  }
  bool drawn(const std::string& name) {
    for (const UiQuad& q : ui().BuildDrawList().quads) {
      if (belongsTo(q, name)) return true;
    }
    return false;
  }

  GameObject* root = nullptr;
  Dropdown* dropdown = nullptr;
  std::vector<int> heard;
};

TEST_F(DropdownTest, AClickOpensTheListOverEverythingAndAnOptionChoosesAndCloses) {
  EXPECT_EQ(dropdown->captionText->text, "Easy");
  // A window drawn over the drop-down's canvas, right where the list opens.
  GameObject* over = box(canvas(100), {50, 250}, {400, 100}, "Window");
  int windowClicks = 0;
  over->AddComponent<Button>()->onClick.push_back([&windowClicks] { ++windowClicks; });

  click({200, 420});
  ASSERT_TRUE(dropdown->IsExpanded());
  const auto& quads = ui().BuildDrawList().quads;
  // -1 stands for not found. Each index ends at the last matching quad, and a later quad draws
  // over an earlier one.
  std::ptrdiff_t window = -1, item = -1;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    if (quads[i].source->gameObject() == over) window = static_cast<std::ptrdiff_t>(i);
    if (belongsTo(quads[i], "Item 2")) item = static_cast<std::ptrdiff_t>(i);
  }
  ASSERT_GE(item, 0);
  EXPECT_GT(item, window) << "the list draws over the window";

  // Option 2 spans y 276..316, so this is its middle. The window covers the point too, and its
  // click count of 0 shows that the list took the click.
  click({200, 296});
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(heard, (std::vector<int>{2}));
  EXPECT_EQ(dropdown->captionText->text, "Hard");
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(engine.Find("Dropdown List"), nullptr);
  EXPECT_EQ(windowClicks, 0);

  click({200, 420});
  click({200, 296});  // the same option again: no change to tell
  EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST_F(DropdownTest, AClickOutsideTheListOnlyClosesIt) {
  int elsewhere = 0;
  box(root, {600, 500}, {100, 100}, "Elsewhere")->AddComponent<Button>()->onClick.push_back([&elsewhere] { ++elsewhere; });
  // The second point is where the list was opened from: clicking there again must close the list
  // and not open it anew.
  for (const glm::vec2 at : {glm::vec2(650, 550), glm::vec2(200, 420)}) {  // another control; the drop-down itself
    SCOPED_TRACE(at.x);
    click({200, 420});
    ASSERT_TRUE(dropdown->IsExpanded());
    click(at);
    EXPECT_FALSE(dropdown->IsExpanded());
  }
  EXPECT_EQ(elsewhere, 0) << "the click that closes the list goes no further";
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(DropdownTest, ALongListScrollsFromTheChosenOptionAndOpensUpwardNearTheBottom) {
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("Level " + std::to_string(i + 1));
  dropdown->ClearOptions();
  dropdown->AddOptions(many);
  // Set silently, so the record is still empty when an option is chosen further down.
  dropdown->SetValueWithoutNotify(15);
  click({200, 420});
  ASSERT_TRUE(dropdown->IsExpanded());
  const UiRect panel = ScreenRectOf(*dropdown->list()->FindChild("List"), ui().screenSize());
  EXPECT_FLOAT_EQ(panel.size().y, dropdown->listMaxHeight);
  // The list hangs from the drop-down's bottom edge at y 400. Its height stops at the maximum,
  // since twenty rows need more room than that.
  EXPECT_FLOAT_EQ(panel.max.y, 400.0f);
  EXPECT_TRUE(drawn("Item 15"));
  EXPECT_FALSE(drawn("Item 0"));
  // Scrolls far enough to reach the top of the list, which puts option 0 back at y 356..396.
  step(InputFrame{}.SetMousePosition({200, 300}).Scroll({0, 20}));
  EXPECT_TRUE(drawn("Item 0"));
  EXPECT_FALSE(drawn("Item 15"));
  click({200, 376});  // the top row: option 0
  EXPECT_EQ(heard, (std::vector<int>{0}));

  // The control now covers y 20..60, so a list opened upward has its lower edge at 60.
  dropdown->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y = 20;
  step();
  click({200, 40});
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_FLOAT_EQ(ScreenRectOf(*dropdown->list()->FindChild("List"), ui().screenSize()).min.y, 60.0f)
      << "opened above: no room below";
}

TEST_F(DropdownTest, InsideAScrollListTheOpenListIsNotCutByTheListsViewport) {
  ScrollList options = BuildScrollList(engine, root, {600, 300}, {300, 100}, 1, 60);
  Dropdown* inner = BuildDropdown(engine, options.rows[0]->gameObject(), {10, 10}, {200, 40}, {"Низкое", "Среднее", "Высокое"});
  step();
  click({700, 370});
  ASSERT_TRUE(inner->IsExpanded());
  int labels = 0;
  for (const UiQuad& q : ui().BuildDrawList().quads) {
    if (!belongsTo(q, "Item 2")) continue;
    ++labels;
    // Cut only by the open list's own viewport, which reaches below the outer one (y 300..400).
    ASSERT_TRUE(q.clip.has_value());
    EXPECT_LT(q.clip->min.y, 300.0f);
  }
  EXPECT_GT(labels, 0) << "the last option lies below the viewport and is drawn";
  // Below the outer viewport's lower edge at 300, so this click works only if hit testing, like
  // drawing, ignores that viewport.
  click({700, 256});
  EXPECT_EQ(inner->value(), 2) << "and it can be hit there";
}

TEST_F(DropdownTest, ValuesAndOptionsChangedInCodeShowInTheCaption) {
  GameObject* picture = box(dropdown->gameObject(), {160, 5}, {30, 30}, "Caption Image");
  dropdown->captionImage = picture->GetComponent<UiImage>();
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(dropdown->captionText->text, "Normal");
  EXPECT_FALSE(dropdown->captionImage->enabled()) << "no picture for this option";
  // Beyond the last index of 2, so the value ends there and is announced once. Setting 2 again
  // changes nothing and stays silent, as did the silent set to 1.
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2) << "kept to the options";
  dropdown->SetValue(2);
  EXPECT_EQ(heard, (std::vector<int>{2}));

  // Resets the value without telling the listeners: the record still holds only the earlier 2 at
  // the end.
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(dropdown->captionText->text, "");
  // An option may carry an empty Sprite, which still counts as a picture and switches the caption
  // image on; nullopt means there is none.
  dropdown->AddOptions(std::vector<DropdownOption>{{"Coins", Sprite{}}, {"Gems", std::nullopt}});
  EXPECT_EQ(dropdown->captionText->text, "Coins");
  EXPECT_TRUE(dropdown->captionImage->enabled());
  dropdown->options[0].text = "Монеты";
  EXPECT_EQ(dropdown->captionText->text, "Coins") << "until refreshed";
  dropdown->RefreshShownValue();
  EXPECT_EQ(dropdown->captionText->text, "Монеты");
  EXPECT_EQ(heard, (std::vector<int>{2}));

  // x 100 is the control's left edge, which still counts as inside.
  click({100, 420});
  ASSERT_TRUE(dropdown->IsExpanded());
  EXPECT_NE(dropdown->list()->FindChild("List")->FindChild("Viewport")->FindChild("Content")->FindChild("Item 0")->FindChild("Item Image"), nullptr);
  EXPECT_TRUE(drawn("Item Image")) << "a picture headless too, as a plain quad";
}

}  // namespace
}  // namespace cw::test
