/*
 * Feeds small source trees and layer lists to CheckTree and ParseLayers and compares the reported
 * places and messages with exact expectations. Write builds a tree in a temporary folder,
 * CheckTree reads it together with the layers.txt at its root, and Places shortens the findings to
 * "file:line" text. An empty error string means the order itself was readable, so it is checked
 * apart from the violations.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "layers/layer_check.hpp"
#include "support/temp_dir.hpp"

namespace cw::layers {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// CheckTree reads it. An existing file is replaced.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::vector<std::string> Places(const std::vector<Violation>& found) {
  std::vector<std::string> out;
  for (const auto& v : found) out.push_back(v.file + ":" + std::to_string(v.line));
  return out;
}

TEST(LayerCheckTest, IncludesMustGoDownTheOrder) {
  test::TempDir dir;
  Write(dir.path() / "layers.txt", "# bottom first\nplatform\nworld\ngame  # state\ncharacters editor\napp\n");
  Write(dir.path() / "world/chunk.cpp",
        "#include \"world/chunk.hpp\"\n#include \"platform/engine.hpp\"\n#include <glm/vec3.hpp>\n"
        "#include \"glm/vec3.hpp\"\n  #  include \"game/game_manager.hpp\"\n");
  Write(dir.path() / "characters/player.hpp", "#include \"game/keys.hpp\"\n#include \"editor/toolbar.hpp\"\n");
  Write(dir.path() / "app/main.cpp", "#include \"characters/player.hpp\"\n#include \"editor/toolbar.hpp\"\n");
  Write(dir.path() / "extra/thing.cpp", "#include \"platform/engine.hpp\"\n");
  std::string error;
  const auto found = CheckTree(dir.path(), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(Places(found), (std::vector<std::string>{"characters/player.hpp:2", "extra:0", "world/chunk.cpp:5"}));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].message, "characters must not include editor: editor is a peer of characters in layers.txt");
  EXPECT_EQ(found[2].message, "world must not include game: game is above world in layers.txt");
}

// The game's own tree passes, and one include planted the wrong way in a copy of it fails.
TEST(LayerCheckTest, PlantedWrongWayIncludeInTheGameTreeIsFound) {
  const char* source = std::getenv("CUBEWORTH_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  test::TempDir dir;
  fs::copy(fs::path(source) / "src", dir.path(), fs::copy_options::recursive);
  std::string error;
  EXPECT_EQ(Places(CheckTree(dir.path(), error)), std::vector<std::string>{});
  EXPECT_EQ(error, "");

  const fs::path victim = dir.path() / "world" / "world.cpp";
  std::ifstream in(victim);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  Write(victim, "#include \"characters/first_person_controller.hpp\"\n" + text);
  const auto found = CheckTree(dir.path(), error);
  EXPECT_EQ(Places(found), std::vector<std::string>{"world/world.cpp:1"});
}

TEST(LayerCheckTest, BrokenOrderIsRefused) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {Case{"platform\nworld\nplatform\n", "layers.txt names platform twice"},
                        Case{"# nothing\n\n", "layers.txt names no folder"}}) {
    std::string error;
    EXPECT_FALSE(ParseLayers(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  const auto order = ParseLayers("a\nb c\n\nd\n", error);
  ASSERT_TRUE(order);
  // Names on one line share a rank and the blank line uses none up, so d gets 2, not 3.
  EXPECT_EQ(order->rank, (std::map<std::string, int, std::less<>>{{"a", 0}, {"b", 1}, {"c", 1}, {"d", 2}}));
}

}  // namespace
}  // namespace cw::layers
