/*
 * Checks LoadSceneryData on the packaged catalogue and on small catalogues written to temporary
 * assets. An entry's id has to equal its position in the list, so reordering or removing entries
 * is refused. Each bad case spoils a new copy of a valid catalogue and looks for a piece of the
 * error message.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "world/asset_fixture.hpp"
#include "world/scenery_data.hpp"

namespace cw {
namespace {

using nlohmann::json;

// Levels store catalogue indices, so the functional objects must stay where they are.
TEST(SceneryDataTest, PackagedCatalogueKeepsItsOrderAndIcons) {
  AssetStore assets(DefaultAssetDirectory());
  auto result = LoadSceneryData(assets);
  ASSERT_TRUE(result.ok()) << result.error();
  const auto& entries = result.value().sceneryObjectsID;
  ASSERT_GE(entries.size(), 8u);
  const char* fixed[] = {"Finish", "CheckPoint", "Trampoline", "ArrowShooter"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[i].sceneryObject, fixed[i]) << i;
  for (const auto& e : entries) EXPECT_TRUE(assets.Exists(e.icon)) << e.objectName << " icon " << e.icon;
}

// Three entries whose ids match their positions, so that a case can break one rule at a time.
json validCatalogue() {
  json entries = json::array();
  for (int i = 0; i < 3; ++i) {
    entries.push_back({{"id", i}, {"objectName", "Thing"}, {"sceneryObject", "Thing"}, {"icon", "textures/icons/t"}});
  }
  return {{"sceneryObjectsID", entries}};
}

TEST(SceneryDataTest, BadDataIsRejectedWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
    const char* message;
  };
  // Positions count from 0: after entry 1 is erased, the entry with id 2 stands at number 1, as
  // the message says.
  const std::vector<Case> cases = {
      {"reordered", [](json& c) { std::swap(c["sceneryObjectsID"][0], c["sceneryObjectsID"][2]); },
       "never reordered or removed"},
      {"removed", [](json& c) { c["sceneryObjectsID"].erase(1); }, "\"id\" is 2 but the entry is number 1"},
      {"no template", [](json& c) { c["sceneryObjectsID"][1].erase("sceneryObject"); }, "missing field \"sceneryObject\""},
      {"empty name", [](json& c) { c["sceneryObjectsID"][1]["objectName"] = ""; }, "\"objectName\" must not be empty"},
      {"more than a byte holds",
       [](json& c) {
         // The copies all carry the id of entry 0, so the size has to be checked before the ids
         // for this message to appear.
         auto& e = c["sceneryObjectsID"];
         while (e.size() < 257) e.push_back(e[0]);
       },
       "at most 256"},
      {"not a list", [](json& c) { c["sceneryObjectsID"] = "finish"; }, "must be an array"},
  };
  for (const auto& c : cases) {
    json catalogue = validCatalogue();
    c.spoil(catalogue);
    fixtures::TempAssets assets;
    assets.write("scenery/catalogue.json", catalogue.dump());
    auto result = LoadSceneryData(assets.store());
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error().find(c.message), std::string::npos) << c.name << ": " << result.error();
  }
  // The unspoiled catalogue must load; otherwise the cases above could be failing for a reason
  // they share.
  fixtures::TempAssets assets;
  assets.write("scenery/catalogue.json", validCatalogue().dump());
  auto fine = LoadSceneryData(assets.store());
  ASSERT_TRUE(fine.ok()) << fine.error();
  EXPECT_EQ(fine.value().sceneryObjectsID.size(), 3u);
}

}  // namespace
}  // namespace cw
