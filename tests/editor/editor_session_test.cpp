// A whole editor session on a new level "Tower", read back from its file, reopened, and played.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "characters/first_person_controller.hpp"
#include "editor/scenery_screen.hpp"
#include "editor_fixture.hpp"
#include "game/support/route_bot.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/ui/ui_find.hpp"
#include "storage/save_system.hpp"

namespace cw {
namespace {

using Cell = std::tuple<int, int, int>;

Cell key(glm::ivec3 c) { return {c.x, c.y, c.z}; }

struct SceneryRecord {
  Cell cell;
  int id;
  float rotateY;
  bool operator<(const SceneryRecord& o) const {
    return std::tie(cell, id, rotateY) < std::tie(o.cell, o.id, o.rotateY);
  }
  bool operator==(const SceneryRecord&) const = default;
};

// The ground of a flat level is at the biome's height, 32; the first free layer is 33.
constexpr int kGround = 32;
const glm::vec3 kStand(25.5f, 33.0f, 25.5f);

// Every voxel of the file's columns that differs from what the generator would give.
std::map<Cell, int> editedCells(World& world) {
  std::map<Cell, int> cells;
  for (const auto& column : *world.worldData->loadGame->chunksSave) {
    if (!column) continue;
    for (int x = 0; x < VoxelData::ChunkWidth; ++x) {
      for (int y = 0; y < VoxelData::ChunkHeight; ++y) {
        for (int z = 0; z < VoxelData::ChunkWidth; ++z) {
          const glm::ivec3 cell(column->x + x, y, column->y + z);
          const int id = column->at(x, y, z);
          if (id != world.GetVoxel(glm::vec3(cell))) cells[key(cell)] = id;
        }
      }
    }
  }
  return cells;
}

std::set<SceneryRecord> sceneryOf(const WorldData& data) {
  std::set<SceneryRecord> records;
  if (!data.loadGame || !data.loadGame->sceneryObjects) return records;
  for (const auto& r : *data.loadGame->sceneryObjects) {
    if (r) records.insert({{r->x, r->y, r->z}, r->ID, r->rotateY});
  }
  return records;
}

class EditorSessionTest : public testing::Test {
 protected:
  test::TempDir dir;

  // Picks a block kind the way a player does: the toolbar slot of that id, tapped.
  static void choose(test::EditorRun& run, int blockId) {
    auto& slots = run.toolbar->itemSlots;
    if (blockId > Toolbar::ROW) {
      // The further rows need the toolbar expanded first.
      GameObject* expand = FindUiElement(run.toolbar->gameObject(), "Expand");
      if (!expand->GetComponent<ToolbarButton>()->click) run.TapUi(expand);
    }
    run.TapUi(slots[static_cast<std::size_t>(blockId - 1)].slot);
  }

  // Looks at the cell below from above and a little behind, so no other block is in the way.
  static glm::vec3 over(glm::ivec3 cell) { return glm::vec3(cell) + glm::vec3(0.5f, 3.0f, 2.5f); }

  static void place(test::EditorRun& run, glm::ivec3 cell) {
    run.LookAtTopOf(cell - glm::ivec3(0, 1, 0), over(cell));
    run.Tap("Create");
  }

