// The editor character: its momentum and per-axis blocking, the look, flying, the cursor and
// the placing rules, and the hazard probes outside editing mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor_fixture.hpp"
#include "game/arrow_script.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace cw {
namespace {

// The flat ground's top layer is y = 32, the first free one 33.
constexpr float kFree = 33.0f;

// Tests in editing mode on a flat level. Many of them set the character's fields and call
// `CalculateVelocity` directly, which checks one step without the input and movement of a whole
// frame.
class EditorPlayerTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.Open("Flat")); }

  // Edits through the chunk, past the character's cursor and placing rules, so a test can put a
  // block anywhere, even around the body. Id 0 empties the cell. The chunk pointer is used
  // unchecked, so the cell must lie inside the world.
  void setBlock(glm::ivec3 cell, std::uint8_t id) {
    run.world->GetChunkFromVector3(glm::vec3(cell))->EditVoxel(glm::vec3(cell), id);
  }
  std::uint8_t blockAt(glm::ivec3 cell) { return run.world->worldData->GetVoxel(glm::vec3(cell)); }

  // Must stay above `run`: members are built in order and destroyed in reverse, so the directory
  // is there for the runner's whole life.
  test::TempDir dir;
  test::EditorRun run{dir.path()};
};

TEST_F(EditorPlayerTest, StandingKeepsFullFallingMomentumSoALedgeDropsAtOnce) {
  // Long enough for the character to fall from its start and settle before anything is measured.
  run.Frames(360);
  Player& p = *run.player;
  ASSERT_TRUE(p.isGrounded);
  EXPECT_NEAR(p.verticalMomentum, p.gravity, 0.2f);
  const float standing = p.transform().position().y;
  EXPECT_NEAR(standing, kFree, 0.25f);
  run.Frames(30);
  // Exact equality is meant: the full downward momentum must not make a standing character sink or
  // jitter.
  EXPECT_EQ(p.transform().position().y, standing);

  // The ground goes: the very next step falls at the full speed.
  setBlock({25, 32, 25}, 0);
  // `velocity` is the distance for one step, not a speed: with a gravity of 9.8 in size, 0.02 s
  // gives 0.196 units. Had the momentum been reset to zero while standing, the first step would be
  // far shorter.
  p.CalculateVelocity(0.02f);
  EXPECT_NEAR(p.velocity.y, p.gravity * 0.02f, 0.01f);
  EXPECT_FALSE(p.isGrounded);
}

TEST_F(EditorPlayerTest, AWallStopsOnlyTheAxisThatRunsIntoIt) {
  struct Case {
    const char* name;
    glm::ivec3 wall;
    glm::vec3 feet;
    float yaw;  // 45: forward is +x +z
    bool stopsZ;
  };
  // The feet start 0.05 from the wall's face, for example z 25.95 before a wall that begins at 26.
  // The diagonal yaws give x and z equal shares of the motion: 45 is +x +z, 135 is +x -z and -45
  // is -x +z. Height 40 keeps the ground out of the test.
  const Case cases[] = {
      {"front", {25, 40, 26}, {25.5f, 40.0f, 25.95f}, 45.0f, true},
      {"back", {25, 40, 24}, {25.5f, 40.0f, 25.05f}, 135.0f, true},
      {"right", {26, 40, 25}, {25.95f, 40.0f, 25.5f}, 45.0f, false},
      {"left", {24, 40, 25}, {25.05f, 40.0f, 25.5f}, -45.0f, false},
  };
  Player& p = *run.player;
  for (const Case& c : cases) {
    setBlock(c.wall, 6);
    p.Place(c.feet);
    p.transform().SetEulerAngles({0.0f, c.yaw, 0.0f});
    // Flying with no rise takes falling out of the step, which leaves just the horizontal axes to
    // compare.
    p.fly = true;
    p.up = 0.0f;
    p.vertical = 1.0f;
    p.horizontal = 0.0f;
    p.CalculateVelocity(0.02f);
    EXPECT_EQ(c.stopsZ ? p.velocity.z : p.velocity.x, 0.0f) << c.name;
    EXPECT_NE(c.stopsZ ? p.velocity.x : p.velocity.z, 0.0f) << c.name << ": the other axis slides along";
    // Clears the wall so that the next case meets its own wall alone.
    setBlock(c.wall, 0);
  }
}

