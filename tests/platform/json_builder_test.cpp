/*
 * Builds documents with JsonBuilder and checks them by their dumped text, and in the first test
 * also by parsing that text again. Object keys come out sorted by name whatever the order of the
 * set calls, while array items keep the order of the push calls.
 */
#include <gtest/gtest.h>

#include "platform/json/json_builder.hpp"
#include "platform/json/json_value.hpp"

namespace cw {
namespace {

TEST(JsonBuilderTest, WritesWhatTheReaderReadsBackBitForBit) {
  JsonBuilder doc = JsonBuilder::Object();
  doc.set("zeta", JsonBuilder::Array().push(1).push("two").push(JsonBuilder::Array()));
  doc.set("alpha", 0.1f);
  doc.set("name", "Вася \"q\"");
  doc.set("on", true);
  doc.set("nothing", JsonBuilder());
  // The float 0.1f widened to double is 0.10000000149011612. Writing those digits rather than 0.1
  // is what lets the reader narrow back to exactly the same float.
  EXPECT_EQ(doc.dump(), R"({"alpha":0.10000000149011612,"name":"Вася \"q\"","nothing":null,"on":true,"zeta":[1,"two",[]]})");

  const auto back = ParseJson(doc.dump(2));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*(*back)["alpha"].as<float>(), 0.1f);
  EXPECT_EQ(*(*back)["name"].as<std::string>(), "Вася \"q\"");
  EXPECT_EQ(*(*back)["zeta"][1].as<std::string>(), "two");
}

TEST(JsonBuilderTest, ContainersReplaceWhatWasThereAndAMovedFromBuilderIsNull) {
  JsonBuilder number(5);
  number.set("k", 1);
  EXPECT_EQ(number.dump(), R"({"k":1})");
  number.push(2);
  EXPECT_EQ(number.dump(), "[2]");

  JsonBuilder list = JsonBuilder::Array().push(1);
  JsonBuilder taken = std::move(list);
  EXPECT_EQ(taken.dump(), "[1]");
  EXPECT_EQ(list.dump(), "null");
  // A moved-from builder counts as null, so set turns it into an object just as it did with the
  // number above.
  list.set("again", taken);
  EXPECT_EQ(list.dump(), R"({"again":[1]})");
}

}  // namespace
}  // namespace cw
