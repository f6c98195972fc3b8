#include <gtest/gtest.h>

#include "platform/json/json_object_reader.hpp"

namespace cw {
namespace {

// A whole number past the 64-bit range is out of range, not "not a whole number"; and the first
// fault is the one reported, prefixed with where the object sits.
TEST(JsonObjectReaderTest, IntegerRangesCoverTheWholeNumberSpelling) {
  struct Case {
    const char* number;
    const char* fault;  // empty: reads fine
  };
  const Case cases[] = {
      {"9", ""},
      {"-1", "\"n\" must lie in 0..9"},
      {"10", "\"n\" must lie in 0..9"},
      {"18446744073709551615", "\"n\" must lie in 0..9"},
      {"1.0", "\"n\" must be a whole number"},
      {"\"3\"", "\"n\" must be a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const auto doc = ParseJson(std::string(R"({"entries": [{"n": )") + c.number + "}]}", "blocks/blocks");
    ASSERT_TRUE(doc.ok()) << doc.error();
    JsonObjectReader r((*doc)["entries"][0]);
    const int n = r.integer("n", 0, 9);
    r.integer("missing", 0, 9);  // a second fault must not replace the first
    if (std::string(c.fault).empty()) {
      EXPECT_EQ(n, 9);
      EXPECT_EQ(r.error(), "blocks/blocks: entries[0]: missing field \"missing\"");
    } else {
      EXPECT_EQ(r.error(), std::string("blocks/blocks: entries[0]: ") + c.fault);
    }
  }
}

}  // namespace
}  // namespace cw
