// The block toolbar: slots from the block table, the wheel rule, the expand arithmetic, taps.
#include <gtest/gtest.h>

#include "editor_fixture.hpp"
#include "platform/log.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {
namespace {

TEST(ToolbarWheelTest, TheWheelCyclesTheFirstRow) {
  struct Case {
    int from;
    float wheel;
    int to;
  };
  const Case cases[] = {
      {0, 1.0f, 8},    // up from the first slot wraps to the last of the row
      {8, -1.0f, 0},   // down from the last wraps to the first
      {3, 1.0f, 2},    {3, -1.0f, 4},
      {12, -1.0f, 0},  // from a further row, down lands on the first slot
      {9, 1.0f, 8},    // and up from slot 9 on the last of the first row
      {12, 1.0f, 0},   // and up from one lands there too
  };
  for (const Case& c : cases) EXPECT_EQ(Toolbar::WheelStep(c.from, c.wheel), c.to) << c.from << " " << c.wheel;
}

// A block table of `kinds` entries (ids 0 .. kinds - 1), made from the game's own.
std::function<void(World&)> withKinds(int kinds) {
  return [kinds](World& world) {
    auto& table = world.blockTypes;
    const BlockType stone = table[2];
    table.resize(static_cast<std::size_t>(kinds), stone);
  };
}

struct ExpandCase {
  int kinds;
  int slots;
  int rowsShownExpanded;
  int buttonRise;  // rows the button moves, times the offset
};

class ToolbarExpandTest : public testing::TestWithParam<ExpandCase> {
 protected:
  test::TempDir dir;
};

TEST_P(ToolbarExpandTest, ExpandingShowsAllRowsAndCollapsingRestores) {
  const ExpandCase c = GetParam();
  test::EditorRun run(dir.path());
  ASSERT_TRUE(run.Open("Kinds", false, withKinds(c.kinds)));
  Toolbar& toolbar = *run.toolbar;
  ASSERT_EQ(static_cast<int>(toolbar.itemSlots.size()), c.slots);
  for (int k = 0; k < c.slots; ++k) {
    EXPECT_EQ(toolbar.itemSlots[static_cast<std::size_t>(k)].ItemID, k + 1);
    EXPECT_EQ(toolbar.itemSlots[static_cast<std::size_t>(k)].slot->activeSelf(), k < Toolbar::ROW);
  }
  GameObject* expand = FindUiElement(toolbar.gameObject(), "Expand");
  auto* button = expand->GetComponent<ToolbarButton>();
  auto* rect = expand->GetComponent<RectTransform>();
  const glm::vec2 buttonAt = rect->anchoredPosition;
  const float height = toolbar.panel->sizeDelta.y;

  run.TapUi(expand);
  EXPECT_TRUE(button->click);
  EXPECT_EQ(rect->anchoredPosition.y, buttonAt.y + static_cast<float>(c.buttonRise * button->offset));
  EXPECT_EQ(toolbar.panel->sizeDelta.y, height * static_cast<float>(c.rowsShownExpanded));
  for (const ItemSlot& slot : toolbar.itemSlots) EXPECT_TRUE(slot.slot->activeSelf());
  EXPECT_TRUE(button->down->activeSelf());
  EXPECT_FALSE(button->up->activeSelf());

  run.TapUi(expand);
  EXPECT_FALSE(button->click);
  EXPECT_EQ(rect->anchoredPosition, buttonAt);
  EXPECT_EQ(toolbar.panel->sizeDelta.y, height);
  for (int k = Toolbar::ROW; k < c.slots; ++k) EXPECT_FALSE(toolbar.itemSlots[static_cast<std::size_t>(k)].slot->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToolbarExpandTest,
                         testing::Values(ExpandCase{10, 9, 1, 1}, ExpandCase{20, 19, 3, 2}),
                         [](const testing::TestParamInfo<ExpandCase>& info) {
                           return std::to_string(info.param.kinds) + "Kinds";
                         });

TEST(ToolbarTest, ATapSelectsTheSlotAndTheWheelMovesOn) {
  test::TempDir dir;
  test::EditorRun run(dir.path());
  ASSERT_TRUE(run.Open("Taps"));
  Toolbar& toolbar = *run.toolbar;
  EXPECT_EQ(run.player->selectedBlockIndex, 1);
  LogCapture log;
  run.TapUi(toolbar.itemSlots[4].slot);
  EXPECT_TRUE(log.contains("4 слот"));
  EXPECT_EQ(toolbar.slotIndex, 4);
  EXPECT_EQ(run.player->selectedBlockIndex, 5);
  // The frame sits on the chosen icon.
  EXPECT_EQ(toolbar.highlight->parent(), toolbar.itemSlots[4].icon->gameObject());
  run.Press(InputFrame{}.SetAxis("Mouse ScrollWheel", -0.1f));
  EXPECT_EQ(run.player->selectedBlockIndex, 6);
  run.Press(InputFrame{}.SetAxis("Mouse ScrollWheel", 0.1f));
  run.Press(InputFrame{}.SetAxis("Mouse ScrollWheel", 0.1f));
  EXPECT_EQ(run.player->selectedBlockIndex, 4);

  // A slot of a hidden row keeps its block although its frame is hidden.
  GameObject* expand = FindUiElement(toolbar.gameObject(), "Expand");
  run.TapUi(expand);
  run.TapUi(toolbar.itemSlots[12].slot);
  run.TapUi(expand);
  EXPECT_EQ(run.player->selectedBlockIndex, 13);
  EXPECT_FALSE(toolbar.highlight->activeSelf());
  run.Press(InputFrame{}.SetAxis("Mouse ScrollWheel", -0.1f));
  EXPECT_EQ(run.player->selectedBlockIndex, 1);
  EXPECT_TRUE(toolbar.highlight->activeSelf());
}

}  // namespace
}  // namespace cw
