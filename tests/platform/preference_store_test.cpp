/*
 * Checks that PreferenceStore keeps typed values in a file across instances. Each test works in
 * its own temporary folder: it sets values, saves explicitly or lets the store be destroyed, then
 * opens a second store or reads the raw bytes. Failed writes and damaged files are checked as
 * well, through the captured log, the dirty flag and what is left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log.hpp"
#include "platform/preference_store.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Binary mode turns off newline translation, so comparisons see the exact bytes on disk. A file
// that cannot be opened reads as an empty string.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists one level only, sorted because directory iteration has no guaranteed order.
std::vector<std::string> folderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PreferenceStoreTest, ValuesSurviveASaveAndKeepTheirType) {
  test::TempDir dir;
  const fs::path file = dir.path() / "prefs.json";
  {
    PreferenceStore prefs(file);
    prefs.SetInt("Coins", 120);
    prefs.SetFloat("sens", 3.5f);
    prefs.SetString("Name", "Вася");
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.dirty());
  }
  PreferenceStore again(file);
  EXPECT_EQ(again.GetInt("Coins"), 120);
  EXPECT_EQ(again.GetFloat("sens"), 3.5f);
  EXPECT_EQ(again.GetString("Name"), "Вася");
  // The stored type is part of the lookup: a mismatch returns the caller's default and does not
  // convert 120 to a float.
  EXPECT_EQ(again.GetFloat("Coins", -1.0f), -1.0f) << "an int key read as float gives the default";
  EXPECT_FALSE(again.HasKey("qual"));
  EXPECT_EQ(again.GetInt("qual"), 0);
}

// Players keep their preference files across versions: the text must not change shape. Keys
// in byte order, two-space indent, a float widened to double and printed in the fewest digits
// that read back to that double, and broken UTF-8 replaced instead of failing the write.
TEST(PreferenceStoreTest, FileIsWrittenInTheLongStandingLayout) {
  test::TempDir dir;
  const fs::path file = dir.path() / "prefs.json";
  {
    PreferenceStore prefs(file);
    // Keys are set in a different order from the one expected in the file, so the sorting is
    // really tested. 0.1f has no exact binary form, which shows the widening to double.
    prefs.SetFloat("sens", 0.1f);
    prefs.SetInt("Coins", -7);
    // The lone byte ff is not valid UTF-8 and must appear in the file as the replacement
    // character, the bytes ef bf bd. The quotes and the newline must come out escaped.
    prefs.SetString("Name", "Вася \"x\"\n\xff");
    ASSERT_TRUE(prefs.Save());
  }
  EXPECT_EQ(readText(file),
            "{\n"
            "  \"Coins\": {\n    \"int\": -7\n  },\n"
            "  \"Name\": {\n    \"string\": \"Вася \\\"x\\\"\\n\xef\xbf\xbd\"\n  },\n"
            "  \"sens\": {\n    \"float\": 0.10000000149011612\n  }\n"
            "}");
}

TEST(PreferenceStoreTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  test::TempDir dir;
  PreferenceStore prefs(dir.path() / "prefs.json");
  prefs.SetInt("Last_ID", 1);
  ASSERT_TRUE(prefs.Save());
  // The second save has an existing file to replace, the case where a leftover temporary file or a
  // stale value would show.
  prefs.SetInt("Last_ID", 2);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"prefs.json"}));
  EXPECT_EQ(PreferenceStore(dir.path() / "prefs.json").GetInt("Last_ID"), 2);
}

TEST(PreferenceStoreTest, FailedSaveIsReportedAndCleansUp) {
  test::TempDir dir;
  // A folder where the file should be: the final rename cannot replace it.
  fs::create_directories(dir.path() / "prefs.json" / "occupied");
  // Capturing starts before the store exists, so messages from its constructor onwards are caught.
  LogCapture log;
  PreferenceStore prefs(dir.path() / "prefs.json");
  prefs.SetInt("Coins", 5);
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(prefs.dirty()) << "the values still wait for a successful write";
  EXPECT_TRUE(log.contains("Could not write preference file " + (dir.path() / "prefs.json").string()));
  // The listing does not descend into folders, so the blocking directory appears as one name and
  // any extra entry would be a leftover from the failed write.
  EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"prefs.json"}));
}

TEST(PreferenceStoreTest, DamagedFileIsLoggedAndKeptUntilTheNextSave) {
  test::TempDir dir;
  const fs::path file = dir.path() / "prefs.json";
  const std::string damaged = "{\"Coins\": {\"int\": 12";
  // The temporary stream is closed at the end of this statement, so the cut-off JSON is fully on
  // disk before a store opens it.
  std::ofstream(file, std::ios::binary) << damaged;

  LogCapture log;
  {
    PreferenceStore prefs(file);
    EXPECT_FALSE(prefs.HasKey("Coins"));
    EXPECT_TRUE(log.contains("Preference file " + file.string() + " is damaged; starting with empty preferences"));
  }
  EXPECT_EQ(readText(file), damaged) << "reading and closing without changes must not overwrite it";

  {
    PreferenceStore prefs(file);
    // Setting a value changes memory only; the damaged text stays until Save replaces it.
    prefs.SetInt("Coins", 3);
    EXPECT_EQ(readText(file), damaged);
    ASSERT_TRUE(prefs.Save());
  }
  EXPECT_EQ(PreferenceStore(file).GetInt("Coins"), 3);
}

TEST(PreferenceStoreTest, OrderlyExitWritesUnsavedValues) {
  test::TempDir dir;
  { PreferenceStore(dir.path() / "prefs.json").SetInt("Coins", 40); }
  // The store above was a temporary, destroyed at the end of its statement without a Save call, so
  // the 40 can only have been written by its destructor.
  EXPECT_EQ(PreferenceStore(dir.path() / "prefs.json").GetInt("Coins"), 40);
}

}  // namespace
}  // namespace cw
