/*
 * Runs level loading and saving through an Engine whose data and asset roots are temporary
 * directories, then checks the returned world, the files on disk and the captured log. A typical
 * test picks a level source with the manager's flags, places level bytes on disk, calls GameSaves
 * and decodes the resulting file again. The flags have to be set before the call, because they
 * decide which folder it reads. The tests that call SaveSystem directly pass the source instead,
 * and the last suite runs with no manager at all.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/game_manager.hpp"
#include "level_fixtures.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/preference_store.hpp"
#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"
#include "game/game_saves.hpp"
#include "storage/save_system.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

namespace fs = std::filesystem;

class SaveSystemTest : public testing::Test {
 protected:
  // The manager is created in the constructor body, after every member is initialized, so the log
  // capture is already in place by then.
  SaveSystemTest() : engine(EngineConfig{data.path(), assetRoot.path()}) {
    manager = engine.CreateObject("GameManager")->AddComponent<GameManager>();
  }

  // The pairs used here are (true, false) for created levels in CL, (true, true) for downloaded
  // ones in DM, and (false, false) for the built-in assets.
  void UseSource(bool creative, bool downloaded) {
    manager->loadCreative = creative;
    manager->loadDownloadCreative = downloaded;
  }
  // The trailing slash matters: log checks compare this exact text, and as a path it makes
  // parent_path() return the folder itself.
  std::string folder(const char* name) const { return data.path().string() + "/Resources/" + name + "/"; }
  fs::path createdFile(const std::string& name) const { return fs::path(folder("CL")) / (name + ".txt"); }
  // A failed ASSERT returns from this helper only, so the calling test goes on with the failure
  // recorded.
  void put(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine.files().WriteAll(file, bytes));
  }
  // A built-in level asset, listed in its folder's manifest as the packaging does.
  void putAsset(const std::string& name, const Bytes& bytes) {
    // Each call overwrites the manifest, so it lists just the latest asset, for example ["Level
    // 1.txt"].
    put(assetRoot.path() / "S-FgT4459" / (name + ".txt"), bytes);
    ASSERT_TRUE(engine.files().WriteAll(assetRoot.path() / "S-FgT4459" / "manifest.json",
                                        std::string("[\"" + name + ".txt\"]")));
  }
  // An unreadable file gives null without failing the test, while a file that does not decode also
  // records a failure. Callers therefore assert on the result before using it.
  std::shared_ptr<GameData> readBack(const fs::path& file) {
    auto bytes = engine.files().ReadAll(file);
    if (!bytes) return nullptr;
    auto level = ReadLevel(*bytes);
    EXPECT_TRUE(level) << level.error();
    return level ? *level : nullptr;
  }

  // Declaration order matters: the engine's initializer takes both directory paths, so the
  // directories must be built before it. Destruction runs in reverse, which keeps them alive until
  // the engine is gone.
  test::TempDir data;
  test::TempDir assetRoot;
  Engine engine;
  GameManager* manager = nullptr;
  LogCapture log;
};

TEST_F(SaveSystemTest, MissingCreatedLevelIsWrittenAtOnce) {
  UseSource(true, false);
  auto world = GameSaves::LoadGame(engine, "Fresh", 0, 25, 50, 25);
  ASSERT_TRUE(world);
  EXPECT_FALSE(world->set);
  // The whole log is compared, so an extra line or another order fails. The count is 0 because no
  // column has been requested yet.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"Fresh not found. Creating new world.", folder("CL"), "Saved 0"}));

  auto file = readBack(createdFile("Fresh"));
  ASSERT_TRUE(file);
  // The spawn of 25, 50, 25 passed to LoadGame equals the one MakeLevel gives, which lets the two
  // levels be compared whole.
  auto expected = test::MakeLevel("Fresh", {}, {});
  test::ExpectSameLevel(*file, *expected);
}

TEST_F(SaveSystemTest, MissingDownloadedLevelIsCreatedAmongCreatedLevels) {
  UseSource(true, true);
  ASSERT_TRUE(GameSaves::LoadGame(engine, "Gift", 3, 1, 2, 3));
  EXPECT_EQ(log.lines().front(), folder("DM"));
  EXPECT_TRUE(log.contains("Gift not found. Creating new world."));
  EXPECT_TRUE(fs::exists(createdFile("Gift")));
  EXPECT_FALSE(fs::exists(fs::path(folder("DM")) / "Gift.txt"));
}

TEST_F(SaveSystemTest, EachSourceLoadsItsOwnFile) {
  struct Case {
    bool creative;
    bool downloaded;
    const char* name;
  };
  put(createdFile("Mine"), WriteLevel(*test::MakeLevel("Mine", {test::MakeColumn(0, 0, 1)}, {})));
  put(fs::path(folder("DM")) / "Theirs.txt", WriteLevel(*test::MakeLevel("Theirs", {}, {})));
  putAsset("Level 1", WriteLevel(*test::MakeLevel("Level 1", {}, {test::MakeScenery(1, 2, 3, 4.0f, 5)})));
  for (const auto& c : {Case{true, false, "Mine"}, Case{true, true, "Theirs"}, Case{false, false, "Level 1"}}) {
    log.clear();
    UseSource(c.creative, c.downloaded);
    auto world = GameSaves::LoadGame(engine, c.name, 9, 9, 9, 9);
    ASSERT_TRUE(world) << c.name;
    EXPECT_EQ(world->worldName, c.name);
    // Here set marks a world that came from a file; the newly created one in the first test has it
    // false.
    EXPECT_TRUE(world->set);
    EXPECT_EQ(world->spawnX, 25) << "the file's spawn, not the arguments";
    EXPECT_TRUE(log.contains(std::string(c.name) + " found. Loading from save.")) << c.name;
  }
}

// Called with the source spelled out, the save system needs no game manager: the flags only
// pick the source for the callers that have one.
TEST_F(SaveSystemTest, TheSourceCanBeGivenWithoutAGameManager) {
  // The fixture's manager pointer dangles after this, so the rest of the test must not touch it.
  engine.DestroyImmediate(manager->gameObject());
  put(fs::path(folder("DM")) / "Theirs.txt", WriteLevel(*test::MakeLevel("Theirs", {}, {})));
  putAsset("Level 1", WriteLevel(*test::MakeLevel("Level 1", {}, {})));
  struct Case {
    LevelSource source;
    const char* name;
    // Folder under the data root where the save must land. A downloaded level goes to CL rather
    // than back to DM, and a built-in one is saved beside the player's data, not into the assets.
    const char* savedTo;
  };
  for (const auto& c : {Case{LevelSource::Downloaded, "Theirs", "CL"}, Case{LevelSource::Created, "New", "CL"},
                        Case{LevelSource::BuiltIn, "Level 1", "S-FgT4459"}}) {
    auto world = SaveSystem::LoadGame(engine, c.source, c.name, 0, 25, 50, 25, true);
    ASSERT_TRUE(world) << c.name;
    ASSERT_TRUE(SaveSystem::SaveWorld(engine, c.source, world)) << c.name;
    EXPECT_TRUE(fs::exists(fs::path(folder(c.savedTo)) / (std::string(c.name) + ".txt"))) << c.name;
  }
  auto created = readBack(createdFile("New"));
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->worldData->terrainSet) << "a level created now takes the ground it was asked for";
  EXPECT_FALSE(log.contains("SaveSystem: no GameManager, using the built-in level source"));
}

TEST_F(SaveSystemTest, MissingBuiltInLevelIsAnError) {
  UseSource(false, false);
  EXPECT_EQ(GameSaves::LoadGame(engine, "Nowhere", 0, 25, 50, 25), nullptr);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Nowhere Error."});
  // A missing built-in level is not created as the other sources' levels are, so not even its save
  // folder may appear.
  EXPECT_FALSE(fs::exists(fs::path(folder("S-FgT4459"))));
}

// A damaged download must not start a level, and the player keeps the file as it was.
TEST_F(SaveSystemTest, InvalidLevelIsReportedAndLeftUntouched) {
  Bytes truncated = WriteLevel(*test::MakeLevel("Bad", {test::MakeColumn(0, 0, 1)}, {}));
  // The column's 12,600 map bytes fill most of the stream and come near its end, so the cut falls
  // inside the map, after intact class records.
  truncated.resize(truncated.size() / 2);
  const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'l', 'e', 'v', 'e', 'l'};
  struct Case {
    bool creative;
    bool downloaded;
    fs::path file;
    Bytes bytes;
  };
  const Case cases[] = {
      {true, false, createdFile("Bad"), truncated},
      {true, true, fs::path(folder("DM")) / "Bad.txt", text},
      {false, false, assetRoot.path() / "S-FgT4459" / "Bad.txt", text},
  };
  for (const auto& c : cases) {
    // The built-in case needs a manifest entry as well; putAsset writes the level to the same path
    // as c.file.
    if (c.creative) {
      put(c.file, c.bytes);
    } else {
      putAsset("Bad", c.bytes);
    }
    log.clear();
    UseSource(c.creative, c.downloaded);
    EXPECT_EQ(GameSaves::LoadGame(engine, "Bad", 0, 25, 50, 25), nullptr) << c.file;
    bool reported = false;
    for (const auto& line : log.lines()) reported |= line.starts_with("Bad is not a valid level: ");
    EXPECT_TRUE(reported) << c.file;
    EXPECT_EQ(engine.files().ReadAll(c.file), c.bytes) << c.file;
  }
}

TEST_F(SaveSystemTest, SavingTwiceWritesIdenticalBytes) {
  UseSource(true, false);
  auto world = GameSaves::LoadGame(engine, "Twice", 0, 25, 50, 25);
  ASSERT_TRUE(world);
  world->RequestChunk({20, 20}, true)->at(1, 2, 3) = 7;
  world->RequestChunk({30, 20}, true);
  world->AddToExpelledSceneryList({1.5f, 2.5f, 3.5f}, 4, nullptr, 90.0f);
  ASSERT_TRUE(GameSaves::SaveWorld(engine, world));
  auto first = engine.files().ReadAll(createdFile("Twice"));
  ASSERT_TRUE(GameSaves::SaveWorld(engine, world));
  EXPECT_EQ(engine.files().ReadAll(createdFile("Twice")), first);
  // Loading the missing level already saved it once as "Saved 0", so these two lines come from the
  // explicit saves alone.
  EXPECT_EQ(log.count("Saved 2"), 2);
}

TEST_F(SaveSystemTest, ColumnsNeverRequestedSurviveASave) {
  auto a = test::MakeColumn(0, 0, 1);
  auto b = test::MakeColumn(10, 0, 2);
  auto laterB = test::MakeColumn(10, 0, 3);
  auto c = test::MakeColumn(20, 0, 4);
  // Five slots with one null and two columns at (10, 0), to show how a save treats gaps and
  // duplicates.
  put(createdFile("Keep"), WriteLevel(*test::MakeLevel("Keep", {a, b, nullptr, laterB, c}, {})));
  UseSource(true, false);
  auto world = GameSaves::LoadGame(engine, "Keep", 0, 25, 50, 25);
  ASSERT_TRUE(world);
  // (20, 0) is in the file and gets edited, while (50, 50) is new. The edit must reach the save
  // without the loaded column being added a second time.
  world->RequestChunk({20, 0}, true)->at(0, 0, 0) = 99;
  world->RequestChunk({50, 50}, true);

  ASSERT_TRUE(GameSaves::SaveWorld(engine, world));
  // The logged number counts the requested columns, not the four that the file ends up with.
  EXPECT_TRUE(log.contains("Saved 2"));
  auto saved = readBack(createdFile("Keep"));
  ASSERT_TRUE(saved && saved->chunksSave);
  std::vector<glm::ivec2> positions;
  for (const auto& column : *saved->chunksSave) positions.push_back(column->position());
  // The requested columns first, in request order, then the loaded file's others, first of each place.
  EXPECT_EQ(positions, (std::vector<glm::ivec2>{{20, 0}, {50, 50}, {0, 0}, {10, 0}}));
  EXPECT_EQ(saved->chunksSave->at(0)->at(0, 0, 0), 99);
  // Index 3 is the column at (10, 0). Its map must equal b's, not laterB's, which proves that the
  // first duplicate was kept.
  EXPECT_TRUE(saved->chunksSave->at(3)->map == b->map);
}

TEST_F(SaveSystemTest, NamesThatLeaveTheFolderAreRefused) {
  UseSource(true, false);
  // Two dots are refused even inside a name, as in "x..y", though "a.b" is fine. The explicit
  // length 3 keeps the embedded zero byte, which a plain literal would end at. Bytes C2 85 are
  // UTF-8 for U+0085, a control character outside ASCII.
  const std::string names[] = {"", "..", "../escape", "x..y", "a/b", "a\\b", std::string("a\0b", 3), "/abs",
                               "tab\there", "line\nbreak", "bell\a", "del\x7f", "c1 \xc2\x85 control",
                               std::string(65, 'x'), std::string(32, 'x') + std::string(33 * 2, '\xd0') };
  for (const auto& name : names) {
    EXPECT_FALSE(SaveSystem::IsSafeLevelName(name)) << name;
    EXPECT_EQ(GameSaves::LoadGame(engine, name, 0, 25, 50, 25), nullptr) << name;
    auto world = std::make_shared<WorldData>(name, 0, 25, 50, 25);
    EXPECT_FALSE(GameSaves::SaveWorld(engine, world)) << name;
  }
  // Refusal has to come before any directory is made. From CL, "../escape" would resolve to
  // escape.txt directly under Resources.
  EXPECT_FALSE(fs::exists(folder("CL")));
  EXPECT_FALSE(fs::exists(data.path() / "Resources" / "escape.txt"));
  for (const std::string& fine : {std::string("Level 1"), std::string("Гора"), std::string("a.b"), std::string(64, 'x'),
                                  [] {
                                    std::string cyrillic;
                                    // Each letter takes two bytes, so this name is 128 bytes long
                                    // but still 64 characters.
                                    for (int i = 0; i < 64; ++i) cyrillic += "Ж";
                                    return cyrillic;
                                  }()}) {
    EXPECT_TRUE(SaveSystem::IsSafeLevelName(fine)) << fine << ": 64 characters are allowed, however many bytes";
  }
}

TEST_F(SaveSystemTest, LevelListsAreSortedWithoutRegardToCase) {
  UseSource(true, false);
  const fs::path cl = folder("CL");
  // The underscore sorts before lowercase letters but after uppercase ones, so "_x" coming first
  // shows that names are compared in lowercase. "Alpha" and "alpha" differ only in case, so a tie
  // falls back to byte order, and both can exist only on a case-sensitive file system.
  for (const char* name : {"beta", "Alpha", "gamma", "alpha", "Delta", "_x", "Гора"}) put(cl / (std::string(name) + ".txt"), Bytes{1});
  put(cl / "notes.md", Bytes{1});
  std::vector<std::string> names;
  for (const fs::path& file : SaveSystem::ListLevels(engine.files(), LevelSource::Created)) {
    EXPECT_EQ(file.parent_path(), fs::path(folder("CL")).parent_path());
    names.push_back(file.filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"_x.txt", "Alpha.txt", "alpha.txt", "beta.txt", "Delta.txt", "gamma.txt", "Гора.txt"}));
  EXPECT_TRUE(SaveSystem::ListLevels(engine.files(), LevelSource::Downloaded).empty()) << "no folder, no levels";
}

// A save killed between writing its temporary file and renaming it leaves the temporary file
// behind; the next use of the folder clears such files once they are old enough to be nobody's.
TEST_F(SaveSystemTest, StaleTemporaryFilesOfInterruptedSavesAreRemoved) {
  UseSource(true, false);
  const fs::path cl = folder("CL");
  const auto age = [](const fs::path& file, std::chrono::seconds seconds) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - seconds);
  };
  struct Entry {
    const char* name;
    std::chrono::seconds age;
    bool stays;
  };
  // Removal needs a name ending in ".txt.tmp" plus digits only, and enough age: five minutes is
  // old enough, two seconds is not.
  const Entry entries[] = {
      {"Tower.txt.tmp3405691582", std::chrono::hours(2), false},
      {"Tower.txt.tmp17", std::chrono::minutes(5), false},
      {"Other.txt.tmp99", std::chrono::seconds(2), true},  // may be a save still being written
      {"Keep.txt", std::chrono::hours(2), true},
      {"notes.tmp", std::chrono::hours(2), true},           // not the game's naming
      {"Tower.txt.tmp12x", std::chrono::hours(2), true},
      {".tmp123", std::chrono::hours(2), true},
  };
  const auto prepare = [&] {
    for (const Entry& e : entries) {
      put(cl / e.name, Bytes{1, 2, 3});
      // The time is set after the write, since writing would reset it to now.
      age(cl / e.name, e.age);
    }
  };
  const auto check = [&](const char* when) {
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(cl / e.name), e.stays) << when << ": " << e.name;
  };
  prepare();
  SaveSystem::ListLevels(engine.files(), LevelSource::Created);
  check("listing the folder");
  // The listing removed the stale files, so they are laid out and aged again to test the save on
  // its own.
  prepare();
  ASSERT_TRUE(GameSaves::SaveWorld(engine, std::make_shared<WorldData>("Tower", 0, 25, 50, 25)));
  check("saving into it");
}

TEST_F(SaveSystemTest, ProgressCounterIsStoredAndFlushed) {
  EXPECT_EQ(GameSaves::LoadStatus(engine), 0);
  manager->ID = 4;
  GameSaves::SaveStatus(engine);
  EXPECT_EQ(GameSaves::LoadStatus(engine), 5);
  // A second store opened on the same file sees only what reached the disk, so this proves the
  // flush. The stored value is the manager's ID plus one: 4 gives 5.
  EXPECT_EQ(PreferenceStore(data.path() / "prefs.json").GetInt("Last_ID"), 5);
}

// Uses no fixture, because SaveSystemTest creates a manager. Without one the ID counts as 0, so
// the stored progress is 1, and the load falls to the built-in source, where "Any" does not exist.
TEST(SaveSystemWithoutManagerTest, FlagsCountAsUnset) {
  test::TempDir data;
  test::TempDir assets;
  Engine engine(EngineConfig{data.path(), assets.path()});
  LogCapture log;
  GameSaves::SaveStatus(engine);
  EXPECT_EQ(GameSaves::LoadStatus(engine), 1);
  EXPECT_EQ(GameSaves::LoadGame(engine, "Any", 0, 25, 50, 25), nullptr);
  EXPECT_TRUE(log.contains("Any Error."));
  EXPECT_GE(log.count("SaveSystem: no GameManager, using the built-in level source"), 1);
}

}  // namespace
}  // namespace cw
