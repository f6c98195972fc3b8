/*
 * Checks two lobby helpers: the function that turns a private room's name and password into one
 * room name, and the one that picks a player's number. The room names are compared pair against
 * pair, and the numbers are worked out on small rooms built by hand.
 */
#include "lobby/private_room.hpp"

#include <gtest/gtest.h>

#include "lobby/room_props.hpp"
#include "sharing/login_system.hpp"

namespace cw {
namespace {

TEST(PrivateRoomName, EverySplitOfTheSameLettersNamesAnotherRoom) {
  // The first four pairs all join to "abc" and the next two to "1*2", so plain joining would merge
  // them; the last differs from the first by case alone.
  const std::pair<std::string, std::string> pairs[] = {{"ab", "c"}, {"a", "bc"}, {"abc", ""}, {"", "abc"},
                                                       {"1*", "2"}, {"1", "*2"}, {"ab", "C"}};
  for (const auto& [name, pass] : pairs) {
    for (const auto& [otherName, otherPass] : pairs) {
      if (name == otherName && pass == otherPass) continue;
      EXPECT_NE(PrivateRoomName(name, pass), PrivateRoomName(otherName, otherPass))
          << name << "+" << pass << " and " << otherName << "+" << otherPass;
    }
    EXPECT_FALSE(IsValidNickname(PrivateRoomName(name, pass))) << "no nickname, so no public room, is named so";
  }
  EXPECT_EQ(PrivateRoomName("Räume", "x"), PrivateRoomName("Räume", "x"));
}

NetRoom roomWith(std::initializer_list<std::pair<int, int>> actorNums) {
  NetRoom room;
  for (const auto& [actor, num] : actorNums) {
    NetPlayer& p = room.players[actor];
    p.actorNumber = actor;
    // A negative number leaves the property unset, which stands for a player who has joined but
    // holds no number yet.
    if (num >= 0) p.properties[PlayerProps::Num] = num;
  }
  return room;
}

TEST(LowestFreeNum, TakesTheLowestNumberNoOtherPlayerHolds) {
  struct Case {
    NetRoom room;
    int local;
    int expected;
  };
  const Case cases[] = {
      {roomWith({{1, -1}}), 1, 0},                    // the creator
      {roomWith({{1, 0}, {2, -1}}), 2, 1},            // the second
      {roomWith({{1, 0}, {3, 2}, {4, -1}}), 4, 1},    // a gap left by a leaver
      {roomWith({{1, 1}, {2, 0}, {5, 1}}), 5, 2},     // its own clashing number does not count
      {roomWith({{1, 0}, {2, -1}, {3, -1}}), 3, 1},   // numberless players hold none
  };
  for (const Case& c : cases) EXPECT_EQ(LowestFreeNum(c.room, c.local), c.expected);
}

}  // namespace
}  // namespace cw
