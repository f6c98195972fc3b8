/*
 * Checks that column, row and grid groups place and size their children, and that a content fitter
 * sizes its own object from what is inside. Each test builds one group, adds children, changes
 * settings and compares screen rectangles with values worked out by hand. The fixture remembers
 * the latest group, so group() must run before child() or rectOf(). Settings take effect when the
 * draw list is built, which rectOf() does before it reads a rectangle. Screen y grows upward, so
 * rows further down have smaller values.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/grid_layout_group.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/ui_widgets.hpp"
#include "ui_fixture.hpp"

namespace cw::test {
namespace {

// A group at (100, 100) of 400 x 300 and children of their own sizes; rectangles on screen.
class LayoutGroupTest : public UiTest {
 protected:
  // Makes a canvas and a group on it, and points the fixture at that group. Anchor and pivot are
  // both the bottom-left corner, so the position is the group's lower left on screen.
  template <class Group>
  Group* group(glm::vec2 size = {400, 300}) {
    object = engine.CreateObject("Group", canvas());
    object->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, size);
    return object->AddComponent<Group>();
  }
  // The name takes the number of children before this one, so it matches the index that rectOf()
  // expects.
  GameObject* child(glm::vec2 size) {
    GameObject* c = box(object, {0, 0}, size, "Child " + std::to_string(object->childCount()));
    // Anchored elsewhere on purpose: the group replaces the anchors.
    c->GetComponent<RectTransform>()->anchorMin = c->GetComponent<RectTransform>()->anchorMax = {0.7f, 0.2f};
    return c;
  }
  // Building the draw list is done for its side effect: it runs the layout. Without it the
  // rectangle would still show the state before the last change of settings.
  UiRect rectOf(int i) {
    ui().BuildDrawList();
    return ScreenRectOf(*object->GetChild(i), ui().screenSize());
  }
  static void expectRect(const UiRect& got, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(got.min.x, min.x, 1e-3f);
    EXPECT_NEAR(got.min.y, min.y, 1e-3f);
    EXPECT_NEAR(got.max.x, max.x, 1e-3f);
    EXPECT_NEAR(got.max.y, max.y, 1e-3f);
  }

  GameObject* object = nullptr;
};

TEST_F(LayoutGroupTest, AColumnStacksFromItsPaddingWithAlignmentControlAndExpansion) {
  auto* column = group<VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the inner area x 110..480, y 115..395 shows.
  column->padding = {10, 20, 5, 15};
  column->spacing = 4;
  child({100, 20});
  child({60, 40});
  child({80, 30});
  struct Case {
    const char* what;
    TextAnchor alignment;
    bool controlWidth, expandWidth, expandHeight;
    UiRect first, second;  // screen rectangles of the first two children
  };
  // The group spans x 100..500, y 100..400; inside the padding x 110..480, y 115..395.
  const float slot = (300 - 20 - 98) / 3.0f;  // the leftover room per child when expanding
  // The three heights and two gaps take 20 + 40 + 30 + 8 = 98. From the top, the first child fills
  // y 375..395 and, 4 lower, the second 331..371. Packed at the bottom the block ends at 115 + 98
  // = 213, and centring puts a width of 100 around x 295. When expanding, each slot gains about
  // 60.67: a top-aligned second child moves down by one such share, a middle-aligned one by one
  // and a half.
  const Case cases[] = {
      {"own sizes from the top-left", TextAnchor::UpperLeft, false, false, false, {{110, 375}, {210, 395}}, {{110, 331}, {170, 371}}},
      {"centred across, packed at the bottom", TextAnchor::LowerCenter, false, false, false,
       {{245, 193}, {345, 213}}, {{265, 149}, {325, 189}}},
      {"expanded height spreads slots; each child sits at its slot's top", TextAnchor::UpperLeft, false, false, true,
       {{110, 375}, {210, 395}}, {{110, 331 - slot}, {170, 371 - slot}}},
      {"... or in its slot's middle", TextAnchor::MiddleLeft, false, false, true,
       {{110, 375 - slot / 2}, {210, 395 - slot / 2}}, {{110, 331 - 1.5f * slot}, {170, 371 - 1.5f * slot}}},
      // Last: a child keeps the size it was given once control ends.
      {"widths controlled and expanded fill the padding", TextAnchor::UpperRight, true, true, false,
       {{110, 375}, {480, 395}}, {{110, 331}, {480, 371}}},
  };
  // All cases reuse one group, so each sets all four switches and leaves nothing over from the
  // case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    column->childAlignment = c.alignment;
    column->childControlWidth = c.controlWidth;
    column->childForceExpandWidth = c.expandWidth;
    column->childForceExpandHeight = c.expandHeight;
    expectRect(rectOf(0), c.first.min, c.first.max);
    expectRect(rectOf(1), c.second.min, c.second.max);
  }
}

TEST_F(LayoutGroupTest, AControlledRowSqueezesTowardMinimaAndSharesLeftoverRoomByFlexibleShares) {
  auto* row = group<HorizontalLayoutGroup>({250, 50});
  row->childControlWidth = true;
  struct Sizes {
    float min, preferred, flexible;
  };
  // A, B and C in order. A's flexible width of -1 gives it no part of the leftover room.
  for (const Sizes s : {Sizes{50, 100, -1}, Sizes{50, 100, 1}, Sizes{0, 50, 3}}) {
    auto* element = child({10, 20})->AddComponent<LayoutElement>();
    element->minWidth = s.min;
    element->preferredWidth = s.preferred;
    element->flexibleWidth = s.flexible;
  }
  struct Case {
    float width;
    float widths[3];
  };
  // The minima add up to 100 and the preferred widths to 250. At 170 there are 70 to hand out over
  // a give of 150, so A gets 50 + 50 * 70 / 150 = 73.33 and C 23.33. At 330 the extra 80 makes 20
  // for each of four shares: B grows to 120 and C to 110, while A stays at 100.
  const Case cases[] = {
      {250, {100, 100, 50}},                     // exactly the preferred sizes
      {170, {50 + 70 / 3.0f, 50 + 70 / 3.0f, 70 / 3.0f}},  // the same share of each one's give
      {50, {50, 50, 0}},                         // never below the minima: the row overflows
      {330, {100, 120, 110}},                    // 80 left over, one share to B, three to C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // The anchors coincide, so the size delta is the width itself.
    object->GetComponent<RectTransform>()->sizeDelta.x = c.width;
    // Runs along the row: each child must start exactly where the one before it ended.
    float x = 100;
    for (int i = 0; i < 3; ++i) {
      const UiRect r = rectOf(i);
      EXPECT_NEAR(r.min.x, x, 1e-3f) << i;
      EXPECT_NEAR(r.size().x, c.widths[i], 1e-3f) << i;
      EXPECT_NEAR(r.size().y, 20, 1e-3f) << "heights are left alone";
      x += c.widths[i];
    }
  }
}

TEST_F(LayoutGroupTest, AGridFillsCellsFromItsStartCornerAlongItsStartAxis) {
  auto* grid = group<GridLayoutGroup>({330, 300});
  // Inside the padding 320 x 290 remain. Three columns need 3 * 100 + 2 * 10 = 320, an exact fit,
  // and five rows need 5 * 50 + 4 * 5 = 270.
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  grid->padding = {5, 5, 5, 5};
  for (int i = 0; i < 5; ++i) child({30, 30});
  using G = GridLayoutGroup;
  struct Case {
    const char* what;
    G::Corner corner;
    G::Axis axis;
    G::Constraint constraint;
    int count;
    TextAnchor alignment;
    glm::ivec2 cells[5];  // column and row of each child, counted from the top-left
    glm::vec2 origin;     // left and top offset of the block of cells inside the group
  };
  // The start corner decides the order in which cells fill, and the alignment places the block as
  // a whole: from the lower left the first child sits in row 1, yet the block stays at the top.
  // Two centred columns of three rows measure 210 x 160, leaving 110 and 130, so the block shifts
  // by 55 and 65. Two fixed rows for five children make three columns.
  const Case cases[] = {
      {"three columns fit exactly", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible, 0,
       TextAnchor::UpperLeft, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}, {5, 5}},
      {"from the upper right", G::Corner::UpperRight, G::Axis::Horizontal, G::Constraint::Flexible, 0,
       TextAnchor::UpperLeft, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}, {5, 5}},
      {"from the lower left", G::Corner::LowerLeft, G::Axis::Horizontal, G::Constraint::Flexible, 0,
       TextAnchor::UpperLeft, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}, {5, 5}},
      {"down the columns: all five fit in one", G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::Flexible, 0,
       TextAnchor::UpperLeft, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {5, 5}},
      {"two fixed columns, centred", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount, 2,
       TextAnchor::MiddleCenter, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, {5 + 55, 5 + 65}},
      {"two fixed rows, filled along them", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedRowCount, 2,
       TextAnchor::UpperLeft, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->childAlignment = c.alignment;
    for (int i = 0; i < 5; ++i) {
      // Cells are 110 apart across and 55 down. Column 1, row 1 with origin (5, 5) gives x 100 + 5
      // + 110 = 215 and y 400 - 5 - 55 - 50 = 290; the last 50 goes from the cell's top to its
      // bottom edge.
      const glm::vec2 min(100 + c.origin.x + 110.0f * static_cast<float>(c.cells[i].x),
                          400 - c.origin.y - 55.0f * static_cast<float>(c.cells[i].y) - 50);
      expectRect(rectOf(i), min, min + glm::vec2(100, 50));
    }
  }
}

TEST_F(LayoutGroupTest, AFittedColumnGrowsDownwardWithItsActiveRowsAndSizesNestedGroups) {
  // Pinned to the group's top edge, as a list's content is.
  auto* column = group<VerticalLayoutGroup>({200, 10});
  column->spacing = 2;
  column->childControlHeight = true;
  auto* rect = object->GetComponent<RectTransform>();
  // The pivot is on the top edge at 720 - 100 = 620, so any added height goes downward.
  rect->Place({0, 1}, {0, 1}, {100, -100}, {200, 10});
  object->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // The boxes are 10 high; the 30 comes from the layout element, which counts because the column
  // controls heights.
  for (int i = 0; i < 3; ++i) child({50, 10})->AddComponent<LayoutElement>()->preferredHeight = 30;
  // A row holding a column of its own asks for that column's height (two of 20, 4 apart, padding 3 + 3).
  GameObject* nested = child({50, 10});
  auto* inner = nested->AddComponent<VerticalLayoutGroup>();
  inner->spacing = 4;
  inner->padding = {0, 0, 3, 3};
  for (int i = 0; i < 2; ++i) box(nested, {0, 0}, {40, 20}, "Inner");
  // Neither of these takes room.
  child({50, 500})->SetActive(false);
  child({50, 500})->AddComponent<LayoutElement>()->ignoreLayout = true;

  const float nestedHeight = 20 + 4 + 20 + 6;
  // Four rows take part, hence three gaps: 90 + 50 + 6 = 146.
  const float height = 3 * 30 + nestedHeight + 3 * 2;
  expectRect(rectOf(0), {100, 620 - 30}, {150, 620});
  ui().BuildDrawList();
  const UiRect whole = ScreenRectOf(*object, ui().screenSize());
  EXPECT_NEAR(whole.max.y, 620, 1e-3f) << "the top stays put";
  EXPECT_NEAR(whole.size().y, height, 1e-3f);
  EXPECT_NEAR(rectOf(3).size().y, nestedHeight, 1e-3f);

  // A label fitted across measures its text.
  GameObject* labelObject = engine.CreateObject("Label", canvas());
  // Starts 1 wide, so a matching width can only come from the fitter.
  labelObject->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {0, 0}, {1, 40});
  auto* label = labelObject->AddComponent<TextLabel>();
  label->text = "Магазин";
  labelObject->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  ASSERT_NE(ui().font(), nullptr);
  ui().BuildDrawList();
  EXPECT_NEAR(ScreenRectOf(*labelObject, ui().screenSize()).size().x,
              LayoutText(*ui().font(), label->text, label->fontSize, UiRect{}).size.x, 1e-3f);
}

TEST_F(LayoutGroupTest, ARowAddedDuringAFrameIsClickableWhereTheLayoutPutsItInTheNext) {
  auto* column = group<VerticalLayoutGroup>();
  // The new row has no width of its own; control and expansion together stretch it over the group,
  // which puts x 300 inside it.
  column->childControlWidth = column->childForceExpandWidth = true;
  child({0, 40});
  step();
  int clicks = 0;
  // Left where the group will not keep it: the middle of the group.
  child({0, 40})->AddComponent<Button>()->onClick.push_back([&clicks] { ++clicks; });
  // The press comes in the very next frame, so the layout has to run before the pointer is tested
  // against the rectangles.
  step(mouseAt({300, 340}));  // second row: y 320..360 once laid out
  step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace cw::test
