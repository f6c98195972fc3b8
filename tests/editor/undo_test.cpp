// Undo and redo of block edits and scenery placements and removals.
#include <gtest/gtest.h>

#include "editor/edit_history.hpp"
#include "editor_fixture.hpp"

namespace cw {
namespace {

EditAction blockEdit(int x, std::uint8_t before, std::uint8_t after) {
  EditAction a;
  a.cell = {x, 0, 0};
  a.before = before;
  a.after = after;
  return a;
}

TEST(EditHistoryTest, SequencesOfUndoRedoAndNewEdits) {
  // Each step: 'e' a new edit (numbered), 'u' undo, 'r' redo; then the cells the undo side holds.
  struct Case {
    const char* steps;
    std::vector<int> undo;  // the undo side, oldest first
    std::size_t redo;
  };
  const Case cases[] = {
      {"eee", {1, 2, 3}, 0},
      {"eeeu", {1, 2}, 1},
      {"eeeuur", {1, 2}, 1},
      {"eeuue", {3}, 0},  // a new edit drops what could be redone
      {"uuer", {1}, 0},   // undo and redo on nothing do nothing
      {"eeuuurrr", {1, 2}, 0},
  };
  for (const Case& c : cases) {
    EditHistory h;
    int next = 1;
    for (const char* s = c.steps; *s; ++s) {
      if (*s == 'e') h.Record(blockEdit(next++, 0, 1));
      if (*s == 'u') h.TakeUndo();
      if (*s == 'r') h.TakeRedo();
    }
    std::vector<int> undo;
    while (auto a = h.TakeUndo()) undo.insert(undo.begin(), a->cell.x);
    EXPECT_EQ(undo, c.undo) << c.steps;
    EXPECT_EQ(h.redoCount(), c.redo + c.undo.size()) << c.steps;
  }
}

TEST(EditHistoryTest, KeepsTheNewestEditsUpToItsCapacity) {
  EditHistory h;
  for (int i = 0; i < 300; ++i) h.Record(blockEdit(i, 0, 1));
  EXPECT_EQ(h.undoCount(), 256u);
  EXPECT_EQ(h.TakeUndo()->cell.x, 299);
}

class EditorUndoTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.Open("Undo")); }
  std::uint8_t blockAt(glm::ivec3 cell) { return run.world->worldData->GetVoxel(glm::vec3(cell)); }
  // Looks at the ground's top at x, from beside it.
  void aimAtGround(int x) { run.LookAt({x + 0.5f, 36.0f, 28.5f}, {x + 0.5f, 33.0f, 25.5f}); }

  test::TempDir dir;
  test::EditorRun run{dir.path()};
};

TEST_F(EditorUndoTest, BlockEditsGoBackAndForthAndSurviveASave) {
  run.toolbar->slotIndex = 5;  // cobblestone, id 6
  for (int x = 20; x < 23; ++x) {
    aimAtGround(x);
    run.Tap("Create");
  }
  for (int x = 20; x < 23; ++x) ASSERT_EQ(blockAt({x, 33, 25}), 6);
  run.Tap("Undo");
  EXPECT_EQ(blockAt({22, 33, 25}), 0);
  run.TapKey(Key::F1);  // saving keeps the history
  run.Press(InputFrame{}.Hold(Key::LeftControl).Tap(Key::Z));
  EXPECT_EQ(blockAt({21, 33, 25}), 0);
  run.Tap("Redo");
  EXPECT_EQ(blockAt({21, 33, 25}), 6);
  // Removing restores the ground's own block on undo.
  aimAtGround(25);
  run.Tap("Destroy");
  EXPECT_EQ(blockAt({25, 32, 25}), 0);
  run.Tap("Undo");
  EXPECT_EQ(blockAt({25, 32, 25}), 5);
  EXPECT_EQ(blockAt({20, 33, 25}), 6);
  EXPECT_EQ(run.player->history.redoCount(), 1u) << "the removal dropped what could be redone";
}

TEST_F(EditorUndoTest, AnotherLevelInTheSceneStartsWithoutHistory) {
  aimAtGround(25);
  run.Tap("Destroy");
  ASSERT_EQ(run.player->history.undoCount(), 1u);
  run.TapKey(Key::F1);
  ASSERT_TRUE(run.world->WorldStart(false));
  EXPECT_EQ(run.player->history.undoCount(), 0u);
  EXPECT_TRUE(run.player->enabled());
  run.Tap("Undo");
  EXPECT_EQ(blockAt({25, 32, 25}), 0) << "the file kept the removal; undo has nothing to take back";
}

TEST_F(EditorUndoTest, AtLeastTwoHundredEditsCanBeTakenBack) {
  run.toolbar->slotIndex = 5;  // cobblestone, id 6
  aimAtGround(25);
  for (int i = 0; i < 105; ++i) {
    run.Tap("Create");
    run.Tap("Destroy");
  }
  ASSERT_EQ(run.player->history.undoCount(), 210u);
  for (int i = 0; i < 210; ++i) run.Tap("Undo");
  EXPECT_EQ(run.player->history.undoCount(), 0u);
  EXPECT_EQ(blockAt({25, 33, 25}), 0);
}

TEST_F(EditorUndoTest, SceneryPlacementsAndRemovalsGoBackAndForth) {
  Player& p = *run.player;
  WorldData& data = *run.world->worldData;
  p.scenerySelected = true;
  p.selectedSceneryIndex = "Trampoline";
  p.itemID = 2;
  aimAtGround(25);
  run.Tap("Create");
  ASSERT_EQ(data.expelledScenery.size(), 1u);
  GameObject* placed = data.expelledScenery[0]->obj;
  ASSERT_TRUE(run.engine().IsAlive(placed));

  run.Tap("Undo");
  EXPECT_TRUE(data.expelledScenery.empty());
  EXPECT_FALSE(run.engine().IsAlive(placed));
  run.Tap("Redo");
  ASSERT_EQ(data.expelledScenery.size(), 1u);
  EXPECT_EQ(std::tie(data.expelledScenery[0]->x, data.expelledScenery[0]->y, data.expelledScenery[0]->z, data.expelledScenery[0]->ID),
            std::make_tuple(25, 33, 25, std::uint8_t{2}));

  // Removed with the centre ray, put back by undo, removed again by redo: the record follows.
  run.LookAt({25.5f, 33.0f, 28.5f}, {25.5f, 33.2f, 25.5f});
  run.Tap("Destroy");
  EXPECT_TRUE(data.expelledScenery.empty());
  EXPECT_EQ(blockAt({25, 32, 25}), 5) << "the object in front took the press, not the ground";
  run.Tap("Undo");
  ASSERT_EQ(data.expelledScenery.size(), 1u);
  run.Tap("Undo");
  EXPECT_TRUE(data.expelledScenery.empty()) << "the placement's undo reaches the object made again";
  run.Tap("Redo");
  run.Tap("Redo");
  EXPECT_TRUE(data.expelledScenery.empty());
  EXPECT_TRUE(run.world->scenerObj.empty());
}

}  // namespace
}  // namespace cw
