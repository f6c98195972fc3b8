// Writes the built-in level files from their readable descriptions.
//
// assets/levels/manifest.json lists the descriptions in play order; each assets/levels/<name>.json
// holds {"name", "seed", "terrain", "spawn": [x, y, z], "boxes": [{"block", "from", "to"}],
// "scenery": [{"object", "at", "rotateY"}]}. Boxes are filled in order (inclusive corners, block
// by name or id, "Air" carves); the columns they touch are generated first and then stored whole,
// every other column comes from the generator when the level is played. The output goes to
// assets/S-FgT4459/<name>.txt, with a manifest in the same order. Then it runs make_level_icons
// (built beside it) so the level select's icons show the levels as written; --no-icons skips that.
#include <CLI/CLI.hpp>
#include <glm/common.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "platform/asset_store.hpp"
#include "platform/file_system.hpp"
#include "platform/json/json_builder.hpp"
#include "platform/json/json_value.hpp"
#include "storage/nrbf_writer.hpp"
#include "world/biome_attributes.hpp"
#include "world/block_table.hpp"
#include "world/level_generator.hpp"
#include "world/scenery_data.hpp"
#include "world/world_data.hpp"

namespace {

using cw::JsonValue;
namespace fs = std::filesystem;

struct Catalogues {
  std::map<std::string, int> blocks;
  std::map<std::string, int> scenery;
  cw::BiomeAttributes biome;
};

// The tool stops at the first fault; the reader's message names the file and the field.
template <class T>
T orThrow(cw::Result<T> result) {
  if (!result) throw std::runtime_error(result.error());
  return std::move(*result);
}

glm::ivec3 readVec(const JsonValue& j) {
  if (!j.isArray() || j.size() != 3) throw std::runtime_error(j.where() + " must be [x, y, z]");
  return {orThrow(j[0].as<int>()), orThrow(j[1].as<int>()), orThrow(j[2].as<int>())};
}

int lookup(const std::map<std::string, int>& table, const JsonValue& j, const std::string& what) {
  if (j.isInteger()) return orThrow(j.as<int>());
  const std::string name = orThrow(j.as<std::string>());
  auto it = table.find(name);
  if (it == table.end()) throw std::runtime_error(j.where() + ": unknown " + what + " \"" + name + "\"");
  return it->second;
}

cw::Bytes buildLevel(const JsonValue& desc, const Catalogues& cat) {
  const glm::ivec3 spawn = readVec(desc["spawn"]);
  auto world = std::make_shared<cw::WorldData>(orThrow(desc["name"].as<std::string>()), orThrow(desc["seed"].optional(0)),
                                               spawn.x, spawn.y, spawn.z);
  world->terrainSet = orThrow(desc["terrain"].optional(false));
  world->set = true;
  cw::LevelGenerator generator(&cat.biome, world->terrainSet);
  world->generator = &generator;

  for (const JsonValue& box : orThrow(desc["boxes"].optionalArray())) {
    const int id = lookup(cat.blocks, box["block"], "block");
    const glm::ivec3 a = readVec(box["from"]);
    const glm::ivec3 b = readVec(box["to"]);
    const glm::ivec3 lo = glm::min(a, b);
    const glm::ivec3 hi = glm::max(a, b);
    for (int x = lo.x; x <= hi.x; ++x) {
      for (int y = lo.y; y <= hi.y; ++y) {
        for (int z = lo.z; z <= hi.z; ++z) {
          const glm::vec3 p(x, y, z);
          if (!cw::WorldData::IsVoxelInWorld(p)) throw std::runtime_error("box leaves the world");
          const glm::ivec2 key(x - x % 10, z - z % 10);
          world->RequestChunk(key, true)->at(x - key.x, y, z - key.y) = static_cast<std::uint8_t>(id);
        }
      }
    }
  }
  for (const JsonValue& item : orThrow(desc["scenery"].optionalArray())) {
    const int id = lookup(cat.scenery, item["object"], "scenery object");
    world->AddToExpelledSceneryList(glm::vec3(readVec(item["at"])), static_cast<std::uint8_t>(id), nullptr,
                                    orThrow(item["rotateY"].optional(0.0f)));
  }
  // Columns in a stable order so that rebuilding an unchanged description gives the same bytes.
  std::sort(world->modifiedChunks.begin(), world->modifiedChunks.end(), [](const auto& l, const auto& r) {
    return std::pair(l->x, l->y) < std::pair(r->x, r->y);
  });
  cw::GameData root;
  root.worldData = world;
  root.chunksSave = world->modifiedChunks;
  root.sceneryObjects = world->expelledScenery;
  return cw::WriteLevel(root);
}

// Runs the icon program built beside this one on the same assets, under xvfb-run when there is
// no display to open its hidden window on.
int drawIcons(const std::string& assetDir) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "make_level_icons";
  if (!fs::exists(program)) {
    std::cerr << "make_levels: " << program.string() << " is not built, so the level icons are not redrawn\n";
    return 1;
  }
  std::vector<std::string> args;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) args = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
  for (const std::string& arg : {program.string(), std::string("--assets"), assetDir}) args.push_back(arg);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::cout.flush();  // the levels' lines come before the icons'
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::cerr << "make_levels: cannot start " << args[0] << "\n";
    return 1;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "make_levels: the level icons could not be drawn\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the built-in level files from the descriptions in assets/levels/"};
  std::string assetDir = cw::DefaultAssetDirectory().string();
  app.add_option("--assets", assetDir, "the assets folder")->capture_default_str();
  bool noIcons = false;
  app.add_flag("--no-icons", noIcons, "write the levels only, without redrawing the level select's icons");
  CLI11_PARSE(app, argc, argv);

  try {
    cw::AssetStore assets(assetDir);
    Catalogues cat;
    auto blocks = cw::LoadBlockTypes(assets);
    auto scenery = cw::LoadSceneryData(assets);
    auto biome = cw::LoadBiomeAttributes(assets);
    for (const std::string* error : {&blocks.error(), &scenery.error(), &biome.error()}) {
      if (!error->empty()) throw std::runtime_error(*error);
    }
    for (std::size_t i = 0; i < blocks.value().size(); ++i) cat.blocks[blocks.value()[i].blockName] = static_cast<int>(i);
    for (std::size_t i = 0; i < scenery.value().sceneryObjectsID.size(); ++i) {
      cat.scenery[scenery.value().sceneryObjectsID[i].objectName] = static_cast<int>(i);
    }
    cat.biome = biome.value();

    const fs::path in = fs::path(assetDir) / "levels";
    const fs::path out = fs::path(assetDir) / "S-FgT4459";
    fs::create_directories(out);
    const JsonValue order = orThrow(cw::ReadJsonFile(in / "manifest.json"));
    if (!order.isArray()) throw std::runtime_error(order.where() + " must be a list of level names");
    cw::JsonBuilder manifest = cw::JsonBuilder::Array();
    for (const JsonValue& entry : order.elements()) {
      const std::string name = orThrow(entry.as<std::string>());
      const JsonValue desc = orThrow(cw::ReadJsonFile(in / (name + ".json")));
      if (orThrow(desc["name"].as<std::string>()) != name) {
        throw std::runtime_error(name + ": the description names another level");
      }
      const cw::Bytes bytes = buildLevel(desc, cat);
      if (!cw::WriteFileAtomically(out / (name + ".txt"), bytes.data(), bytes.size())) {
        throw std::runtime_error("cannot write " + (out / (name + ".txt")).string());
      }
      manifest.push(name + ".txt");
      std::cout << name << ": " << bytes.size() << " bytes\n";
    }
    const std::string text = manifest.dump(2) + "\n";
    cw::WriteFileAtomically(out / "manifest.json", text.data(), text.size());
  } catch (const std::exception& e) {
    std::cerr << "make_levels: " << e.what() << "\n";
    return 1;
  }
  return noIcons ? 0 : drawIcons(assetDir);
}
