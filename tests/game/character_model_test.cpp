/*
 * Checks the character model built from the asset files: its bones, colours, animation, size and
 * prices, and how damaged data is refused. The fixture builds the body under a player with skin 2
 * shown, and the tests then walk the object tree, where each child of the body is one skin. The
 * helpers at the top follow a bone path or recurse over a skin's children to gather heights and
 * colours. The data tests need no player: one loads the real assets directly, the other writes
 * small broken files into a temporary folder and builds from those.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game/character_model.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

constexpr const char* kBones[] = {"Torso", "Torso/Head", "Torso/LeftArm", "Torso/RightArm", "LeftLeg", "RightLeg"};

// Walks a slash-separated path one child at a time and returns null as soon as a step finds
// nothing. For "Torso/Head" the first pass takes "Torso" and sets start to 6, and the second finds
// no further slash, takes "Head" and stops.
GameObject* boneAt(GameObject* skin, const std::string& path) {
  GameObject* o = skin;
  std::size_t start = 0;
  while (o && start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    o = o->FindChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return o;
}

// Lowest and highest world y of every box mesh under the object, shown or not.
void heightRange(GameObject* o, float& lo, float& hi) {
  if (auto* filter = o->GetComponent<MeshFilter>(); filter && filter->mesh) {
    for (const glm::vec3& v : filter->mesh->vertices()) {
      const float y = o->transform().TransformPoint(v).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  }
  for (int i = 0; i < o->childCount(); ++i) heightRange(o->GetChild(i), lo, hi);
}

// Gathers the distinct colours as plain float vectors, because a set needs an ordering. The set is
// moved down into each child and back, so one set collects the whole tree.
std::set<std::vector<float>> colours(GameObject* o, std::set<std::vector<float>> into = {}) {
  if (auto* r = o->GetComponent<MeshRenderer>()) {
    for (const auto& m : r->materials) into.insert({m->color.r, m->color.g, m->color.b});
  }
  for (int i = 0; i < o->childCount(); ++i) into = colours(o->GetChild(i), std::move(into));
  return into;
}

class CharacterModelTest : public testing::Test {
 protected:
  void SetUp() override {
    player = engine.CreateObject("Player");
    body = BuildCharacterModel(engine, player, 2);
    ASSERT_NE(body, nullptr);
  }
  // The directory comes first because the engine's configuration reads its path during
  // construction.
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  GameObject* player = nullptr;
  GameObject* body = nullptr;
};

TEST_F(CharacterModelTest, BodyHoldsEightOrMoreDistinctSkinsEachWithTheBonesAndItsOwnController) {
  EXPECT_EQ(body->name(), "Body");
  EXPECT_EQ(body->parent(), player);
  ASSERT_GE(body->childCount(), 8) << "the shop offers at least eight skins";
  // A set of colour sets: two skins with the same colours fall together into one entry, which is
  // what the size check further down detects.
  std::set<std::set<std::vector<float>>> looks;
  std::set<const AnimatorController*> controllers;
  for (int i = 0; i < body->childCount(); ++i) {
    GameObject* skin = body->GetChild(i);
    SCOPED_TRACE(skin->name());
    for (const char* bone : kBones) EXPECT_NE(boneAt(skin, bone), nullptr) << bone;
    auto* animator = skin->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller, nullptr);
    for (const char* state : {"idle1", "Run", "RunBack", "Sprint", "Jump"}) EXPECT_TRUE(animator->HasState(state)) << state;
    controllers.insert(animator->controller.get());
    looks.insert(colours(skin));
  }
  EXPECT_EQ(looks.size(), static_cast<std::size_t>(body->childCount())) << "every skin looks different";
  EXPECT_EQ(controllers.size(), static_cast<std::size_t>(body->childCount())) << "one controller per skin";
}

TEST_F(CharacterModelTest, ExactlyOneSkinIsShownAndShowSkinMovesIt) {
  auto shownCount = [&] {
    int n = 0;
    for (int i = 0; i < body->childCount(); ++i) n += body->GetChild(i)->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(ShownSkin(body), 2);
  EXPECT_EQ(shownCount(), 1);
  // The order goes up, down to the first index and up again, so the result cannot depend on moving
  // in one direction.
  for (int i : {5, 0, 3}) {
    EXPECT_TRUE(ShowSkin(body, i));
    EXPECT_EQ(ShownSkin(body), i);
    EXPECT_EQ(shownCount(), 1);
  }
  LogCapture log;
  // The child count is the first index past the end and -1 the last one before the start, so both
  // edges of the range are covered.
  EXPECT_FALSE(ShowSkin(body, body->childCount()));
  EXPECT_FALSE(ShowSkin(body, -1));
  EXPECT_EQ(ShownSkin(body), 3) << "a bad index changes nothing";
  EXPECT_EQ(log.count("No skin -1"), 1);
}

TEST_F(CharacterModelTest, FeetStandOnTheCapsuleBottomAndTheFigureIsAboutTheCapsulesHeight) {
  // Moved away from the origin so that the heights are measured in world space and the body has to
  // follow its parent.
  player->transform().SetPosition({10.0f, 20.0f, 10.0f});
  for (int i = 0; i < body->childCount(); ++i) {
    SCOPED_TRACE(body->GetChild(i)->name());
    // Starts inverted, so the first vertex replaces both limits. A skin without meshes would keep
    // these values and fail the check on the feet.
    float lo = 1e9f;
    float hi = -1e9f;
    heightRange(body->GetChild(i), lo, hi);
    EXPECT_NEAR(lo, 20.0f - 1.0f, 1e-4f) << "capsule of height 2 centred on the player";
    EXPECT_GT(hi - lo, 1.75f);
    EXPECT_LT(hi - lo, 2.05f) << "hats and plumes stay within the capsule";
  }
}

TEST_F(CharacterModelTest, RunSwingsTheLimbsAndIdleStartsOnItsOwn) {
  GameObject* skin = body->GetChild(ShownSkin(body));
  auto* animator = skin->GetComponent<Animator>();
  // One step without any Play call: the idle state has to come from the controller itself.
  engine.Step(0.02f);
  EXPECT_EQ(animator->currentState(), "idle1");
  animator->Play("Run");
  animator->Advance(0.05f);
  std::vector<glm::quat> early;
  // Stores the rotations by value at 0.05 s into the run. The loop below reads the same bones in
  // the same order, since the two are matched by index.
  for (const char* bone : {"LeftLeg", "RightLeg", "Torso/LeftArm", "Torso/RightArm"}) early.push_back(boneAt(skin, bone)->transform().localRotation());
  animator->Advance(0.25f);
  int i = 0;
  for (const char* bone : {"LeftLeg", "RightLeg", "Torso/LeftArm", "Torso/RightArm"}) {
    const glm::quat later = boneAt(skin, bone)->transform().localRotation();
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // below 0.98 means a turn of more than about 23 degrees. The absolute value is needed because
    // a quaternion and its negative are the same rotation.
    EXPECT_LT(std::abs(glm::dot(early[static_cast<std::size_t>(i++)], later)), 0.98f) << bone << " swings";
  }
  const float left = boneAt(skin, "LeftLeg")->transform().localEulerAngles().x;
  const float right = boneAt(skin, "RightLeg")->transform().localEulerAngles().x;
  // With angles given from 0 to 360, a small backward swing reads just under 360: -20 degrees is
  // 340. Being on different sides of 180 therefore means opposite signs.
  EXPECT_NE(left > 180.0f, right > 180.0f) << "legs swing in opposite directions";
}

// The shop takes its price list from the skins: the skin every player starts with costs nothing.
TEST(CharacterModelDataTest, EverySkinHasAPriceAndTheFirstIsFree) {
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  const auto data = LoadCharacterModel(engine.assets());
  ASSERT_TRUE(data.ok()) << data.error();
  const std::vector<int> prices = SkinPrices(*data);
  ASSERT_EQ(prices.size(), data->skins.size());
  EXPECT_EQ(prices[0], 0);
  for (std::size_t i = 0; i < prices.size(); ++i) {
    EXPECT_GE(prices[i], 0) << data->skins[i].name;
    EXPECT_EQ(prices[i], data->skins[i].price);
  }
}

TEST(CharacterModelDataTest, DamagedDataIsReportedAndBuildsNothing) {
  test::TempDir dir;
  const auto write = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories(dir.path() / "assets/models/characters");
    std::ofstream(dir.path() / "assets/models/characters" / file) << text;
  };
  // These three files stay the same for all cases. The skeleton has a single part, "shirt", so a
  // palette needs just that one colour to be complete.
  write("manifest.json", R"(["body.json", "skins.json", "clips.json"])");
  write("clips.json", R"({"clips": [{"name": "idle1"}]})");
  write("body.json", R"({"skeleton": {"name": "Skin", "children": [{"name": "Torso", "boxes": [{"from": [0,0,0], "to": [1,1,1], "part": "shirt"}]}]}})");
  struct Case {
    const char* skins;
    const char* reason;
  };
  // Some rows have more than one fault. The empty palette, the "Cape" bone and the "red" colour
  // also come without a price, yet expect their own reason, so those checks have to come before
  // the price check.
  const Case cases[] = {
      {R"({"skins": []})", "1 to 64 skins"},
      {R"({"skins": [{"name": "A", "palette": {}}]})", "no colour for part \"shirt\""},
      {R"({"skins": [{"name": "A", "palette": {"shirt": [1, 0, 0]}, "extras": [{"bone": "Cape", "boxes": []}]}]})", "no bone \"Cape\""},
      {R"({"skins": [{"name": "A", "price": 0, "palette": {"shirt": [1, 0, 0]}, "clips": "missing"}]})", "no clip file missing"},
      {R"({"skins": [{"name": "A", "palette": {"shirt": [1, 0, 0]}}]})", "A: no price"},
      {R"({"skins": [{"name": "A", "price": -5, "palette": {"shirt": [1, 0, 0]}}]})", "A: price out of range"},
      {R"({"skins": [{"name": "A", "price": 2.5, "palette": {"shirt": [1, 0, 0]}}]})", "price"},
      {R"({"skins": [{"name": "A", "palette": {"shirt": "red"}}]})", "bad colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skins);
    write("skins.json", c.skins);
    // A fresh engine for each case, made after the skins file is written, so nothing loaded for
    // the previous case can be reused.
    Engine engine{EngineConfig{dir.path(), dir.path() / "assets"}};
    LogCapture log;
    EXPECT_EQ(BuildCharacterModel(engine), nullptr);
    // Exactly one line: a damaged file is reported once, without follow-up errors from later
    // stages.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
    // A null result is not enough; a half-built body must not stay behind in the engine either.
    EXPECT_EQ(engine.Find("Body"), nullptr);
  }
}

}  // namespace
}  // namespace cw