TEST_F(EditorPlayerTest, ABlockAboveTheHeadStopsTheJump) {
  Player& p = *run.player;
  p.Place({25.5f, kFree, 25.5f});
  p.fly = false;
  // The first step, under open air, proves that the jump would rise. The momentum is then set
  // again, so the second step differs by the block alone, whose underside at y 35 is two units
  // above the feet.
  p.verticalMomentum = p.jumpForce;
  p.CalculateVelocity(0.02f);
  EXPECT_GT(p.velocity.y, 0.0f);
  setBlock({25, 35, 25}, 6);
  p.verticalMomentum = p.jumpForce;
  p.CalculateVelocity(0.02f);
  EXPECT_EQ(p.velocity.y, 0.0f);
}

TEST_F(EditorPlayerTest, ThePitchStopsAtStraightUpAndDown) {
  // The huge input goes far past the limit in one frame. A negative axis value raises the pitch,
  // and positive pitch looks down, so -1000 ends at 90 and +1000 at -90, where the camera's
  // forward points up.
  run.Frames(1, InputFrame{}.SetAxis("Axis Y", -1000.0f));
  EXPECT_EQ(run.player->pitch, 90.0f);
  run.Frames(1, InputFrame{}.SetAxis("Axis Y", 1000.0f));
  EXPECT_EQ(run.player->pitch, -90.0f);
  EXPECT_GT(run.player->cam->transform().forward().y, 0.99f);
}

TEST_F(EditorPlayerTest, FlyingRisesWithXAndTheUpButtonAndSinksWithCAndDown) {
  Player& p = *run.player;
  run.TapKey(Key::F);
  ASSERT_TRUE(p.fly);
  run.Frames(10, InputFrame{}.Hold(Key::X));
  // Holding X ramps `up` by 0.05 a frame: 10 frames give 0.5, and 40 more would pass 1 but stop
  // there. Letting go drops it to 0 in one frame. The Down button reaches -1 within 5 frames,
  // faster than that ramp would.
  EXPECT_NEAR(p.up, 0.5f, 1e-4f);
  run.Frames(40, InputFrame{}.Hold(Key::X));
  EXPECT_EQ(p.up, 1.0f);
  run.Frames(1);
  EXPECT_EQ(p.up, 0.0f);
  run.Frames(5, InputFrame{}.HoldButton("Down"));
  EXPECT_EQ(p.up, -1.0f);
  run.Frames(1);
  EXPECT_EQ(p.up, 0.0f);
  // The on-screen buttons follow: Up and Down while flying, Jump while walking.
  EXPECT_TRUE(p.upButton->activeSelf());
  EXPECT_FALSE(p.jumpButton->activeSelf());
  run.Tap("Fly");
  EXPECT_FALSE(p.fly);
  EXPECT_FALSE(p.upButton->activeSelf());
  EXPECT_TRUE(p.jumpButton->activeSelf());
}

