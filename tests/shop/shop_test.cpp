/*
 * Drives the shop, its coin balance and the skin figure through a running engine and checks the
 * outcome in game objects, labels and stored preferences. The fixture assembles the scene in
 * build(), which also runs one frame, so a test sets the preferences it wants read at start-up
 * before calling it. Taps are calls to the shop's methods: a skin is previewed, tapped again to
 * open the action bar, then bought or selected. The last test needs no shop and dresses a figure
 * of its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "shop/blank_system.hpp"
#include "shop/coins_display.hpp"
#include "shop/monetary_system.hpp"
#include "shop/shop.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// A shop of four skins priced 0, 20, 35 and 50, a figure wearing skin 0, and an empty device.
class ShopTest : public testing::Test {
 protected:
  ShopTest() : engine(EngineConfig{data.path(), assets.path()}) {}

  // Skins are matched by position: child i of the figure and child i of the slots panel belong to
  // skin i, so one loop creates both in step.
  void build(int cash) {
    manager = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    coins = engine.CreateObject("MonetarySystem")->AddComponent<MonetarySystem>();
    GameObject* root = engine.CreateObject("Shop");
    shop = root->AddComponent<Shop>();
    shop->priceList = {0, 20, 35, 50};
    shop->skinsDisplay = engine.CreateObject("Figure", root);
    shop->slotsPanel = engine.CreateObject("Slots", root);
    for (int i = 0; i < 4; ++i) {
      engine.CreateObject("Skin" + std::to_string(i), shop->skinsDisplay)->SetActive(i == 0);
      GameObject* slot = engine.CreateObject("Slot", shop->slotsPanel);
      slot->AddComponent<UiImage>();
      // The tag has to be the slot's first child and the text the tag's first, because tagShown()
      // and price() reach them with GetChild(0).
      GameObject* tag = engine.CreateObject("Price", slot);
      engine.CreateObject("Text", tag)->AddComponent<TextLabel>();
    }
    shop->actionBar = engine.CreateObject("Bar", root);
    engine.CreateObject("Select", shop->actionBar);
    engine.CreateObject("Buy", shop->actionBar);
    shop->actionBar->SetActive(false);
    engine.Step(0.02f);
    // Set after the frame, so the balance a test asks for stands whatever the components loaded in
    // their first step.
    manager->cash = cash;
  }
  GameObject* bar(const char* name) { return shop->actionBar->FindChild(name); }
  bool tagShown(int skin) { return shop->slotsPanel->GetChild(skin)->GetChild(0)->activeSelf(); }
  std::string price(int skin) {
    return shop->slotsPanel->GetChild(skin)->GetChild(0)->GetChild(0)->GetComponent<TextLabel>()->text;
  }

  // Declared before the engine because members are initialised in this order and the engine's
  // configuration reads both paths.
  test::TempDir data;
  test::TempDir assets;
  Engine engine;
  GameManager* manager = nullptr;
  MonetarySystem* coins = nullptr;
  Shop* shop = nullptr;
};

TEST_F(ShopTest, PreviewThenBuyThenSelect) {
  build(60);
  EXPECT_EQ(price(3), "50");
  // A tap on a skin not previewed only previews it.
  shop->SkinSelection(3);
  EXPECT_EQ(Skins::Worn(*shop->skinsDisplay), 3);
  EXPECT_FALSE(shop->actionBar->activeSelf());
  // The second tap decides: nothing bought yet, so "Buy".
  shop->SkinSelection(3);
  ASSERT_TRUE(shop->actionBar->activeSelf());
  EXPECT_TRUE(bar("Buy")->activeSelf());
  EXPECT_FALSE(bar("Select")->activeSelf());
  engine.Step(0.02f);
  EXPECT_FALSE(shop->slots[0]->raycastTarget) << "slots take no taps while the bar is shown";

  shop->BuySkin();
  EXPECT_EQ(manager->cash, 10);
  // A second store opened on the same file shows that the purchase reached the disk and not just
  // the engine's memory. Purchases are numbered from 1, so the first one is Skin1.
  PreferenceStore onDisk(data.path() / "prefs.json");
  EXPECT_EQ(onDisk.GetInt("Coins"), 10);
  EXPECT_EQ(onDisk.GetInt("NumbSkin"), 1);
  EXPECT_EQ(onDisk.GetInt("Skin1"), 3);
  EXPECT_FALSE(tagShown(3));
  EXPECT_TRUE(bar("Select")->activeSelf());
  EXPECT_FALSE(bar("Buy")->activeSelf());
  EXPECT_EQ(manager->setSkinIndex, 0) << "buying does not select";

  shop->SetSkin();
  EXPECT_EQ(manager->setSkinIndex, 3);
  EXPECT_EQ(engine.prefs().GetInt("SkinSelect"), 3);
  EXPECT_FALSE(shop->actionBar->activeSelf());
  engine.Step(0.02f);
  EXPECT_TRUE(shop->slots[0]->raycastTarget);
}

TEST_F(ShopTest, TooFewCoinsBuyNothing) {
  build(49);
  shop->SkinSelection(3);
  shop->SkinSelection(3);
  shop->BuySkin();
  EXPECT_EQ(manager->cash, 49);
  EXPECT_EQ(engine.prefs().GetInt("NumbSkin"), 0);
  EXPECT_TRUE(bar("Buy")->activeSelf());
  EXPECT_TRUE(tagShown(3));
  coins->Lesion(-5);
  EXPECT_EQ(manager->cash, 49) << "a negative price is no gift";
}

TEST_F(ShopTest, StoredPurchasesAreReadAndDamagedOnesPassedOver) {
  engine.prefs().SetInt("NumbSkin", 3);
  engine.prefs().SetInt("Skin1", 2);
  engine.prefs().SetInt("Skin2", 9);  // a skin this version does not have
  engine.prefs().SetInt("Skin3", 1);
  build(100);
  // Three entries are counted, 2, 9 and 1. The figure has skins 0 to 3, so 9 is dropped and the
  // others keep their stored order.
  EXPECT_EQ(shop->purchasedSkins, (std::vector<int>{2, 1}));
  EXPECT_FALSE(tagShown(1));
  EXPECT_FALSE(tagShown(2));
  EXPECT_TRUE(tagShown(3));
  shop->SkinSelection(2);
  shop->SkinSelection(2);
  EXPECT_TRUE(bar("Select")->activeSelf());
  // The next purchase is stored after the last entry, whatever that entry held.
  shop->SetSkin();
  shop->SkinSelection(3);
  shop->SkinSelection(3);
  shop->BuySkin();
  // The count goes from 3 to 4 although just two entries were usable. Numbering from those two
  // would have written Skin3 and lost the purchase of skin 1.
  EXPECT_EQ(engine.prefs().GetInt("NumbSkin"), 4);
  EXPECT_EQ(engine.prefs().GetInt("Skin4"), 3);
  EXPECT_EQ(engine.prefs().GetInt("Skin2"), 9);
}

TEST_F(ShopTest, OpeningTheShopShowsTheSelectedSkin) {
  build(0);
  manager->setSkinIndex = 2;
  shop->gameObject()->SetActive(false);
  shop->OpenShop();
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_EQ(Skins::Worn(*shop->skinsDisplay), 2);
}

TEST_F(ShopTest, TheRewardGrowsEveryFiveLevels) {
  build(0);
  coins->startProfit = 10;
  coins->increaseProfit = 5;
  struct Case {
    int id;
    int reward;
  };
  // The values fit startProfit + increaseProfit * ((id + 1) / 5) in whole numbers: id 3 gives 10,
  // id 4 gives 10 + 5, id 9 gives 10 + 2 * 5.
  for (const Case& c : {Case{0, 10}, Case{3, 10}, Case{4, 15}, Case{9, 20}}) {
    EXPECT_EQ(coins->RewardFor(c.id), c.reward) << c.id;
  }
  coins->bonusMin = 1;
  coins->bonusMax = 4;
  std::set<int> seen;
  // bonusMax is excluded, so level 9 pays 20 plus 1, 2 or 3. With 200 draws, missing one of the
  // three is next to impossible.
  for (int i = 0; i < 200; ++i) seen.insert(coins->RewardFor(9));
  EXPECT_EQ(seen, (std::set<int>{21, 22, 23}));
}

TEST_F(ShopTest, TheRewardValuesComeFromTheTuningFile) {
  build(0);
  // The fixture's own asset directory is a temporary one, so the default directory is named here.
  coins->LoadTuning(AssetStore(DefaultAssetDirectory()));
  EXPECT_GT(coins->startProfit, 0);
  EXPECT_LT(coins->bonusMin, coins->bonusMax);
}

TEST_F(ShopTest, TheCoinDisplayFollowsTheBalanceWithinAFrame) {
  engine.prefs().SetInt("Coins", 7);
  build(7);
  auto* display = engine.CreateObject("Coins")->AddComponent<CoinsDisplay>();
  display->text = display->gameObject()->AddComponent<TextLabel>();
  engine.Step(0.02f);
  EXPECT_EQ(display->text->text, "7");
  manager->cash += 20;  // a rewarded video paid elsewhere
  // The balance was changed without a call to the shop or the coin system, so this single frame
  // has to update the label and store 27.
  engine.Step(0.02f);
  EXPECT_EQ(display->text->text, "27");
  EXPECT_EQ(engine.prefs().GetInt("Coins"), 27);
}

TEST(BlankSystemTest, WearingASkin) {
  test::TempDir data;
  Engine engine(EngineConfig{data.path(), data.path()});
  GameObject* figure = engine.CreateObject("Figure");
  auto* blank = figure->AddComponent<BlankSystem>();
  for (int i = 0; i < 3; ++i) engine.CreateObject("Skin", figure)->SetActive(i == 1);
  blank->SetSkin(2);
  EXPECT_EQ(Skins::Worn(*figure), 2);
  EXPECT_FALSE(figure->GetChild(1)->activeSelf());
  blank->SetSkin(7);
  EXPECT_EQ(Skins::Worn(*figure), 2) << "no such skin: unchanged";
  figure->GetChild(2)->SetActive(false);
  blank->SetSkin(0);
  EXPECT_EQ(Skins::Worn(*figure), -1) << "a figure wearing nothing stays so";
}

}  // namespace
}  // namespace cw
