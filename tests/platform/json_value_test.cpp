/*
 * Exercises the JSON reader from raw text to typed values. ParseJson, ReadJsonFile and
 * ReadJsonAsset give a result that holds either a document or an error naming its source. Indexing
 * a JsonValue does not fail: it gives another value that remembers its path, and the fault shows
 * only when as, optional, readOptional or optionalArray asks for a type. Many checks therefore
 * compare the full message, which joins the source, the path and what was found there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/asset_store.hpp"
#include "platform/json/json_value.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Parses text that a test takes to be valid. A failure is recorded without stopping the test, and
// the caller then gets a default JsonValue, so later checks in that test may fail as a
// consequence.
JsonValue parse(const std::string& text, std::string source = "cfg") {
  auto doc = ParseJson(text, std::move(source));
  EXPECT_TRUE(doc.ok()) << doc.error();
  return doc.valueOr({});
}

TEST(JsonValueTest, MalformedTextIsRefusedWithTheSourceAndNoLibraryTag) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut short", "{\"a\": [1, 2"},
      {"trailing comma", "[1, 2,]"},
      {"missing colon", "{\"a\" 1}"},
      {"two documents", "{} {}"},
      {"single quotes", "{'a': 1}"},
      {"broken UTF-8 in a string", "[\"\xff\"]"},
      {"number past a double", "[1e400]"},
  };
  // The loop asserts that the parse failed before it reads error(), and the case's name goes into
  // each message because the texts alone are hard to tell apart in a log.
  for (const Case& c : cases) {
    const auto doc = ParseJson(c.text, "tuning/player");
    ASSERT_FALSE(doc.ok()) << c.what;
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the message starts with this text. What follows the bracket is left open, because the
    // parser's own wording may differ.
    EXPECT_EQ(doc.error().rfind("tuning/player: not valid JSON (", 0), 0u) << c.what << ": " << doc.error();
    EXPECT_EQ(doc.error().find("json.exception"), std::string::npos) << c.what << ": " << doc.error();
  }
}

TEST(JsonValueTest, NestingIsBoundedForArraysAndObjectsAlike) {
  // Wraps the number 1 in the given count of containers: two levels give [[1]] for arrays and
  // {"a":{"a":1}} for objects.
  const auto nested = [](int levels, bool objects) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += objects ? "{\"a\":" : "[";
    text += "1";
    for (int i = 0; i < levels; ++i) text += objects ? "}" : "]";
    return text;
  };
  for (bool objects : {false, true}) {
    // The limit itself is still accepted and one level more is refused. The number in the message
    // is spelled out, so changing MAX_JSON_DEPTH means changing this text too.
    EXPECT_TRUE(ParseJson(nested(MAX_JSON_DEPTH, objects)).ok()) << objects;
    const auto tooDeep = ParseJson(nested(MAX_JSON_DEPTH + 1, objects), "deep");
    ASSERT_FALSE(tooDeep.ok()) << objects;
    EXPECT_EQ(tooDeep.error(), "deep: nested deeper than 512 levels");
  }
}

TEST(JsonValueTest, ReadsEachTypeIncludingNumbersAcrossTheirKinds) {
  // The value of u is 3000000000, above the 32-bit signed maximum of 2147483647, so it needs the
  // 64-bit read. The fractions 0.25 and 2.5 are exact in binary, which makes plain equality good
  // enough for the floating-point checks.
  const JsonValue doc = parse(R"({"i": -7, "u": 3000000000, "f": 0.25, "s": "text", "t": true,
                                  "v2": [1, 2], "v3": [1, 2.5, -3], "v4": [0, 0, 0, 1]})");
  EXPECT_EQ(*doc["i"].as<int>(), -7);
  EXPECT_EQ(*doc["u"].as<std::int64_t>(), 3000000000);
  EXPECT_EQ(*doc["i"].as<float>(), -7.0f) << "a whole number is a number too";
  EXPECT_EQ(*doc["f"].as<double>(), 0.25);
  EXPECT_EQ(*doc["s"].as<std::string>(), "text");
  EXPECT_TRUE(*doc["t"].as<bool>());
  EXPECT_EQ(*doc["v2"].as<glm::vec2>(), glm::vec2(1, 2));
  EXPECT_EQ(*doc["v3"].as<glm::vec3>(), glm::vec3(1, 2.5f, -3));
  EXPECT_EQ(*doc["v4"].as<glm::vec4>(), glm::vec4(0, 0, 0, 1));
  EXPECT_TRUE(doc["i"].isInteger());
  EXPECT_FALSE(doc["f"].isInteger());
}

TEST(JsonValueTest, FailedReadsNameThePathWhatWasExpectedAndWhatWasFound) {
  // Both large numbers are whole but too big for the type asked for: big passes the int maximum,
  // and huge is 2 to the power 64 minus 1, which passes the signed 64-bit maximum. They must give
  // the range message, not the wrong-type one.
  const JsonValue doc = parse(R"({"a": {"b": [1, "x", 2.0, true, null, [1, 2], [1, "y", 3]]}, "big": 3000000000,
                                  "huge": 18446744073709551615})");
  struct Case {
    // Each read asks for a different type and so has a different result type. Wrapping it in a
    // function that returns only the error text lets all of them share one table.
    std::function<std::string()> read;
    const char* message;
  };
  const Case cases[] = {
      {[&] { return doc["a"]["b"][1].as<int>().error(); },
       "cfg: a.b[1] has the wrong type: expected a whole number, found a string"},
      {[&] { return doc["a"]["b"][2].as<int>().error(); },
       "cfg: a.b[2] has the wrong type: expected a whole number, found a number with a fraction or an exponent"},
      {[&] { return doc["a"]["b"][3].as<std::string>().error(); },
       "cfg: a.b[3] has the wrong type: expected a string, found true"},
      {[&] { return doc["a"]["b"][4].as<float>().error(); }, "cfg: a.b[4] has the wrong type: expected a number, found null"},
      {[&] { return doc["a"]["b"][5].as<glm::vec3>().error(); },
       "cfg: a.b[5] has the wrong type: expected an array of 3 numbers, found an array of 2"},
      {[&] { return doc["a"]["b"][6].as<glm::vec3>().error(); },
       "cfg: a.b[6] has the wrong type: expected an array of 3 numbers, found a string at [1]"},
      {[&] { return doc["a"].as<bool>().error(); }, "cfg: a has the wrong type: expected true or false, found an object"},
      {[&] { return doc["a"]["b"][9].as<bool>().error(); }, "cfg: a.b[9] is missing"},
      {[&] { return doc["a"]["gone"]["deeper"].as<int>().error(); }, "cfg: a.gone.deeper is missing"},
      {[&] { return doc["big"].as<int>().error(); }, "cfg: big must be a whole number from -2147483648 to 2147483647"},
      {[&] { return doc["huge"].as<std::int64_t>().error(); },
       "cfg: huge must be a whole number from -9223372036854775808 to 9223372036854775807"},
  };
  // The lambdas hold doc by reference and run only here, so doc has to outlive the table.
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.message);
}

TEST(JsonValueTest, OptionalFieldsFallBackOnlyWhenMissing) {
  const JsonValue doc = parse(R"({"speed": 4, "name": 5, "none": null})");
  EXPECT_EQ(*doc["speed"].optional(1.0f), 4.0f);
  EXPECT_EQ(*doc["absent"].optional(1.0f), 1.0f);
  EXPECT_FALSE(doc["name"].optional(std::string("Part")).ok()) << "present with the wrong type is still an error";
  EXPECT_FALSE(doc["none"].optional(1.0f).ok()) << "null is a value, not a left-out field";

  // On a wrong type readOptional returns false, fills the error and leaves the target alone, so
  // the default already stored in name survives. The error pointer may be left out, as the speed
  // read below does.
  std::string name = "Part";
  std::string error;
  EXPECT_FALSE(doc["name"].readOptional(name, &error));
  EXPECT_EQ(name, "Part");
  EXPECT_EQ(error, "cfg: name has the wrong type: expected a string, found a number");
  float speed = 1.0f;
  EXPECT_TRUE(doc["speed"].readOptional(speed));
  EXPECT_EQ(speed, 4.0f);
}

TEST(JsonValueTest, ArraysAndObjectsNestAndWalkInOrder) {
  // The keys are written out of order on purpose, and b and B differ only in case, so the walk
  // below shows both the sorting and that case matters.
  const JsonValue doc = parse(R"({"rows": [[1, 2], [], [[3]]], "b": 1, "B": 2, "a": 3, "n": 4})");
  const JsonValue rows = doc["rows"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 2u);
  EXPECT_TRUE(rows[1].elements().empty());
  EXPECT_EQ(*rows[2][0][0].as<int>(), 3);
  EXPECT_EQ(rows[2][0][0].where(), "cfg: rows[2][0][0]");
  // Index 3 is one past the last row. It gives a value that does not exist rather than a fault, so
  // callers can probe without checking the size first.
  EXPECT_FALSE(rows[3].exists());

  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.members()) keys.push_back(key + "=" + value.where());
  // Members come in byte order, not in the order of the text: the capital B is 0x42 and sorts
  // before a, which is 0x61.
  EXPECT_EQ(keys, (std::vector<std::string>{"B=cfg: B", "a=cfg: a", "b=cfg: b", "n=cfg: n", "rows=cfg: rows"}));

  // Looking inside something that is not a container finds nothing rather than failing.
  EXPECT_FALSE(doc["n"]["x"].exists());
  EXPECT_FALSE(doc["n"][0].exists());
  EXPECT_TRUE(doc["n"].elements().empty());
  EXPECT_TRUE(doc["n"].members().empty());

  // optionalArray separates a field that was left out, which reads as an empty array, from one
  // that is there with another type, which is an error. The plain elements call gives an empty
  // list for a number and hides that difference.
  EXPECT_TRUE(doc["absent"].optionalArray()->empty());
  EXPECT_EQ(doc["rows"].optionalArray()->size(), 3u);
  EXPECT_EQ(doc["n"].optionalArray().error(), "cfg: n has the wrong type: expected an array, found a number");
}

TEST(JsonValueTest, PathsOfARootArrayAndOfATextWithoutSource) {
  // For a root array the first index follows the source name directly. The colon and space that
  // part the source from the path appear only when the path begins with a key.
  EXPECT_EQ(parse("[0, [1]]", "levels/manifest")[1][0].where(), "levels/manifest[1][0]");
  EXPECT_EQ(parse(R"({"clips": [{"loop": "yes"}]})", "")["clips"][0]["loop"].as<bool>().error(),
            "clips[0].loop has the wrong type: expected true or false, found a string");
}

TEST(JsonValueTest, Utf8TextAndEscapesReadBackAsUtf8) {
  // The text starts with the three bytes of a UTF-8 byte order mark, which must be skipped. The
  // escapes d83e and ddf1 are a surrogate pair that has to be joined into the single code point
  // U+1F9F1, the brick, before it is written as UTF-8.
  const JsonValue doc = parse("\xEF\xBB\xBF{\"имя\": \"Вася 🧱\", \"escaped\": \"\\u00e9\\ud83e\\uddf1\"}");
  EXPECT_EQ(*doc["имя"].as<std::string>(), "Вася 🧱");
  EXPECT_EQ(*doc["escaped"].as<std::string>(), "é🧱");
}

TEST(JsonValueTest, ValuesKeepTheirDocumentAlive) {
  JsonValue inner;
  {
    auto doc = ParseJson(R"({"a": {"b": "kept"}})");
    ASSERT_TRUE(doc.ok());
    // Only inner leaves this block, while the parse result that held the whole document is
    // destroyed at its end. The read below works only if a value shares ownership of its document.
    inner = (*doc)["a"];
  }
  EXPECT_EQ(*inner["b"].as<std::string>(), "kept");
}

TEST(JsonValueTest, FilesAndAssetsAreNamedInTheirMessages) {
  test::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  EXPECT_EQ(ReadJsonFile(file).error(), file.string() + ": no such file");
  // A directory with a .json name exists but cannot be read as a file, so it must get its own
  // message and not the one for a missing file.
  std::filesystem::create_directories(dir.path() / "folder.json");
  EXPECT_EQ(ReadJsonFile(dir.path() / "folder.json").error(), (dir.path() / "folder.json").string() + ": not a plain file");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before ReadJsonFile opens the file.
  std::ofstream(file) << R"({"Coins": {"int": 3}})";
  const auto read = ReadJsonFile(file);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ((*read)["Coins"]["int"].where(), file.string() + ": Coins.int");

  std::filesystem::create_directories(dir.path() / "tuning");
  // One byte past the limit. Blank text is not valid JSON either, so the message about the size
  // also shows that the size is judged before any parsing.
  std::ofstream(dir.path() / "tuning" / "big.json") << std::string(MAX_JSON_ASSET_BYTES + 1, ' ');
  const AssetStore assets(dir.path());
  EXPECT_EQ(ReadJsonAsset(assets, "tuning/none.json").error(), "tuning/none.json: asset not found");
  EXPECT_EQ(ReadJsonAsset(assets, "tuning/big.json").error(), "tuning/big.json: asset is too large");
}

}  // namespace
}  // namespace cw
