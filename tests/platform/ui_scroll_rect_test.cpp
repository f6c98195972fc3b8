#include <gtest/gtest.h>

#include <set>

#include "platform/ui/slider.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/ui_widgets.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

// Twenty rows of 40 in a viewport of 300 x 200 at (100, 100): 600 units to scroll. At the
// start row i spans y 260 - 40 i .. 300 - 40 i.
class ScrollRectTest : public UiTest {
 protected:
  void SetUp() override {
    root = canvas();
    list = BuildScrollList(engine, root, {100, 100}, {300, 200}, 20);
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
      list.rows[i]->onClick.push_back([this, i] { clicked.push_back(static_cast<int>(i)); });
    }
    list.scroll->onValueChanged.push_back([this](glm::vec2 p) { heard.push_back(p.y); });
    step();
  }
  float y() const { return list.scroll->verticalNormalizedPosition(); }
  UiRect screenRect(const GameObject* o) { return ScreenRectOf(*o, ui().screenSize()); }
  // Rows that have quads in the draw list.
  std::set<int> drawnRows() {
    std::set<int> rows;
    for (const UiQuad& q : ui().BuildDrawList().quads) {
      for (std::size_t i = 0; i < list.rows.size(); ++i) {
        if (q.source && q.source->gameObject() == list.rows[i]->gameObject()) rows.insert(static_cast<int>(i));
      }
    }
    return rows;
  }

  GameObject* root = nullptr;
  ScrollList list;
  std::vector<int> clicked;
  std::vector<float> heard;
};

TEST_F(ScrollRectTest, TheViewportClipsWhatIsDrawnAndWhatIsHit) {
  EXPECT_EQ(drawnRows(), (std::set<int>{0, 1, 2, 3, 4})) << "rows touching the viewport's edge are left out";
  GameObject* outside = box(root, {600, 100}, {50, 50}, "Outside");

  list.scroll->MoveContent({0, 20});
  EXPECT_EQ(drawnRows(), (std::set<int>{0, 1, 2, 3, 4, 5}));
  const UiRect viewport{{100, 100}, {400, 300}};
  std::size_t rowQuads = 0;
  for (const UiQuad& q : ui().BuildDrawList().quads) {
    if (q.source->gameObject() == outside) {
      EXPECT_FALSE(q.clip.has_value()) << "nothing outside a mask is clipped";
      continue;
    }
    if (q.source->gameObject() == list.root) continue;
    ++rowQuads;
    ASSERT_TRUE(q.clip.has_value()) << q.source->gameObject()->name();
    EXPECT_EQ(q.clip->min, viewport.min);
    EXPECT_EQ(q.clip->max, viewport.max);
  }
  EXPECT_GT(rowQuads, 6u) << "labels are clipped as well as rows";

  // Row 0 now spans y 280..320: its hidden part takes no press.
  const glm::vec2 screen = ui().screenSize();
  EXPECT_EQ(ui().Raycast({200, 290}, screen)->gameObject(), list.rows[0]->gameObject());
  EXPECT_EQ(ui().Raycast({200, 310}, screen), nullptr);
  step(mouseAt({200, 310}));
  step();
  EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollRectTest, APressInsideTheListClicksUnlessItTravelsPastTheThreshold) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> path;  // pointer positions while held, from the press on row 1
    bool touch;
    bool disableRow;
    std::vector<int> clicks;
    float scrolled;  // content travel
  };
  const std::vector<Case> cases = {
      {"still", {{200, 240}, {200, 240}}, false, false, {1}, 0},
      {"a wobble within the threshold", {{200, 240}, {206, 247}, {200, 245}}, false, false, {1}, 0},
      {"a drag past it scrolls from where the press was", {{200, 240}, {200, 245}, {200, 340}}, false, false, {}, 100},
      {"a finger too", {{200, 240}, {200, 300}}, true, false, {}, 60},
      {"a disabled row still lets the list scroll", {{200, 240}, {200, 270}}, false, true, {}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.scroll->SetVerticalNormalizedPosition(1.0f);
    list.rows[1]->interactable = !c.disableRow;
    clicked.clear();
    bool pressedWhileDragging = false;
    for (glm::vec2 at : c.path) {
      step(c.touch ? touchAt(7, at) : mouseAt(at));
      pressedWhileDragging = list.rows[1]->pressed();
    }
    EXPECT_EQ(pressedWhileDragging, c.scrolled == 0 && !c.disableRow) << "the row is let go once the list scrolls";
    step();
    EXPECT_EQ(clicked, c.clicks);
    EXPECT_NEAR(y(), 1.0f - c.scrolled / 600.0f, 1e-5f);
    EXPECT_FALSE(list.scroll->dragging());
  }
  list.rows[1]->interactable = true;
}

