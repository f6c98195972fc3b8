/*
 * These tests turn JSON text into scene objects and check both the result and the problems
 * reported on the way. The fixture writes the text into a temporary asset folder beside copies of
 * the game's interface files, builds it with an engine rooted there, and then looks elements up by
 * path from the window's root. Colours, sizes, fonts and pictures are named by role in the
 * layouts, so expected values are read back from the same theme. Templates have to be registered
 * before a layout that instances them is built. The last groups load the game's own files directly
 * and feed damaged themes to the parser.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/grid_layout_group.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_element_kinds.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_theme.hpp"
#include "platform/ui/ui_window_loader.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// An engine whose assets are the game's interface files (theme, pictures, window animations)
// and the test's own layout files.
class UiWindowLoaderTest : public ::testing::Test {
 protected:
  UiWindowLoaderTest() {
    fs::create_directories(assets.path() / "ui");
    // Only the files directly in the ui folder are copied; subfolders are passed over. The tests
    // depend on these copies for the theme and for the ui/window_animations controller.
    for (const auto& entry : fs::directory_iterator(fs::path(CUBEWORTH_ASSET_DIR) / "ui")) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), assets.path() / "ui" / entry.path().filename());
    }
    engine = std::make_unique<Engine>(EngineConfig{data.path(), assets.path()});
  }
  // The path is relative to the asset folder. The stream is a temporary that closes at the end of
  // the statement, so the text is complete before a build reads it.
  void write(const std::string& file, const std::string& text) { std::ofstream(assets.path() / file) << text; }
  // Each call overwrites the same window.json, so the tests can expect that name at the front of
  // the reported problems. Earlier windows are not removed: a test that builds repeatedly has to
  // destroy them itself.
  UiWindow build(const std::string& text, GameObject* parent = nullptr) {
    write("window.json", text);
    return BuildUiWindow(*engine, "window.json", parent);
  }
  UiTheme& theme() { return UiTheme::Of(*engine); }

  TempDir data;
  TempDir assets;
  // Declared after the two folders so that it is destroyed first; the engine is gone before its
  // data and assets are deleted.
  std::unique_ptr<Engine> engine;
};

TEST_F(UiWindowLoaderTest, ElementsBecomeSceneObjectsWithTheirRectsAndThemedComponents) {
  const UiWindow window = build(R"({"window": {
    "name": "Window", "canvas": {"sortOrder": 7}, "canvasGroup": {"alpha": 0.5},
    "animator": {"controller": "ui/window_animations"},
    "children": [
      {"name": "Panel", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "position": [0, -20], "size": [600, 400],
                                 "scale": [0.5, 0.5]},
       "image": {"picture": "panel", "color": "panel"},
       "children": [
         {"name": "Title", "text": {"text": "Уровень", "size": "title", "color": "accent", "font": "bold",
                                    "align": "upperLeft", "outline": {"color": "textOutline", "thickness": 3}}},
         {"name": "Hidden", "active": false, "image": {"color": [0.1, 0.2, 0.3, 0.4], "raycastTarget": false}}]}]}})");
  ASSERT_TRUE(window.ok()) << window.errors.front();
  EXPECT_EQ(window.root->name(), "Window");
  EXPECT_EQ(window.root->GetComponent<Canvas>()->sortOrder, 7);
  EXPECT_EQ(window.root->GetComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_EQ(window.root->GetComponent<Animator>()->currentState(), "") << "nothing plays before it starts";
  EXPECT_TRUE(window.root->GetComponent<Animator>()->HasState("ErrorWindowClose"));

  GameObject* panel = FindUiElement(window.root, "Panel");
  ASSERT_NE(panel, nullptr);
  const auto* rect = panel->GetComponent<RectTransform>();
  // The layout gives one "anchor" pair, which must land in both anchorMin and anchorMax. A point
  // anchor like this makes sizeDelta the element's actual size, so 600 by 400 is taken over
  // unchanged.
  EXPECT_EQ(rect->anchorMin, glm::vec2(0.5f, 1.0f));
  EXPECT_EQ(rect->anchorMax, glm::vec2(0.5f, 1.0f));
  EXPECT_EQ(rect->pivot, glm::vec2(0.5f, 1.0f));
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0.0f, -20.0f));
  EXPECT_EQ(rect->sizeDelta, glm::vec2(600.0f, 400.0f));
  // The file gives two numbers for the scale, and the z component stays 1.
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(0.5f, 0.5f, 1.0f));
  const auto* image = panel->GetComponent<UiImage>();
  EXPECT_EQ(image->type, ImageType::Sliced) << "a theme picture with a border slices";
  // Read from the theme instead of written out, so restyling the theme does not break the test
  // while a lost link between role and component does.
  EXPECT_EQ(image->sprite.border, theme().picture("panel")->border);
  EXPECT_EQ(image->pixelsPerUnitMultiplier, theme().picture("panel")->pixelsPerUnit);
  EXPECT_EQ(image->color, *theme().color("panel"));

  // Paths start below the element passed in, so the window's own name is not part of them.
  const auto* title = FindUiComponent<TextLabel>(window.root, "Panel/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Уровень");
  EXPECT_EQ(title->fontSize, *theme().textSize("title"));
  EXPECT_EQ(title->color, *theme().color("accent"));
  EXPECT_EQ(title->font, theme().font(*engine, "bold"));
  // The comparison above would also hold if both sides were null, so the font is checked for
  // presence as well.
  EXPECT_NE(title->font, nullptr);
  EXPECT_EQ(title->alignment, TextAnchor::UpperLeft);
  EXPECT_EQ(title->effect, TextEffect::Outline);
  // One thickness is spread over both axes of the effect distance.
  EXPECT_EQ(title->effectDistance, glm::vec2(3.0f));
  EXPECT_EQ(title->effectColor, *theme().color("textOutline"));
  const auto* titleRect = title->gameObject()->GetComponent<RectTransform>();
  EXPECT_EQ(titleRect->anchorMin, glm::vec2(0.0f)) << "without a rect an element fills its parent";
  EXPECT_EQ(titleRect->anchorMax, glm::vec2(1.0f));
  EXPECT_EQ(titleRect->sizeDelta, glm::vec2(0.0f));

  GameObject* hidden = FindUiElement(window.root, "Panel/Hidden");
  ASSERT_NE(hidden, nullptr) << "paths reach inactive elements";
  EXPECT_FALSE(hidden->activeSelf());
  // A colour may be four channels written out instead of a theme role.
  EXPECT_EQ(hidden->GetComponent<UiImage>()->color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(FindUiElement(window.root, "Panel/Nothing"), nullptr);
  EXPECT_EQ(FindUiElement(window.root, ""), window.root);
}

TEST_F(UiWindowLoaderTest, GameCodeBindsAButtonByPathAndAClickReachesIt) {
  GameObject* menu = engine->CreateObject("Menu");
  menu->AddComponent<Canvas>();
  // This window has no canvas of its own and relies on the one on its parent, Menu. The "Buttons"
  // element has no rect, so it fills the window and its centre is the window's centre.
  const UiWindow window = build(R"({"window": {"name": "Window", "rect": {"anchor": [0.5, 0.5], "size": [400, 300]},
    "children": [{"name": "Buttons", "children": [
      {"name": "Play", "rect": {"anchor": [0.5, 0.5], "size": [200, 60]}, "image": {"picture": "button"}, "button": {},
       "children": [{"name": "Label", "text": {"text": "Play", "size": "button"}}]}]}]}})", menu);
  ASSERT_TRUE(window.ok()) << window.errors.front();
  EXPECT_EQ(window.root->parent(), menu);
  int plays = 0;
  EXPECT_TRUE(BindButton(window.root, "Buttons/Play", [&plays] { ++plays; }));
  const auto* button = FindUiComponent<Button>(window.root, "Buttons/Play");
  EXPECT_EQ(button->normalColor, *theme().color("buttonNormal")) << "the theme's button colours are its tints";
  EXPECT_EQ(button->pressedColor, *theme().color("buttonPressed"));
  EXPECT_EQ(button->disabledColor, *theme().color("buttonDisabled"));

  // The headless screen is the reference size, so the button sits at the screen's centre.
  engine->Step(1.0f / 60.0f, InputFrame{}.SetMousePosition({640, 360}).HoldMouseButton(0));
  // The button is 200 by 60 around (640, 360), so it covers x 540..740 and y 330..390. This frame
  // keeps the mouse there with nothing held, and that release is what fires the bound callback.
  engine->Step(1.0f / 60.0f, InputFrame{}.SetMousePosition({640, 360}));
  EXPECT_EQ(plays, 1);

  LogCapture log;
  // The element exists but carries text and no button, so binding returns false and the log names
  // both the path and the window it was looked up in.
  EXPECT_FALSE(BindButton(window.root, "Buttons/Label", [] {}));
  EXPECT_TRUE(log.contains("UI: no button \"Buttons/Label\" in Window"));
}

TEST_F(UiWindowLoaderTest, TemplatesBecomeEngineTemplatesAndAnInstanceChangesOnlyItsCopy) {
  write("rows.json", R"({"templates": [
    {"template": "Row", "rect": {"anchor": [0, 1], "pivot": [0, 1], "size": [300, 50]},
     "image": {"picture": "button"}, "button": {},
     "children": [{"name": "Label", "text": {"text": "Row", "size": "body"}}]}]})");
  // Registration returns its list of problems, so empty means success. It has to come before the
  // build below, because an "instance" entry is looked up by template name and an unknown name is
  // a problem.
  ASSERT_TRUE(RegisterUiTemplates(*engine, "rows.json").empty());
  const UiWindow window = build(R"({"window": {"name": "List", "children": [
    {"name": "First", "instance": "Row"},
    {"name": "Second", "instance": "Row", "rect": {"anchor": [0, 1], "pivot": [0, 1], "position": [0, -60], "size": [300, 50]},
     "button": {"normal": "buttonDanger"},
     "children": [{"name": "Label", "text": {"text": "Second"}}, {"name": "Badge", "image": {"color": "accent"}}]}]}})");
  ASSERT_TRUE(window.ok()) << window.errors.front();

  GameObject* first = FindUiElement(window.root, "First");
  GameObject* second = FindUiElement(window.root, "Second");
  ASSERT_TRUE(first && second);
  // First names nothing but the template, so it shows the template's own values. That makes it the
  // control for Second: if an override were written to the template and not to the copy, the
  // checks on First could notice it.
  EXPECT_EQ(FindUiComponent<TextLabel>(first, "Label")->text, "Row");
  const auto* relabelled = FindUiComponent<TextLabel>(second, "Label");
  EXPECT_EQ(relabelled->text, "Second");
  EXPECT_EQ(relabelled->fontSize, *theme().textSize("body")) << "what the instance leaves out stays the template's";
  EXPECT_EQ(second->GetComponents<Button>().size(), 1u) << "changed, not added";
  EXPECT_EQ(second->GetComponent<Button>()->normalColor, *theme().color("buttonDanger"));
  // Only "normal" was given for this copy, so the pressed tint still comes from the theme. The
  // override works field by field, not by replacing the whole component.
  EXPECT_EQ(second->GetComponent<Button>()->pressedColor, *theme().color("buttonPressed"));
  EXPECT_EQ(first->GetComponent<Button>()->normalColor, *theme().color("buttonNormal"));
  EXPECT_EQ(second->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(0, -60));
  EXPECT_EQ(first->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(0, 0));
  EXPECT_NE(FindUiElement(second, "Badge"), nullptr);
  EXPECT_EQ(FindUiElement(first, "Badge"), nullptr);
  // The template brings Label. The entry named Label matches that child and changes it, while
  // Badge matches nothing and is added, giving 2 children and not 3.
  EXPECT_EQ(second->childCount(), 2);

  // Game code copies the template itself, as a level list does.
  GameObject* copy = engine->Instantiate("Row");
  ASSERT_NE(copy, nullptr);
  // The copy carries the template's plain name.
  EXPECT_EQ(copy->name(), "Row");
  EXPECT_EQ(FindUiComponent<TextLabel>(copy, "Label")->text, "Row");
}

TEST_F(UiWindowLoaderTest, ProblemsNameTheFileAndTheElementAndTheRestStillBuilds) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;    // part of one of the problems
    const char* survivor;   // an element still built ("" for the root; nullptr when nothing is)
  };
  // A problem reads as file, element path, component and then the complaint. An element without a
  // usable name is identified by its index, as in W/children[0]. Most cases keep an element alive
  // beside or around the mistake: of two children named B one remains, and the template that
  // contains itself still yields its first levels, so L/Again can be found.
  const Case cases[] = {
      {"not JSON", "{", "window.json: not valid JSON", nullptr},
      {"an empty file", "{}", "neither \"window\" nor \"templates\"", nullptr},
      {"a misspelt section", R"({"windw": {"name": "W"}})", "(file): unknown key \"windw\"", nullptr},
      {"an element that is no object", R"({"window": {"name": "W", "children": [3, {"name": "B"}]}})",
       "W/children[0]: an element is an object", "B"},
      {"an element without a name", R"({"window": {"name": "W", "children": [{"image": {}}, {"name": "B"}]}})",
       "W/children[0]: \"name\" must be a name without '/'", "B"},
      {"a misspelt component", R"({"window": {"name": "W", "children": [{"name": "B", "imgae": {}}]}})",
       "W/B: unknown key \"imgae\"", "B"},
      {"a text size the theme lacks", R"({"window": {"name": "W", "children": [{"name": "L", "text": {"size": "huge"}}]}})",
       "W/L: text: \"size\": the theme has no text size \"huge\"", "L"},
      {"a colour the theme lacks", R"({"window": {"name": "W", "children": [{"name": "B", "image": {"color": "pannel"}}]}})",
       "W/B: image: \"color\": the theme has no colour \"pannel\"", "B"},
      {"a misspelt setting", R"({"window": {"name": "W", "children": [{"name": "B", "button": {"normall": "accent"}}]}})",
       "W/B: button: unknown field \"normall\"", "B"},
      {"a nested setting of the wrong kind", R"({"window": {"name": "W", "children": [{"name": "L", "text": {"outline": 2}}]}})",
       "W/L: text: \"outline\" must be an object", "L"},
      {"a point anchor without a size", R"({"window": {"name": "W", "children": [{"name": "B", "rect": {"anchor": [0.5, 0.5]}}]}})",
       "W/B: rect: an element anchored at a point needs a \"size\" above 0", "B"},
      {"two children of one name", R"({"window": {"name": "W", "children": [{"name": "B"}, {"name": "B"}]}})",
       "W/B: a second child of this name", "B"},
      {"an unknown template", R"({"window": {"name": "W", "children": [{"name": "B", "instance": "Nope"}]}})",
       "W/B: instance: no template \"Nope\"", "B"},
      {"a link to nothing", R"({"window": {"name": "W", "children": [{"name": "T", "toggle": {"checkmark": "Mark"}}]}})",
       "W/T: toggle.checkmark: no element \"Mark\" below it", "T"},
      {"a template that contains itself",
       R"({"templates": [{"template": "Loop", "children": [{"name": "Again", "instance": "Loop"}]}],
           "window": {"name": "W", "children": [{"name": "L", "instance": "Loop"}]}})",
       "templates nested deeper than 8; does \"Loop\" contain itself?", "L/Again"},
      {"a template named like an element", R"({"templates": [{"name": "T"}], "window": {"name": "W"}})",
       "window.json: templates: \"template\" must be a name", ""},
      {"a template inside the window", R"({"window": {"name": "W", "children": [{"name": "B", "template": "B"}]}})",
       "W/B: \"template\" entries belong in the file's \"templates\" list", "B"},
      {"a missing animation", R"({"window": {"name": "W", "animator": {"controller": "ui/none"}}})",
       "W: animator: ui/none: no such asset", ""},
      {"a grid fixed both ways", R"({"window": {"name": "W", "children": [{"name": "G", "gridLayout": {"columns": 2, "rows": 2}}]}})",
       "W/G: gridLayout: either \"columns\" or \"rows\", not both", "G"},
      {"an empty grid cell", R"({"window": {"name": "W", "children": [{"name": "G", "gridLayout": {"cellSize": [0, 50]}}]}})",
       "W/G: gridLayout: \"cellSize\" must be above [0, 0]", "G"},
      {"a scroll view without content", R"({"window": {"name": "W", "children": [{"name": "S", "scrollRect": {}}]}})",
       "W/S: scrollRect: \"content\" names the element that scrolls", "S"},
      {"a scroll view over nothing", R"({"window": {"name": "W", "children": [{"name": "S", "scrollRect": {"content": "List"}}]}})",
       "W/S: scrollRect.content: no element \"List\" below it", "S"},
      {"a fitter of an unknown mode", R"({"window": {"name": "W", "children": [{"name": "F", "contentSizeFitter": {"vertical": "grow"}}]}})",
       "W/F: contentSizeFitter: \"vertical\" must be one of", "F"},
      {"a mask with settings", R"({"window": {"name": "W", "children": [{"name": "M", "mask": {"soft": true}}]}})",
       "W/M: mask: unknown field \"soft\"", "M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case, so a line logged by an earlier one cannot satisfy the check
    // on the log below.
    LogCapture log;
    const UiWindow window = build(c.text);
    EXPECT_FALSE(window.ok());
    bool found = false;
    // The expected text may sit in any of the problems, since one mistake can lead to several. The
    // flag only ever turns from false to true.
    for (const std::string& e : window.errors) found = found || e.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << (window.errors.empty() ? "no problem reported" : window.errors.front());
    for (const std::string& e : window.errors) {
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for the prefix. Every problem must carry the file's name and also appear in the log, not
      // just the expected one.
      EXPECT_EQ(e.rfind("window.json: ", 0), 0u) << e;
      EXPECT_TRUE(log.contains("UI layout: " + e)) << e;
    }
    // A null survivor means the file was unusable as a whole, so there must be no root, and the
    // lookup and the destruction below have to be skipped.
    if (!c.survivor) {
      EXPECT_EQ(window.root, nullptr);
      continue;
    }
    ASSERT_NE(window.root, nullptr);
    EXPECT_NE(FindUiElement(window.root, c.survivor), nullptr);
    // The cases share one engine, so each window is removed at once and does not linger in the
    // scene while the next is built.
    engine->DestroyImmediate(window.root);
  }

  // Called directly because build() would first create the file. The problem starts with the asset
  // name that was asked for.
  const UiWindow missing = BuildUiWindow(*engine, "ui/none");
  EXPECT_EQ(missing.root, nullptr);
  EXPECT_EQ(missing.errors, std::vector<std::string>{"ui/none: asset not found"});

  // Deep trees are cut off rather than followed.
  std::string deep = R"({"window": {"name": "W")";
  // Each round opens one more nested child and the next loop closes the same number, so the two
  // counts must stay equal for the text to be valid JSON. Forty levels go past the limit of 32,
  // which cuts the tree but still leaves a root.
  for (int i = 0; i < 40; ++i) deep += R"(, "children": [{"name": "N")";
  for (int i = 0; i < 40; ++i) deep += "}]";
  deep += "}}";
  const UiWindow window = build(deep);
  ASSERT_FALSE(window.errors.empty());
  EXPECT_NE(window.errors.front().find("elements nest deeper than 32"), std::string::npos) << window.errors.front();
  EXPECT_NE(window.root, nullptr);
}

// A component of a kind the loader does not ship with.
class Marker : public Component {
 public:
  std::string label;
  // Set when the component is added, to record whether an image was already on the object at that
  // moment.
  bool hadImage = false;
};

TEST_F(UiWindowLoaderTest, ANewKindJoinsWithOneRegistration) {
  // Registration takes a function that works in two stages. The outer one reads the settings and
  // reports problems; the maker it returns runs later, once there is an object to add the
  // component to. The label is therefore copied into the maker and not read from the settings
  // again.
  UiElementKinds::Of(*engine).Register("marker", [](UiComponentSettings& s, UiParseContext&) -> UiComponentMaker {
    s.allowOnly({"label"});
    const std::string label = s.text("label");
    return [label](GameObject& object, UiBuildScope&) {
      auto* marker = object.AddComponent<Marker>();
      marker->label = label;
      // The layout below lists "marker" before "image", yet the image must already be there.
      // Components are added in the order their kinds were registered, not in the order of the
      // JSON keys.
      marker->hadImage = object.GetComponent<UiImage>() != nullptr;
    };
  });
  const UiWindow window = build(R"({"window": {"name": "W", "marker": {"label": "here"}, "image": {},
    "children": [{"name": "Bad", "marker": {"lable": "x"}}]}})");
  const auto* marker = window.root->GetComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->label, "here");
  EXPECT_TRUE(marker->hadImage) << "kinds registered later are added later";
  // Exactly one problem: the misspelt field in Bad. It keeps the marker off that element while the
  // correct one on the root is still made.
  ASSERT_EQ(window.errors.size(), 1u);
  EXPECT_NE(window.errors[0].find("W/Bad: marker: unknown field \"lable\""), std::string::npos) << window.errors[0];
  EXPECT_EQ(FindUiComponent<Marker>(window.root, "Bad"), nullptr);
}

// The game's own files, as the menus load them.
TEST(UiGameLayoutsTest, EveryWindowFileBuildsWithoutProblems) {
  TempDir data;
  // The engine reads the game's asset folder itself, with no copies, and only its data goes to a
  // temporary folder.
  Engine engine{EngineConfig{data.path(), CUBEWORTH_ASSET_DIR}};
  const auto files = engine.assets().List("ui/windows");
  // With an empty list the loop below would pass without having checked a single file.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // The listed names are relative to the folder, so the folder has to be put in front again.
    const UiWindow window = BuildUiWindow(engine, "ui/windows/" + file);
    EXPECT_TRUE(window.ok()) << (window.errors.empty() ? "no window" : window.errors.front());
  }
}

TEST(UiThemeTest, TheGameThemeHasEveryRoleAndItsFontsAndSlicedPictures) {
  TempDir data;
  Engine engine{EngineConfig{data.path(), CUBEWORTH_ASSET_DIR}};
  // The capture starts before the theme is first asked for, so that whatever loading it logs is
  // seen.
  LogCapture log;
  UiTheme& theme = UiTheme::Of(engine);
  // The text after << is evaluated only when the check fails. At that point the log has at least
  // one line, so front() is valid.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  for (const char* role : UiTheme::REQUIRED_COLORS) EXPECT_TRUE(theme.color(role)) << role;
  for (const char* role : UiTheme::REQUIRED_TEXT_SIZES) EXPECT_TRUE(theme.textSize(role)) << role;
  for (const char* role : {"regular", "bold"}) EXPECT_NE(theme.font(engine, role), nullptr) << role;
  for (const char* role : {"panel", "button", "shadow"}) {
    const ThemePicture* picture = theme.picture(role);
    ASSERT_NE(picture, nullptr) << role;
    // A picture's file is only a name in the theme, so the asset behind it is looked up as well.
    // The positive border is what makes the picture a sliced one, and the sprite made from it has
    // to carry the same border.
    EXPECT_TRUE(engine.assets().Exists(picture->file)) << picture->file;
    EXPECT_GT(picture->border.x, 0.0f) << role;
    EXPECT_EQ(theme.sprite(engine, role).border, picture->border);
  }
  EXPECT_EQ(&UiTheme::Of(engine), &theme) << "one per engine";
}

TEST(UiThemeTest, DamagedThemesAreRefusedWithAReason) {
  // A complete set of colours. Together with the fonts and text sizes in the next string it makes
  // a theme that parses, and the cases below leave out, damage or add one part of it.
  const std::string colors = R"("colors": {"windowBackground": [0,0,0,1], "panel": [0,0,0,1], "buttonNormal": [0,0,0,1],
      "buttonPressed": [0,0,0,1], "buttonDisabled": [0,0,0,1], "text": [0,0,0,1], "accent": [0,0,0,1], "lockGrey": [0,0,0,1]})";
  const std::string rest = R"("fonts": {"regular": "DejaVuSans.ttf"}, "textSizes": {"title": 40, "body": 20, "button": 24})";
  struct Case {
    std::string text;
    const char* reason;
  };
  // A section left out altogether is reported like one that lacks a role: without "colors" the
  // complaint is about "windowBackground", and without "fonts" about "regular". The two cases with
  // a bad panel colour omit nearly everything else, and still the reason has to be about the
  // colour.
  const Case cases[] = {
      {"{" + colors + ", " + rest + "}", ""},
      {"{" + rest + "}", "colors has no \"windowBackground\""},
      {R"({"colors": {"panel": [1, 1, 1]}})", "theme: colors.panel: a colour is [r, g, b, a]"},
      {R"({"colors": {"panel": [2, 0, 0, 1]}})", "colour channels lie in 0..1"},
      {"{" + colors + R"(, "fonts": {"regular": "a.ttf"}, "textSizes": {"title": 40, "body": 20}})", "textSizes has no \"button\""},
      {"{" + colors + R"(, "textSizes": {"title": 40, "body": 20, "button": 0}})", "a text size lies in 1..500"},
      {"{" + colors + ", " + rest + R"(, "pictures": {"panel": {"border": [1, 1, 1, 1]}}})", "\"file\" names the picture"},
      {"{" + colors + ", " + rest + R"(, "pictures": {"panel": {"file": "p", "border": [-1, 0, 0, 0]}}})", "not negative"},
      {"{" + colors + ", " + rest + R"(, "picture": {}})", "unknown section \"picture\""},
      {"{" + colors + R"(, "textSizes": {"title": 40, "body": 20, "button": 24}})", "fonts has no \"regular\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto document = ParseJson(c.text, "theme");
    // The text must be valid JSON, so that a refusal comes from the theme's own rules. A malformed
    // case ends the whole test here, leaving out those after it.
    ASSERT_TRUE(document.ok());
    const auto theme = UiTheme::Parse(*document);
    // A case without a reason is the one that must be accepted. Searching for an empty string
    // always succeeds, so the next check says nothing about that case and this one carries it.
    EXPECT_EQ(theme.ok(), std::string(c.reason).empty()) << theme.error();
    EXPECT_NE(theme.error().find(c.reason), std::string::npos) << theme.error();
  }
}

// A scrolling grid as the level select builds it: the grid places its cells, the fitter grows the
// content to its rows, the mask clips the viewport, and the scroll view moves the content.
TEST_F(UiWindowLoaderTest, LayoutKindsBuildAScrollingGrid) {
  const UiWindow window = build(R"({"window": {"name": "W", "children": [
    {"name": "Scroll", "rect": {"anchor": [0.5, 0.5], "size": [400, 200]},
     "scrollRect": {"content": "View/Grid", "viewport": "View", "horizontal": false, "scrollSensitivity": 25},
     "children": [{"name": "View", "mask": {}, "children": [
       {"name": "Grid", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 10]},
        "gridLayout": {"cellSize": [100, 80], "spacing": [10, 20], "padding": [5, 6, 7, 8],
                       "childAlignment": "upperCenter", "startCorner": "lowerRight", "startAxis": "vertical", "columns": 3},
        "contentSizeFitter": {"vertical": "preferred"},
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]}]}]}]}})");
  ASSERT_TRUE(window.ok()) << window.errors.front();
  auto* scroll = FindUiComponent<ScrollRect>(window.root, "Scroll");
  ASSERT_NE(scroll, nullptr);
  // The links in "scrollRect" are paths below the Scroll element, while the lookups here start at
  // the window, hence the extra "Scroll/" in front. They refer to elements nested deeper in the
  // same layout.
  EXPECT_EQ(scroll->content, FindUiComponent<RectTransform>(window.root, "Scroll/View/Grid"));
  EXPECT_EQ(scroll->viewport, FindUiComponent<RectTransform>(window.root, "Scroll/View"));
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_TRUE(scroll->vertical) << "left as it was";
  EXPECT_EQ(scroll->scrollSensitivity, 25.0f);
  EXPECT_NE(FindUiComponent<RectMask>(window.root, "Scroll/View"), nullptr);

  auto* grid = FindUiComponent<GridLayoutGroup>(window.root, "Scroll/View/Grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->cellSize, glm::vec2(100, 80));
  EXPECT_EQ(grid->spacing, glm::vec2(10, 20));
  // The four padding numbers are read as left, right, top, bottom; four different values are used
  // so that a swap would show.
  EXPECT_EQ(grid->padding.left, 5.0f);
  EXPECT_EQ(grid->padding.right, 6.0f);
  EXPECT_EQ(grid->padding.top, 7.0f);
  EXPECT_EQ(grid->padding.bottom, 8.0f);
  EXPECT_EQ(grid->childAlignment, TextAnchor::UpperCenter);
  EXPECT_EQ(grid->startCorner, GridLayoutGroup::Corner::LowerRight);
  EXPECT_EQ(grid->startAxis, GridLayoutGroup::Axis::Vertical);
  // The file has no separate constraint setting: "columns" selects the fixed column count and
  // supplies its number.
  EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(grid->constraintCount, 3);
  auto* fitter = FindUiComponent<ContentSizeFitter>(window.root, "Scroll/View/Grid");
  ASSERT_NE(fitter, nullptr);
  EXPECT_EQ(fitter->verticalFit, ContentSizeFitter::FitMode::PreferredSize);
  // Only the vertical direction was named, so the width stays with the anchors, which stretch the
  // grid across its parent.
  EXPECT_EQ(fitter->horizontalFit, ContentSizeFitter::FitMode::Unconstrained);

  // Laid out: four cells in three columns make two rows, so the fitter makes the content
  // 7 + 80 + 20 + 80 + 8 high.
  UiSystem::Of(*engine).BuildDrawList({1280.0f, 720.0f});
  // The draw list above is built for the layout it brings with it, and its result is not used. The
  // file gives the content a height of 10, so the 195 below can only come from the fitter. The
  // rectangle has to be taken at the same screen size.
  const UiRect content = ScreenRectOf(*FindUiElement(window.root, "Scroll/View/Grid"), {1280.0f, 720.0f});
  EXPECT_FLOAT_EQ(content.size().y, 195.0f);
}

TEST_F(UiWindowLoaderTest, ARowsGridAndATemplatesCopyKeepWhatTheCopyDoesNotName) {
  // One file may hold both lists, and the window can use a template defined beside it. The copy
  // names only the spacing, so the cell size and the single row must come through from the
  // template.
  const UiWindow window = build(R"({
    "templates": [{"template": "Row", "gridLayout": {"cellSize": [50, 50], "rows": 1}}],
    "window": {"name": "W", "children": [{"name": "R", "instance": "Row", "gridLayout": {"spacing": [4, 0]}}]}})");
  ASSERT_TRUE(window.ok()) << window.errors.front();
  auto* grid = FindUiComponent<GridLayoutGroup>(window.root, "R");
  ASSERT_NE(grid, nullptr);
  // "rows" is the counterpart of "columns": it selects the fixed row count, here 1.
  EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedRowCount);
  EXPECT_EQ(grid->constraintCount, 1);
  EXPECT_EQ(grid->cellSize, glm::vec2(50, 50));
  EXPECT_EQ(grid->spacing, glm::vec2(4, 0));
  EXPECT_EQ(window.root->FindChild("R")->GetComponents<GridLayoutGroup>().size(), 1u) << "one grid, changed";
}

}  // namespace
}  // namespace cw::test
