#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/race_player.hpp"
#include "app/run_objects.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/character_model.hpp"
#include "game/finish_list_slot.hpp"
#include "game/finish_screen.hpp"
#include "game/finish_seams.hpp"
#include "game/game_manager.hpp"
#include "game/skin_swatch.hpp"
#include "platform/headless_runner.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// The colour as the picture's pixels hold it.
std::uint32_t packed(const glm::vec4& c) {
  auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
  return PackRgba(b(c.r), b(c.g), b(c.b), b(c.a));
}

// The race's finished players as the controller would hand them over.
class FixedPlacing : public RaceFinish {
 public:
  std::vector<RacePlace> rows;
  std::vector<RacePlace> placing() const override { return rows; }
  bool AnnounceLocalFinish() override { return true; }
};

// A race's finish window lists every finisher with a picture of the skin it raced in, as the
// room window showed it; a skin the game does not know gets no picture rather than a blank one.
TEST(RacePlacingTest, EveryRowShowsThePictureOfItsPlayersSkin) {
  test::TempDir dir;
  HeadlessRunner runner{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  Engine& engine = runner.engine();
  RegisterTemplates(engine);
  RegisterScenes(engine);
  BuildRunObjects(engine);
  GameManager::Instance(engine)->online = true;
  FixedPlacing race;
  engine.singletons().Set<RaceFinish>(&race);
  auto figures = LoadCharacterModel(engine.assets());
  ASSERT_TRUE(figures);
  ASSERT_GE(figures->skins.size(), 2u);
  GameObject* character = engine.Instantiate(RACE_PLAYER_TEMPLATE);
  ASSERT_NE(character, nullptr);
  auto* fpc = character->GetComponent<FirstPersonController>();
  ASSERT_TRUE(fpc && fpc->finishScreen);
  auto* screen = fpc->finishScreen->GetComponent<FinishScreen>();
  ASSERT_NE(screen, nullptr);

  struct Case {
    const char* nickname;
    int skin;
    bool pictured;
  };
  const std::vector<Case> cases = {{"Ann", 1, true}, {"Bob", 0, true}, {"Eve", 99, false}, {"Max", -1, false}};
  for (const Case& c : cases) race.rows.push_back({c.nickname, c.skin});
  fpc->finishScreen->SetActive(true);
  runner.RunFrames(1);
  ASSERT_EQ(screen->slots.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].nickname);
    auto* slot = screen->slots[i]->GetComponent<FinishListSlot>();
    ASSERT_TRUE(slot && slot->skinImage && slot->nicknameText);
    EXPECT_EQ(slot->nicknameText->text, cases[i].nickname);
    EXPECT_EQ(slot->skinImage->gameObject()->activeSelf(), cases[i].pictured);
    if (!cases[i].pictured) continue;
    const auto& texture = slot->skinImage->sprite.texture;
    ASSERT_NE(texture, nullptr);
    const SkinSwatch swatch = SwatchOf(figures->skins[static_cast<std::size_t>(cases[i].skin)]);
    EXPECT_EQ(texture->GetPixel(0, texture->height() - 1), packed(swatch.body));
    EXPECT_EQ(texture->GetPixel(texture->width() / 2, 0), packed(swatch.head));
  }
  engine.singletons().Clear<RaceFinish>(&race);
}

}  // namespace
}  // namespace cw
