/*
 * Checks how the level numbers in levels/not_air_die.json are read, queried by index and refused
 * when the text is wrong or absent. A test gets its own temporary directory as the root of an
 * AssetStore, so the loader sees nothing but what that test wrote.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/level_list.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

class NotAirDieLevelsTest : public testing::Test {
 protected:
  Result<std::vector<int>> load(const std::string& text) {
    std::filesystem::create_directories(dir.path() / "levels");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the loader opens it. Opening also truncates, which lets one test call this
    // repeatedly.
    std::ofstream(dir.path() / "levels" / "not_air_die.json") << text;
    return LoadNotAirDieLevels(AssetStore(dir.path()));
  }
  test::TempDir dir;
};

TEST_F(NotAirDieLevelsTest, ReadsTheLevelNumbersAndAnswersByIndex) {
  // The note key must be accepted, although the misspelled key in the rejection cases is an error.
  const auto list = load(R"({"note": "dug to bedrock", "levelsIsNotAirDie": [2, 5]})");
  ASSERT_TRUE(list.ok()) << list.error();
  EXPECT_EQ(list.value(), (std::vector<int>{2, 5}));
  // Numbers count from 1, indices from 0: the second and fifth buttons.
  for (int index = 0; index < 7; ++index) {
    EXPECT_EQ(IsNotAirDie(list.value(), index), index == 1 || index == 4) << index;
  }
}

TEST_F(NotAirDieLevelsTest, BadFilesAreRejectedWithTheirFault) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // Element faults carry a position counted from 0, so the bad 0 in [2, 0] is reported at [1].
  for (const Case& c : {Case{"[2, 5]", "must be an object"},
                        Case{R"({"levelsIsNotAirDie": 2})", "levelsIsNotAirDie"},
                        Case{R"({"levelsIsNotAirDie": [2, 0]})", "levelsIsNotAirDie[1]"},
                        Case{R"({"levelsIsNotAirDie": ["2"]})", "levelsIsNotAirDie[0]"},
                        Case{R"({"levelsIsNotAirDie": [2.5]})", "levelsIsNotAirDie[0]"},
                        Case{R"({"levelsIsNotAirDie": [2], "levelsIsNotAirDei": [3]})", "levelsIsNotAirDei"},
                        Case{"{", "not_air_die"}}) {
    SCOPED_TRACE(c.text);
    const auto list = load(c.text);
    EXPECT_FALSE(list.ok());
    EXPECT_NE(list.error().find(c.fault), std::string::npos) << list.error();
    EXPECT_TRUE(list.valueOr({}).empty());
  }
}

TEST_F(NotAirDieLevelsTest, AMissingFileIsAnError) {
  // Nothing has been written yet, so even the levels folder is absent.
  const auto list = LoadNotAirDieLevels(AssetStore(dir.path()));
  EXPECT_FALSE(list.ok());
  EXPECT_NE(list.error().find("not_air_die"), std::string::npos) << list.error();
}

}  // namespace
}  // namespace cw
