/*
 * Compares MakeLevelTitle with a table of level names and expected titles, plain and Cyrillic ones
 * among them, printing the name when a case fails.
 */
#include <gtest/gtest.h>

#include "game/level_title.hpp"

namespace cw {
namespace {

TEST(MakeLevelTitleTest, Cases) {
  struct Case {
    const char* name;
    const char* title;
  };
  for (const auto& c : {Case{"level_3", "Level3"}, Case{"level_10", "Level10"},
                        Case{"lelevel_1", "LeLevl_1"}, Case{"abc", "abc"}, Case{"", ""},
                        Case{"Уровень_1", "Уровеь_1"}}) {
    EXPECT_EQ(MakeLevelTitle(c.name), c.title) << c.name;
  }
}

}  // namespace
}  // namespace cw