  static void openScenery(test::EditorRun& run, const std::string& element) {
    run.TapKey(Key::E);
    ASSERT_TRUE(run.world->sceneryScreen->activeSelf());
    run.TapUi(FindUiElement(run.world->sceneryScreen, element));
    ASSERT_FALSE(run.world->sceneryScreen->activeSelf());
  }
};

TEST_F(EditorSessionTest, BuildSaveReadBackReopenAndPlay) {
  // Ten blocks of three kinds on the ground around the stand, three of them removed again.
  const std::vector<std::pair<glm::ivec3, int>> blocks = {
      {{28, 33, 24}, 6}, {{29, 33, 24}, 6}, {{30, 33, 24}, 6}, {{28, 33, 27}, 6}, {{29, 33, 27}, 9},
      {{30, 33, 27}, 9}, {{27, 33, 28}, 9}, {{23, 33, 28}, 14}, {{24, 33, 29}, 14}, {{22, 33, 29}, 14}};
  const std::vector<glm::ivec3> removed = {{29, 33, 24}, {30, 33, 27}, {24, 33, 29}};
  const glm::ivec3 finish(25, 33, 20), checkpoint(25, 33, 23), shooter(31, 33, 30), start(25, 33, 27);
  std::map<Cell, int> expectedBlocks;
  for (const auto& [cell, id] : blocks) expectedBlocks[key(cell)] = id;
  for (const glm::ivec3& cell : removed) expectedBlocks.erase(key(cell));

  {
    test::EditorRun run(dir.path());
    ASSERT_TRUE(run.Open("Tower"));
    // The new level falls onto the flat ground; then the character flies up with X.
    run.Frames(360);
    EXPECT_TRUE(run.player->isGrounded);
    EXPECT_NEAR(run.player->transform().position().y, kGround + 1.0f, 0.25f);
    run.TapKey(Key::F);
    ASSERT_TRUE(run.player->fly);
    const float before = run.player->transform().position().y;
    run.Frames(60, InputFrame{}.Hold(Key::X));
    EXPECT_GT(run.player->transform().position().y, before + 2.0f);
    run.Press(InputFrame{});

    int chosen = -1;
    for (const auto& [cell, id] : blocks) {
      if (id != chosen) choose(run, id);
      chosen = id;
      ASSERT_EQ(run.player->selectedBlockIndex, id);
      place(run, cell);
      ASSERT_EQ(run.world->worldData->GetVoxel(glm::vec3(cell)), id) << cell.x << " " << cell.z;
    }
    for (const glm::ivec3& cell : removed) {
      run.LookAtTopOf(cell, over(cell + glm::ivec3(0, 1, 0)));
      ASSERT_EQ(run.player->highlightCell(), cell);
      run.Tap("Destroy");
      ASSERT_EQ(run.world->worldData->GetVoxel(glm::vec3(cell)), 0);
    }

    openScenery(run, "Panel/Grid/Slot 0");
    place(run, finish);
    openScenery(run, "Panel/Grid/Slot 1");
    place(run, checkpoint);
    openScenery(run, "Panel/Grid/Slot 3");
    run.LookAtTopOf(shooter - glm::ivec3(0, 1, 0), over(shooter));
    run.TapKey(Key::R);
    run.Tap("Create");
    openScenery(run, "Panel/StartPosition");
    ASSERT_TRUE(run.player->selectStartPoint);
    place(run, start);
    EXPECT_FALSE(run.player->selectStartPoint);

    GameObject* save = nullptr;
    for (GameObject* o : run.engine().rootObjects()) {
      if (o->name() == "OnScreenControls") save = o->FindChild("Save");
    }
    ASSERT_NE(save, nullptr);
    run.TapUi(save);
    run.Frames(40);
  }

  // The file as the level reader sees it.
  const std::set<SceneryRecord> expectedScenery = {
      {key(finish), 0, 0.0f}, {key(checkpoint), 1, 0.0f}, {key(shooter), 3, 90.0f}};
  {
    Engine engine(EngineConfig{dir.path(), DefaultAssetDirectory()});
    const auto read = SaveSystem::LoadGame(engine, LevelSource::Created, "Tower", 0, 25, 50, 25);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::tie(read->spawnX, read->spawnY, read->spawnZ), std::make_tuple(start.x, start.y, start.z));
    EXPECT_EQ(sceneryOf(*read), expectedScenery);
  }

  // Reopened in the editor: the blocks, the objects and the start are there.
  {
    test::EditorRun run(dir.path());
    ASSERT_TRUE(run.Open("Tower"));
    EXPECT_EQ(editedCells(*run.world), expectedBlocks);
    EXPECT_EQ(run.world->scenerObj.size(), 3u);
    EXPECT_EQ(run.world->spawnPosition, glm::vec3(start) + glm::vec3(0.5f, 2.0f, 0.5f));
  }

  // Played: the play character's bot walks from the start to the finish.
  HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
  RegisterTemplates(runner.engine());
  RegisterScenes(runner.engine());
  ASSERT_TRUE(runner.LoadScene(SceneNames::Play));
  GameManager* gm = GameManager::Instance(runner.engine());
  gm->loadName = "Tower";
  gm->loadCreative = true;
  runner.RunFrames(2, 0.02f);
  World* world = World::Instance(runner.engine());
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->player, nullptr);
  auto* fpc = world->player->GetComponent<FirstPersonController>();
  auto* mover = world->player->GetComponent<CharacterController>();
  ASSERT_NE(fpc, nullptr);
  const std::vector<test::Waypoint> route = {{glm::vec3(finish) + glm::vec3(0.5f, 0.0f, 0.5f), false, false, false}};
  test::RouteBot bot(route, world->player->transform().position(), {fpc->m_WalkSpeed, fpc->m_RunSpeed, 0.02f});
  runner.SetScript(ScriptedInput([&](int) {
    if (fpc->respawn) return InputFrame{};
    const Transform& t = world->player->transform();
    test::BotView view;
    view.position = t.position();
    view.feetY = view.position.y - mover->height * 0.5f;
    view.forward = t.forward();
    view.right = t.right();
    view.grounded = mover->isGrounded();
    view.jumping = fpc->m_Jumping;
    return bot.Steer(view);
  }));
  for (int i = 0; i < 1500 && !fpc->finished; ++i) runner.RunFrames(1, 0.02f);
  EXPECT_TRUE(fpc->finished);
}

}  // namespace
}  // namespace cw
