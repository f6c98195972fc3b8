/*
 * Plays through the "My levels" part of the main menu with simulated mouse and keyboard: listing,
 * opening, deleting and creating levels, up to finishing one in the play scene. The fixture runs
 * the real scenes in a headless engine whose files live in a temporary folder, so tests put levels
 * on disk first and then open the menu that lists them. Clicks go to an element's place on the
 * screen, which means a window has to finish its animation before the next click. Results are read
 * from the shown objects, the game manager, the active scene and the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_menu_names.hpp"
#include "app/menu_window.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/create_button.hpp"
#include "game/create_level_slot.hpp"
#include "game/error_data.hpp"
#include "game/finish_screen.hpp"
#include "game/game_manager.hpp"
#include "game/level_name_rule.hpp"
#include "game/load_create_level.hpp"
#include "game/menu_windows.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "game/selection_window_animation.hpp"
#include "game/tuning_file.hpp"
#include "platform/anim/animator.hpp"
#include "platform/headless_runner.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/text_layout.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"
#include "storage/save_system.hpp"
#include "support/route_bot.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kScreen(1280.0f, 720.0f);  // the headless screen
// 20 frames at 1/60 s are about 0.33 s, which also leaves some margin after the longer of the two
// animations.
constexpr int kWindowFrames = 20;           // past the 0.25 s opening and the 0.18 s closing

// The real main menu in a headless engine, driven with the mouse, over a created-levels folder
// the test fills.
class CreatedLevelLibraryTest : public testing::Test {
 protected:
  CreatedLevelLibraryTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    RegisterTemplates(engine());
    RegisterScenes(engine());
    // A player who has a nickname: the nickname window stays closed.
    engine().prefs().SetString(PrefKeys::Name, "Tester");
  }
  Engine& engine() { return runner.engine(); }
  fs::path folder() { return SaveSystem::CreatedLevelsFolder(engine().files()); }
  fs::path levelFile(const std::string& name) { return folder() / (name + ".txt"); }
  // Writes a level straight to disk in the saved format, without going through the editor. A menu
  // panel that is already open does not have to notice it; tests put levels first or reopen the
  // panel.
  void putLevel(const std::string& name) {
    ASSERT_TRUE(engine().files().CreateFolder(folder()));
    auto world = std::make_shared<WorldData>(name, 0, 25, 50, 25);
    ASSERT_TRUE(engine().files().WriteAll(levelFile(name), WriteLevel(*SaveSystem::SaveGame(world))));
  }
  void openMenu() {
    ASSERT_TRUE(runner.LoadScene(SceneNames::MainMenu));
    frames(1);
  }
  // The menu, then its "My levels" panel.
  void openLibrary() {
    openMenu();
    click(MainMenuWindows::Main, MainMenuParts::MyLevelsButton);
    frames(kWindowFrames);
  }
  // Goes through the library each time, which loads the main menu scene anew, so a test may call
  // this repeatedly and start from freshly built windows.
  void openDialog() {
    openLibrary();
    click(MainMenuWindows::CreatedLevels, MainMenuParts::NewLevelButton);
    frames(kWindowFrames);
  }
  void frames(int n, const InputFrame& input = {}) {
    for (int i = 0; i < n; ++i) engine().Step(kFrame, input);
  }
  // A click takes two frames at the same point: one with the button held and one with it released.
  // The position is computed once, before the press, so an element that is still moving could be
  // missed.
  void click(GameObject* element) {
    ASSERT_NE(element, nullptr);
    const glm::vec2 at = ScreenRectOf(*element, kScreen).center();
    frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
    frames(1, InputFrame{}.SetMousePosition(at));
  }
  void click(const char* window, const char* path) { click(FindUiElement(engine().Find(window), path)); }
  GameManager* gm() { return GameManager::Instance(engine()); }
  // Looked up on every call instead of being kept, because loading the menu again replaces its
  // objects and would leave a stored pointer dangling.
  LoadCreateLevel* library() { return engine().Find(MainMenuWindows::CreatedLevels)->GetComponent<LoadCreateLevel>(); }
  GameObject* entry(int i) { return library()->ruler->GetChild(i); }
  std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (int i = 0; i < library()->ruler->childCount(); ++i) {
      names.push_back(FindUiComponent<TextLabel>(entry(i), MainMenuParts::EntryName)->text);
    }
    return names;
  }
  ErrorData* errorWindow() { return engine().FindObjectOfType<ErrorData>(); }
  // Open means that the window's animator is in the open state. A window that cannot be found or
  // has no animator counts as closed, so a false result does not prove that the window exists.
  bool isOpen(const char* window) {
    GameObject* object = engine().Find(window);
    const Animator* animator = object ? object->GetComponent<Animator>() : nullptr;
    return animator && animator->currentState() == WindowStates::Open;
  }
  std::string activeScene() { return engine().scenes().activeSceneName(); }

  // Must stay ahead of the runner, whose constructor takes this directory's path.
  test::TempDir dir;
  HeadlessRunner runner;
};

TEST_F(CreatedLevelLibraryTest, AnEmptyFolderShowsTheMessageAndNoEntries) {
  openLibrary();
  EXPECT_TRUE(isOpen(MainMenuWindows::CreatedLevels));
  EXPECT_EQ(library()->ruler->childCount(), 0);
  EXPECT_TRUE(library()->levelSlots.empty());
  ASSERT_NE(library()->messageText, nullptr);
  EXPECT_TRUE(library()->messageText->activeSelf());

  // A level made meanwhile shows the next time the panel opens, and the message goes.
  putLevel("Tower");
  click(MainMenuWindows::CreatedLevels, MainMenuParts::BackButton);
  frames(kWindowFrames);
  click(MainMenuWindows::Main, MainMenuParts::MyLevelsButton);
  // Read right after the click, without waiting for the opening animation: the list is filled when
  // the panel is asked to open.
  EXPECT_EQ(shownNames(), std::vector<std::string>{"Tower"});
  EXPECT_FALSE(library()->messageText->activeSelf());
}

TEST_F(CreatedLevelLibraryTest, EntriesAreSortedByNameWithoutRegardToCase) {
  // Created out of order and in mixed case. Plain byte order would put "Alpha" and "Tower 2" ahead
  // of the lower-case names.
  for (const char* name : {"castle", "Tower 2", "b", "Alpha", "a"}) putLevel(name);
  // A file with another extension in the same folder has to be left out of the list.
  std::ofstream(folder() / "notes.md") << "not a level";
  openLibrary();
  const std::vector<std::string> order{"a", "Alpha", "b", "castle", "Tower 2"};
  EXPECT_EQ(shownNames(), order);
  ASSERT_EQ(library()->levelSlots.size(), order.size());
  // The object name, the slot's ID, the level list and the file path must agree at each index,
  // since a click on an entry is tied to its level through them.
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    EXPECT_EQ(entry(i)->name(), "slot " + std::to_string(i));
    EXPECT_EQ(library()->levelSlots[static_cast<std::size_t>(i)].level, order[static_cast<std::size_t>(i)]);
    const auto* slot = entry(i)->GetComponent<CreateLevelSlot>();
    EXPECT_EQ(slot->ID, i);
    EXPECT_EQ(fs::path(slot->nameFile), levelFile(order[static_cast<std::size_t>(i)]));
  }
  EXPECT_FALSE(library()->messageText->activeSelf());
}

TEST_F(CreatedLevelLibraryTest, TheActionWindowOpensTheChosenLevelInTheEditorOrThePlayScene) {
  struct Case {
    const char* button;
    bool editing;
    const char* scene;
  };
  for (const Case& c : {Case{WindowParts::EditButton, true, SceneNames::Editor},
                        Case{WindowParts::PlayButton, false, SceneNames::Play}}) {
    SCOPED_TRACE(c.button);
    putLevel("a");
    putLevel("b");
    openLibrary();
    gm()->loadDownloadCreative = true;  // as after a downloaded level
    // Set to the opposite of what the button should choose, so the check after the click cannot
    // pass on a leftover value.
    gm()->creativeMode = !c.editing;
    // Entries are sorted, so index 1 is "b".
    click(entry(1));
    EXPECT_EQ(gm()->loadName, "b");
    EXPECT_TRUE(isOpen(MainMenuWindows::LevelAction));
    GameObject* actions = engine().Find(MainMenuWindows::LevelAction);
    EXPECT_EQ(FindUiComponent<TextLabel>(actions, WindowParts::Title)->text, "b");
    EXPECT_TRUE(FindUiElement(actions, WindowParts::UploadButton)->activeSelf());
    frames(kWindowFrames);
    click(MainMenuWindows::LevelAction, c.button);
    EXPECT_EQ(gm()->creativeMode, c.editing);
    EXPECT_TRUE(gm()->loadCreative);
    EXPECT_FALSE(gm()->loadDownloadCreative);
    // The scene change is not checked in the click's own frame; a few frames let the new scene
    // load and start.
    frames(3);
    EXPECT_EQ(activeScene(), c.scene);
    World* world = World::Instance(engine());
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->worldData, nullptr);
    EXPECT_EQ(world->worldData->worldName, "b");
    // The mode of the world in the new scene shows that the choice made in the menu got through
    // the scene change.
    EXPECT_EQ(world->mode, c.editing);
  }
}

TEST_F(CreatedLevelLibraryTest, DeletingAsksFirstAndCancelKeepsTheLevel) {
  for (const char* name : {"a", "b", "c"}) putLevel(name);
  openLibrary();
  click(FindUiElement(entry(1), MainMenuParts::EntryDelete));
  EXPECT_TRUE(isOpen(MainMenuWindows::Delete));
  // The window holds the path of the file to delete, so it must already name the entry whose
  // button was pressed.
  EXPECT_EQ(fs::path(library()->deletWindow->file), levelFile("b"));
  EXPECT_FALSE(isOpen(MainMenuWindows::LevelAction)) << "the delete button is not a tap on the entry";
  frames(kWindowFrames);
  click(MainMenuWindows::Delete, WindowParts::CancelButton);
  EXPECT_FALSE(isOpen(MainMenuWindows::Delete));
  EXPECT_TRUE(fs::exists(levelFile("b")));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "c"}));

  // Lets the delete window finish closing before the entry behind it is clicked again.
  frames(kWindowFrames);
  click(FindUiElement(entry(1), MainMenuParts::EntryDelete));
  frames(kWindowFrames);
  click(MainMenuWindows::Delete, WindowParts::DeleteButton);
  EXPECT_FALSE(fs::exists(levelFile("b")));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(isOpen(MainMenuWindows::Delete));
  EXPECT_FALSE(isOpen("ErrorWindow"));
}

// A file that cannot go (in use, no permission) must not vanish from the list as if it had. The
// folder's permissions would not stop root, so the file turns into a folder with something in
// it, which no one can remove as a file.
TEST_F(CreatedLevelLibraryTest, ADeleteThatFailsTellsThePlayerAndKeepsTheEntry) {
  for (const char* name : {"a", "b"}) putLevel(name);
  openLibrary();
  click(FindUiElement(entry(0), MainMenuParts::EntryDelete));
  frames(kWindowFrames);
  // Swapped after the window has opened, so the window already holds the path and the failure
  // comes at the deletion itself.
  fs::remove(levelFile("a"));
  fs::create_directories(levelFile("a") / "inside");

  click(MainMenuWindows::Delete, WindowParts::DeleteButton);
  EXPECT_TRUE(fs::exists(levelFile("a")));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(isOpen("ErrorWindow"));
  // The expected wording comes from the menu's own text file, so rewording the message does not
  // break the test. The check for empty text keeps a missing key from matching an empty label.
  std::string expected;
  TuningFile(engine().assets(), MainMenuLayouts::LibraryTexts).Read("deleteFailed", expected);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(errorWindow()->errorText->text, expected);
  EXPECT_FALSE(isOpen(MainMenuWindows::Delete));
}

TEST_F(CreatedLevelLibraryTest, TheDialogRefusesWhatTheNameRuleOrTheSaveSystemRefuses) {
  std::string errorContent;
  TuningFile(engine().assets(), MainMenuLayouts::LibraryTexts).Read("errorContent", errorContent);
  ASSERT_FALSE(errorContent.empty());
  // The string with a zero byte needs its length given, because building it from the literal alone
  // would stop at "nul". The last one has 65 characters, one more than the longest name accepted
  // in the next test.
  const std::string refused[] = {"",       "a^b",        "a&b",       "a*b",       "Гора",
                                 "Castle ж", "a/b",       "a\\b",      "..",        "x..y",
                                 "tab\tin",  "new\nline", std::string("nul\0x", 5), std::string(65, 'x')};
  for (const std::string& name : refused) {
    SCOPED_TRACE("\"" + name + "\"");
    openDialog();
    // A marker value: if a refused name got as far as the game manager, this would be overwritten.
    gm()->loadName = "before";
    auto* create = engine().Find(MainMenuWindows::NewLevel)->GetComponent<CreateButton>();
    ASSERT_NE(create->createLevelName, nullptr);
    // Put directly where the button reads it instead of being typed, so the tab, newline and zero
    // byte reach the check whatever the input field does with such keys.
    create->createLevelName->text = name;
    click(MainMenuWindows::NewLevel, MainMenuParts::CreateButton);
    EXPECT_TRUE(isOpen("ErrorWindow"));
    EXPECT_EQ(errorWindow()->errorText->text, errorContent);
    EXPECT_EQ(gm()->loadName, "before") << "nothing else changes";
    frames(5);
    EXPECT_EQ(activeScene(), SceneNames::MainMenu);
  }
  // The test puts no level itself, so the folder would exist only if one of the refused names had
  // led to a save.
  EXPECT_FALSE(fs::exists(folder())) << "no level was made";
}

TEST_F(CreatedLevelLibraryTest, AnAcceptedNameOpensTheEditorOnANewLevelOfThatName) {
  struct Case {
    std::string name;
    bool noiseTerrain;
    bool enter;  // Enter in the field instead of the Create button
  };
  // The cases cover both terrain settings, both ways to confirm, and the shortest and longest
  // names, with 1 and 64 characters.
  for (const Case& c : {Case{"Tower 2", true, false}, Case{"castle", false, true}, Case{"x", false, false},
                        Case{std::string(64, 'l'), false, false}}) {
    SCOPED_TRACE(c.name);
    openDialog();
    gm()->loadDownloadCreative = true;  // as after a downloaded level
    auto* field = FindUiComponent<InputField>(engine().Find(MainMenuWindows::NewLevel), MainMenuParts::NameField);
    // Typed text goes to the focused field, so the click has to come before the typing.
    click(field->gameObject());
    ASSERT_TRUE(field->isFocused());
    frames(1, InputFrame{}.Type(c.name));
    EXPECT_EQ(field->text(), c.name);
    // Clicked for the noise case alone; the others rely on the setting being off when the dialog
    // opens.
    if (c.noiseTerrain) click(MainMenuWindows::NewLevel, MainMenuParts::TerrainToggle);
    EXPECT_EQ(gm()->Terrain, c.noiseTerrain);
    if (c.enter) {
      frames(1, InputFrame{}.PressKey(Key::Return));
    } else {
      click(MainMenuWindows::NewLevel, MainMenuParts::CreateButton);
    }
    EXPECT_FALSE(isOpen("ErrorWindow"));
    EXPECT_EQ(gm()->loadName, c.name);
    EXPECT_TRUE(gm()->creativeMode && gm()->loadCreative);
    EXPECT_FALSE(gm()->loadDownloadCreative);
    frames(3);
    EXPECT_EQ(activeScene(), SceneNames::Editor);
    EXPECT_EQ(engine().scenes().activeSceneBuildIndex(), 2);

    auto bytes = engine().files().ReadAll(levelFile(c.name));
    ASSERT_TRUE(bytes) << "the new level is on disk before the editor shows it";
    // The file is read back and parsed, so the name and terrain are checked as saved, not as held
    // in memory.
    auto level = ReadLevel(*bytes);
    ASSERT_TRUE(level) << level.error();
    EXPECT_EQ((*level)->worldData->worldName, c.name);
    EXPECT_EQ((*level)->worldData->terrainSet, c.noiseTerrain);
    // The game manager keeps this setting between cases, and the next case expects it off without
    // touching the toggle.
    gm()->Terrain = false;
  }
}

// The name rule alone is the nicknames' too; the dialog adds what a file name cannot hold.
TEST(LevelNameRuleTest, TheRuleAndTheSaveSystemRefuseDifferentNames) {
  struct Case {
    std::string name;
    bool rule;
    bool dialog;
  };
  // In four rows the rule accepts what the dialog refuses: a slash, two dots, a tab and 65
  // characters. No row has it the other way round. The two single Cyrillic letters mark a limit:
  // the refused one is near the end of the block U+0400 to U+04FF, while the accepted one, U+0500,
  // is just past it. The accent in "café" is accepted by both.
  const Case cases[] = {
      {"Tower 2", true, true}, {"castle", true, true}, {"x", true, true}, {"", false, false},
      {"a^b", false, false},   {"a&b", false, false},  {"a*b", false, false}, {"Гора", false, false},
      {"Ӿ", false, false},     {"Ԁ", true, true},      {"café", true, true},  {"a/b", true, false},
      {"..", true, false},     {"a\tb", true, false}, {std::string(65, 'x'), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLevelNameAccepted(c.name), c.rule) << c.name;
    EXPECT_EQ(CreateButton::IsNameUsable(c.name), c.dialog) << c.name;
  }
}

// Labels break lines only where the text says: each message must fit the error window as written.
TEST_F(CreatedLevelLibraryTest, TheLibrarysMessagesFitTheErrorWindow) {
  openMenu();
  const TextLabel* label = errorWindow()->errorText;
  ASSERT_TRUE(label && label->font);
  // The label's own rectangle at the headless screen size, the same one the text is laid out in
  // below.
  const UiRect area = ScreenRectOf(*label->gameObject(), kScreen);
  const TuningFile texts(engine().assets(), MainMenuLayouts::LibraryTexts);
  for (const char* key : {"errorContent", "deleteFailed"}) {
    SCOPED_TRACE(key);
    std::string text;
    texts.Read(key, text);
    ASSERT_FALSE(text.empty());
    const TextLayout layout = LayoutText(*label->font, text, label->fontSize, area, label->alignment);
    EXPECT_LE(layout.size.x, area.size().x);
    EXPECT_LE(layout.size.y, area.size().y);
  }
}

// The flat ground's top is y = 32; the start is on it and the finish seven cells ahead.
std::shared_ptr<WorldData> FinishableLevel(const std::string& name) {
  // The start is in cell z = 25 and the finish at z = 32.5, in cell 32, which gives the seven
  // cells.
  auto world = std::make_shared<WorldData>(name, 0, 25, 33, 25);
  world->AddToExpelledSceneryList(glm::vec3(25.5f, 33.0f, 32.5f), 0, nullptr, 0.0f);
  return world;
}

TEST_F(CreatedLevelLibraryTest, ALevelPlayedFromTheLibraryIsFinishedThere) {
  ASSERT_TRUE(engine().files().CreateFolder(folder()));
  ASSERT_TRUE(engine().files().WriteAll(levelFile("Sprint"), WriteLevel(*SaveSystem::SaveGame(FinishableLevel("Sprint")))));
  // The saved progress and the current level number are both 2, so a finish wrongly counted for a
  // built-in level would have something to change. The last check of the test compares with this
  // value.
  engine().prefs().SetInt(PrefKeys::LastID, 2);
  openLibrary();
  gm()->ID = 2;
  click(entry(0));
  frames(kWindowFrames);
  click(MainMenuWindows::LevelAction, WindowParts::PlayButton);
  frames(3);
  ASSERT_EQ(activeScene(), SceneNames::Play);
  World* world = World::Instance(engine());
  ASSERT_TRUE(world && world->player);
  auto* fpc = world->player->GetComponent<FirstPersonController>();
  auto* mover = world->player->GetComponent<CharacterController>();
  ASSERT_TRUE(fpc && mover);

  // The bot plans with the same time step that the frames below are run with; the two must stay
  // equal for its steering to fit the movement.
  constexpr float kStep = 0.02f;
  test::RouteBot bot({{glm::vec3(25.5f, 33.0f, 32.5f)}}, world->player->transform().position(),
                     {fpc->m_WalkSpeed, fpc->m_RunSpeed, kStep});
  // Called for input while the frames run. It captures the locals by reference, so the bot, the
  // controller and the mover must outlive the stepping below.
  runner.SetScript(ScriptedInput([&](int) {
    // No input while the respawn flag is set; the bot starts steering once it clears.
    if (fpc->respawn) return InputFrame{};
    const Transform& t = world->player->transform();
    test::BotView view;
    view.position = t.position();
    // The transform is at the middle of the capsule, so the feet are half its height lower: with
    // height 2 and y = 34 they would be at 33.
    view.feetY = view.position.y - mover->height * 0.5f;
    view.forward = t.forward();
    view.right = t.right();
    view.grounded = mover->isGrounded();
    view.jumping = fpc->m_Jumping;
    return bot.Steer(view);
  }));
  int frame = 0;
  // Ends at the finish or after 1000 frames, which is 20 s of game time, so a bot that gets stuck
  // fails the test instead of hanging it.
  for (; frame < 1000 && !fpc->finished; ++frame) runner.RunFrames(1, kStep);
  ASSERT_TRUE(fpc->finished);
  EXPECT_GT(frame, 40) << "the finish is seven cells away: it takes a run to reach";
  EXPECT_GT(world->player->transform().position().z, 31.0f);
  // Two more frames give the finish window time to appear before it is examined.
  runner.RunFrames(2, kStep);

  // The created level's window: no next level, no coins, and the built-in progress untouched.
  GameObject* window = world->finishScreen;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->activeInHierarchy());
  auto* screen = window->GetComponent<FinishScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->nextLevelButton->activeSelf());
  EXPECT_FALSE(screen->money->activeSelf());
  EXPECT_EQ(engine().prefs().GetInt(PrefKeys::LastID), 2);
}

}  // namespace
}  // namespace cw