TEST_F(EditorPlayerTest, TheCursorReachesEightUnits) {
  // A floating block straight ahead of the eyes, its near face at 7.5 and then at 8.5 units.
  for (const auto& [distance, shown] : {std::pair{8, true}, std::pair{9, false}}) {
    const glm::ivec3 block(25, 40, 25 + distance);
    setBlock(block, 6);
    // The feet go below 40.5 by the camera's height, which puts the eyes level with the block's
    // middle. The target has no z offset, so it is the near face: for distance 8 that is z 33, 7.5
    // from the eyes at 25.5.
    run.LookAt({25.5f, 40.5f - run.player->firstPersonCamOffset.y, 25.5f}, glm::vec3(block) + glm::vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(run.player->cursorShown(), shown) << distance;
    EXPECT_EQ(run.player->highlightBlock->activeSelf(), shown);
    EXPECT_EQ(run.player->placeBlock->activeSelf(), shown);
    if (!shown) {
      run.Tap("Create");
      EXPECT_EQ(blockAt(block - glm::ivec3(0, 0, 1)), 0) << "nothing is placed without a cursor";
    }
    // Left standing, the nearer block would catch the view in the second pass and show a cursor
    // where none is expected.
    setBlock(block, 0);
  }
}

TEST_F(EditorPlayerTest, ThePlaceMarkerIsTheCellInFrontOfTheFaceLookedAt) {
  const glm::ivec3 block(25, 40, 30);
  setBlock(block, 6);
  // All six faces are tried, as the place cell is the block's cell plus the face's normal. For (0,
  // 0, -1) the face's middle is (25.5, 40.5, 30), the eye is near z 27 and the new block goes to
  // (25, 40, 29).
  const glm::ivec3 normals[] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
  for (const glm::ivec3& n : normals) {
    const glm::vec3 face = glm::vec3(block) + glm::vec3(0.5f) + glm::vec3(n) * 0.5f;
    // A little off the face's middle, so the view is not exactly along a cell edge.
    const glm::vec3 eye = face + glm::vec3(n) * 3.0f + glm::vec3(0.13f, 0.11f, 0.07f);
    // `LookAt` takes the feet and adds the camera offset itself, so the offset is taken off the
    // wanted eye position. Three units away is within the cursor's reach and keeps the body out of
    // the cell to be filled.
    run.LookAt(eye - run.player->firstPersonCamOffset, face);
    ASSERT_TRUE(run.player->cursorShown());
    EXPECT_EQ(run.player->highlightCell(), block);
    EXPECT_EQ(run.player->placeCell(), block + n) << n.x << n.y << n.z;
    run.Tap("Create");
    EXPECT_EQ(blockAt(block + n), run.player->selectedBlockIndex);
    setBlock(block + n, 0);
  }
}

TEST_F(EditorPlayerTest, CreatePlacesNothingWhenTheEyesAreInsideABlock) {
  const glm::ivec3 block(25, 40, 30);
  setBlock(block, 6);
  // The eyes are at the middle of the block, so the view starts in a solid cell and has passed no
  // empty one that could take a block.
  run.LookAt(glm::vec3(25.5f, 40.5f, 30.5f) - run.player->firstPersonCamOffset, {25.5f, 40.5f, 40.0f});
  ASSERT_TRUE(run.player->cursorShown());
  EXPECT_FALSE(run.player->placeBlock->activeSelf());
  // The undo count shows that no edit was recorded at all. The corner is checked too, because a
  // place cell left at zero would write there.
  const std::size_t edits = run.player->history.undoCount();
  run.Tap("Create");
  EXPECT_EQ(run.player->history.undoCount(), edits);
  EXPECT_EQ(blockAt({0, 0, 0}), 1) << "the world's corner keeps its bedrock";
}

TEST_F(EditorPlayerTest, ABlockNeverGoesIntoTheCellsOfTheBody) {
  Player& p = *run.player;
  // Straight down from above the ground: the cell in front of the top face is where the feet are.
  run.LookAt({25.5f, kFree, 25.5f}, {25.52f, 30.0f, 25.51f});
  ASSERT_EQ(p.placeCell(), glm::ivec3(25, 33, 25));
  run.Tap("Create");
  EXPECT_EQ(blockAt({25, 33, 25}), 0);
  // The same cell from beside it takes the block.
  run.LookAt({27.5f, kFree, 25.5f}, {25.5f, kFree, 25.5f});
  ASSERT_EQ(p.placeCell(), glm::ivec3(25, 33, 25));
  run.Tap("Create");
  EXPECT_EQ(blockAt({25, 33, 25}), p.selectedBlockIndex);
}

TEST_F(EditorPlayerTest, KeysAndMouseMirrorTheButtons) {
  Player& p = *run.player;
  run.LookAt({27.5f, kFree, 25.5f}, {25.5f, kFree - 0.5f, 25.5f});
  ASSERT_EQ(p.placeCell(), glm::ivec3(25, 33, 25));
  // A click with a free pointer belongs to the interface.
  run.Press(InputFrame{}.TapMouseButton(0));
  EXPECT_EQ(blockAt({25, 33, 25}), 0);
  // Each press works on a copy of `locked`, so the button of one press is not carried into the
  // next.
  InputFrame locked;
  locked.pointerLocked = true;
  run.Press(InputFrame(locked).TapMouseButton(0));
  EXPECT_EQ(blockAt({25, 33, 25}), p.selectedBlockIndex);
  // The cursor needs a frame to find the block just placed. Before that it may still mark the
  // ground beneath, which the right button would then remove.
  run.Frames(1);
  ASSERT_EQ(p.highlightCell(), glm::ivec3(25, 33, 25));
  run.Press(InputFrame(locked).TapMouseButton(1));
  EXPECT_EQ(blockAt({25, 33, 25}), 0);
  // The history holds the placing and then the removal. Undo takes back the removal, so the block
  // returns, and redo removes it again.
  run.Press(InputFrame{}.Hold(Key::LeftControl).Tap(Key::Z));
  EXPECT_EQ(blockAt({25, 33, 25}), p.selectedBlockIndex);
  run.Press(InputFrame{}.Hold(Key::LeftControl).Tap(Key::Y));
  EXPECT_EQ(blockAt({25, 33, 25}), 0);
}

TEST_F(EditorPlayerTest, TheSceneryPreviewIsSeeThroughAndHarmless) {
  Player& p = *run.player;
  // These are the fields a choice in the scenery window sets. Setting them directly skips the
  // window, and the frame run by `LookAt` builds the preview.
  p.scenerySelected = true;
  p.selectedSceneryIndex = "ArrowShooter";
  p.itemID = 3;
  run.LookAt({27.5f, 36.0f, 25.5f}, {25.5f, kFree, 25.5f});
  ASSERT_NE(p.silhouette, nullptr);
  for (const auto* renderer : p.silhouette->GetComponentsInChildren<MeshRenderer>(true)) {
    for (const auto& material : renderer->materials) EXPECT_EQ(material, p.material);
  }
  for (const auto* collider : p.silhouette->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(collider->enabled());
  for (const auto* launcher : p.silhouette->GetComponentsInChildren<ArrowScript>(true)) EXPECT_FALSE(launcher->enabled());
  EXPECT_FALSE(p.placeBlock->GetChild(0)->activeSelf()) << "the block preview gives way to the object's";
  // The object's origin belongs at the middle of the cell's floor, so x and z get half a unit and
  // y none.
  EXPECT_EQ(p.silhouette->transform().position(), glm::vec3(p.placeCell()) + glm::vec3(0.5f, 0.0f, 0.5f));

  run.TapKey(Key::R);
  EXPECT_NEAR(p.silhouette->transform().eulerAngles().y, 90.0f, 1e-3f);
  // The pointer is kept because the preview is destroyed on placing. The object in the level is a
  // separate one, with its launcher enabled and the preview's rotation both on it and in its
  // record.
  GameObject* preview = p.silhouette;
  run.Tap("Create");
  EXPECT_FALSE(run.engine().IsAlive(preview));
  EXPECT_FALSE(p.scenerySelected);
  EXPECT_TRUE(p.placeBlock->GetChild(0)->activeSelf());
  ASSERT_EQ(run.world->worldData->expelledScenery.size(), 1u);
  const auto& record = *run.world->worldData->expelledScenery[0];
  EXPECT_NEAR(record.rotateY, 90.0f, 1e-3f);
  EXPECT_NEAR(record.obj->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(record.obj->GetComponent<ArrowScript>()->enabled()) << "the placed shooter shoots";
}

TEST_F(EditorPlayerTest, TheThirdPersonCameraStopsInFrontOfAWall) {
  Player& p = *run.player;
  // The character faces +z, so the camera's z offset adds straight to the world z. It hovers at
  // 40, clear of the ground.
  run.LookAt({25.5f, 40.0f, 25.5f}, {25.5f, 41.8f, 35.0f});
  run.TapKey(Key::V);
  ASSERT_TRUE(p.thirdPerson);
  EXPECT_TRUE(p.body->activeSelf());
  EXPECT_NEAR(p.cam->transform().position().z, 25.5f + p.thirdPersonCamOffset.z, 1e-4f);
  // The wall fills z 23 to 24 behind the character, so its near face is at 24, the bound checked
  // below. Five blocks of height cover the camera's line.
  for (int y = 40; y < 45; ++y) setBlock({25, y, 23}, 6);
  run.Frames(1);
  const float z = p.cam->transform().position().z;
  EXPECT_GT(z, 24.0f) << "in front of the wall, not inside or behind it";
  EXPECT_LT(z, 25.5f);
  run.TapKey(Key::V);
  EXPECT_FALSE(p.body->activeSelf());
  // Returning to first person must restore the offset exactly, with nothing left over from the
  // shortened camera distance.
  EXPECT_EQ(p.cam->transform().localPosition(), p.firstPersonCamOffset);
}

// There is no `SetUp` here, since each test opens its level itself with `editing` false.
class EditorPlayerPlayModeTest : public testing::Test {
 protected:
  test::TempDir dir;
  test::EditorRun run{dir.path()};
};

// Outside editing mode the same character stands on the chunk colliders and dies on lava; the
// world then puts it back at the start.
TEST_F(EditorPlayerPlayModeTest, FatalBlocksKillAndTheWorldRespawns) {
  ASSERT_TRUE(run.Open("Flat", false, {}, false));
  Player& p = *run.player;
  ASSERT_FALSE(p.modeCreative);
  EXPECT_FALSE(p.highlightBlock->activeSelf());
  run.Frames(360);
  EXPECT_TRUE(p.isGrounded);
  EXPECT_NEAR(p.transform().position().y, kFree, 0.3f);

  // Rising into lava while lava is also beside: the flag is set.
  const glm::vec3 feet = p.transform().position();
  // The cast cuts towards zero, which equals rounding down as long as the coordinates are
  // positive, as they are here.
  const glm::ivec3 cell(static_cast<int>(feet.x), static_cast<int>(feet.y), static_cast<int>(feet.z));
  run.world->GetChunkFromVector3(glm::vec3(cell))->EditVoxel(glm::vec3(cell + glm::ivec3(0, 2, 0)), 14);
  run.world->GetChunkFromVector3(glm::vec3(cell))->EditVoxel(glm::vec3(cell + glm::ivec3(1, 0, 0)), 14);
  // The motion points at both lava cells, sideways along +x and up. `DeathCheck` is called
  // directly, because a frame in between would recompute the velocity. The next frame lets the
  // world see the flag, clear it and move the character.
  p.velocity = {0.5f, 0.2f, 0.0f};
  p.DeathCheck();
  EXPECT_TRUE(p.hisDead);
  run.Frames(1);
  EXPECT_FALSE(p.hisDead);
  EXPECT_EQ(p.transform().position(), run.world->spawnPosition);
}

TEST_F(EditorPlayerPlayModeTest, ATrampolineBouncesWithTwiceTheJump) {
  ASSERT_TRUE(run.Open("Flat", false, {}, false));
  run.Frames(360);
  Player& p = *run.player;
  const glm::vec3 pad(30.5f, kFree, 25.5f);
  ASSERT_NE(run.engine().Instantiate("Trampoline", pad), nullptr);
  run.Frames(2);
  p.Place(pad + glm::vec3(0.0f, 1.0f, 0.0f));
  float highest = 0.0f;
  // The doubled force is looked for in every frame, since it may be back at its default by the end
  // of the loop.
  bool doubled = false;
  for (int i = 0; i < 90; ++i) {
    run.Frames(1);
    highest = std::max(highest, p.transform().position().y);
    doubled = doubled || p.jumpForce == 2.0f * p.jumpForceDef;
  }
  // An ordinary jump of 5 climbs about 25 / 19.6 = 1.3 units, so the height limit of 4 above the
  // pad tells a real bounce from a plain jump or the one-unit drop that starts it.
  EXPECT_TRUE(doubled);
  // A jump of 2 x 5 units per second against 9.8 climbs about 5 units.
  EXPECT_GT(highest, pad.y + 1.0f + 3.0f);
}

TEST_F(EditorPlayerPlayModeTest, ACheckpointTouchedBecomesTheRespawnPoint) {
  ASSERT_TRUE(run.Open("Flat", false, {}, false));
  run.Frames(360);
  const glm::vec3 flag(30.5f, kFree, 25.5f);
  ASSERT_NE(run.engine().Instantiate("CheckPoint", flag), nullptr);
  run.Frames(2);
  // Placed almost on the flag's origin, so the two touch at once. The respawn point must be the
  // flag's own position, not the slightly higher one of the character.
  run.player->Place(flag + glm::vec3(0.0f, 0.05f, 0.0f));
  run.Frames(5);
  EXPECT_EQ(run.world->checkPointSpawn, flag);
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// The ground height isn't known beforehand here, so the test reads the landing position and the
// place cell from the run and checks relative to them.
TEST(EditorPlayerNoiseTest, TheCharacterLandsOnNoiseTerrainAndEditsThere) {
  test::TempDir dir;
  test::EditorRun run(dir.path());
  ASSERT_TRUE(run.Open("Hills", true));
  run.Frames(480);
  Player& p = *run.player;
  ASSERT_TRUE(p.isGrounded);
  const glm::vec3 feet = p.transform().position();
  // Half a unit either way from the feet must be solid below and free above, which allows for a
  // small gap at the surface.
  EXPECT_TRUE(run.world->CheckForVoxel(feet - glm::vec3(0.0f, 0.5f, 0.0f))) << "standing on the ground";
  EXPECT_FALSE(run.world->CheckForVoxel(feet + glm::vec3(0.0f, 0.5f, 0.0f))) << "not inside it";
  // Looking down in front of the feet: a block goes onto the hill there.
  run.LookAt(feet, feet + glm::vec3(0.0f, -1.5f, 2.0f));
  ASSERT_TRUE(p.cursorShown());
  // Read before the tap, because once the block is there the cursor can move on to a different
  // cell.
  const glm::ivec3 cell = p.placeCell();
  run.Tap("Create");
  EXPECT_EQ(run.world->worldData->GetVoxel(glm::vec3(cell)), p.selectedBlockIndex);
}

}  // namespace
}  // namespace cw