TEST_F(ScrollRectTest, DraggingIsClampedAtBothEndsAndTurnsBackAtOnce) {
  const UiRect viewport = screenRect(list.scroll->viewport->gameObject());
  step(mouseAt({200, 150}));
  step(mouseAt({200, 2150}));  // far past the end of the list
  EXPECT_FLOAT_EQ(y(), 0.0f);
  EXPECT_FLOAT_EQ(screenRect(list.content->gameObject()).min.y, viewport.min.y) << "the last row sits on the bottom";
  step(mouseAt({200, 2090}));  // back by 60: the content follows at once
  EXPECT_NEAR(y(), 60.0f / 600.0f, 1e-5f);
  step(mouseAt({200, -5000}));
  EXPECT_FLOAT_EQ(y(), 1.0f);
  EXPECT_FLOAT_EQ(screenRect(list.content->gameObject()).max.y, viewport.max.y);
  step(mouseAt({500, -5000}));  // sideways: a vertical list does not move across
  EXPECT_FLOAT_EQ(screenRect(list.content->gameObject()).min.x, viewport.min.x);
  step();
  ASSERT_GE(heard.size(), 3u);
  EXPECT_FLOAT_EQ(heard.front(), 0.0f);
  EXPECT_FLOAT_EQ(heard.back(), 1.0f);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollRectTest, TheWheelScrollsTheInnermostViewUnderTheMouseThatCanMove) {
  const auto wheel = [this](glm::vec2 at, glm::vec2 notches) { step(InputFrame{}.SetMousePosition(at).Scroll(notches)); };
  wheel({200, 200}, {0, 1});  // away from the player at the top: nothing further up
  EXPECT_FLOAT_EQ(y(), 1.0f);
  wheel({200, 200}, {0, -2});  // toward the player: down the list
  EXPECT_NEAR(y(), 1.0f - 2 * list.scroll->scrollSensitivity / 600.0f, 1e-5f);
  wheel({700, 200}, {0, -2});  // not over the list
  EXPECT_NEAR(y(), 1.0f - 2 * list.scroll->scrollSensitivity / 600.0f, 1e-5f);
  step(InputFrame{}.SetMousePosition({200, 200}).Scroll({0, -2}).HoldMouseButton(1));
  EXPECT_NEAR(y(), 1.0f - 4 * list.scroll->scrollSensitivity / 600.0f, 1e-5f);

  // A sideways list inside the first row takes the plain wheel as left and right; once its
  // content fits it has nothing to scroll, and the wheel goes to the list around it.
  list.scroll->SetVerticalNormalizedPosition(1.0f);
  ScrollList strip = BuildScrollList(engine, list.rows[0]->gameObject(), {0, 0}, {100, 40}, 1, 40);
  strip.scroll->horizontal = true;
  strip.scroll->vertical = false;
  strip.content->anchorMin = strip.content->anchorMax = {0, 1};
  strip.content->pivot = {0, 1};
  strip.content->gameObject()->GetComponent<VerticalLayoutGroup>()->childControlWidth = false;
  strip.rows[0]->gameObject()->GetComponent<RectTransform>()->sizeDelta.x = 500;
  strip.content->sizeDelta.x = 500;
  strip.content->gameObject()->GetComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  step();
  wheel({150, 280}, {0, -1});
  EXPECT_NEAR(strip.scroll->horizontalNormalizedPosition(), list.scroll->scrollSensitivity / 400.0f, 1e-5f);
  EXPECT_FLOAT_EQ(y(), 1.0f);
  strip.rows[0]->gameObject()->GetComponent<RectTransform>()->sizeDelta.x = 50;
  wheel({150, 280}, {0, -1});
  EXPECT_NEAR(y(), 1.0f - list.scroll->scrollSensitivity / 600.0f, 1e-5f);
}

TEST_F(ScrollRectTest, ContentThatShrinksIsPulledBackAndPositionsCanBeSet) {
  list.scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_EQ(drawnRows(), (std::set<int>{15, 16, 17, 18, 19}));
  for (int i = 3; i < 20; ++i) list.rows[static_cast<std::size_t>(i)]->gameObject()->SetActive(false);
  step();
  // Three rows (120) in a viewport of 200: they sit at the top, where the content's pivot is.
  EXPECT_FLOAT_EQ(screenRect(list.content->gameObject()).max.y, 300.0f);
  EXPECT_EQ(drawnRows(), (std::set<int>{0, 1, 2}));
  EXPECT_FLOAT_EQ(y(), 1.0f);

  for (int i = 3; i < 20; ++i) list.rows[static_cast<std::size_t>(i)]->gameObject()->SetActive(true);
  step();
  list.scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(screenRect(list.rows[0]->gameObject()).max.y, 600.0f) << "half of 600 scrolled";
  list.scroll->SetVerticalNormalizedPosition(7.0f);
  EXPECT_FLOAT_EQ(y(), 1.0f);
}

TEST_F(ScrollRectTest, APositionSetBeforeTheFirstLayoutHolds) {
  ScrollList fresh = BuildScrollList(engine, root, {500, 100}, {300, 200}, 20);
  fresh.scroll->SetVerticalNormalizedPosition(0.25f);  // the content has no height yet
  step();
  EXPECT_NEAR(fresh.scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
  step(mouseAt({600, 150}));
  step(mouseAt({600, 180}));  // a drag afterwards is not undone
  step();
  EXPECT_NEAR(fresh.scroll->verticalNormalizedPosition(), 0.25f - 30.0f / 600.0f, 1e-5f);
}

TEST_F(ScrollRectTest, ASliderInAListKeepsItsDrag) {
  auto* slider = box(list.rows[2]->gameObject(), {0, 0}, {300, 40}, "Slider")->AddComponent<Slider>();
  step(mouseAt({110, 200}));
  step(mouseAt({250, 260}));  // along the slider and up, well past the threshold
  step();
  EXPECT_NEAR(slider->value(), 150.0f / 300.0f, 1e-5f);
  EXPECT_FLOAT_EQ(y(), 1.0f);
}

}  // namespace
}  // namespace cw::test
