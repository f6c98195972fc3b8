// Draws the block atlas, the lava texture, a toolbar icon per block kind and the scenery window's
// pictures as deterministic procedural pixel art: the same program always writes the same files.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "asset_manifest.hpp"
#include "platform/asset_store.hpp"
#include "textures/block_tiles.hpp"
#include "textures/icon_render.hpp"
#include "textures/scenery_icons.hpp"
#include "world/block_table.hpp"

namespace fs = std::filesystem;
using namespace cw;
using namespace cw::textures;

namespace {

// stb_image_write gets the address of the pixel vector and a row stride of width * 4 bytes, so any
// padding in Rgba would shear and recolour the files.
static_assert(sizeof(Rgba) == 4, "pixels are written as packed RGBA bytes");

// MakeLava builds its noise on cells of 8 px, so a side that is a multiple of 8 keeps the texture
// tiling; 32 gives 4 cells.
constexpr int LAVA_SIZE = 32;

// Reports a failure itself and returns false, so main can chain calls with && and needs no message
// of its own.
bool writePng(const fs::path& file, const Image& img) {
  if (!stbi_write_png(file.string().c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4)) {
    std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws Cubeworth's block atlas (4 x 4 tiles of 16 px), lava texture, block icons and scenery icons."};
  std::string outDir;
  std::string assetDir = DefaultAssetDirectory().string();
  app.add_option("--out", outDir, "textures folder to write, normally assets/textures")->required();
  app.add_option("--assets", assetDir, "assets folder whose block table and shapes the icons show")
      ->check(CLI::ExistingDirectory);
  CLI11_PARSE(app, argc, argv);

  AssetStore assets(assetDir);
  auto blocks = LoadBlockTypes(assets);
  if (!blocks) {
    std::fprintf(stderr, "%s\n", blocks.error().c_str());
    return 1;
  }

  const fs::path out(outDir);
  const fs::path icons = out / "icons";
  const fs::path sceneryIcons = icons / "scenery";
  std::error_code ec;
  // Making the deepest folder also makes the output and icons folders above it. Folders that
  // already exist are no error, so the tool can run again over its own output.
  fs::create_directories(sceneryIcons, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", sceneryIcons.string().c_str(), ec.message().c_str());
    return 1;
  }

  const Image atlas = MakeAtlas();
  const Image lava = MakeLava(LAVA_SIZE);
  // The && chain stops at the first failure, so this manifest is written only after both of its
  // pictures.
  bool ok = writePng(out / "atlas.png", atlas) && writePng(out / "lava.png", lava) &&
            tools::WriteManifest(out, {"atlas.png", "lava.png"});

  std::vector<std::string> iconFiles;
  std::set<std::string> seen;
  for (const auto& block : blocks.value()) {
    if (block.icon.empty()) continue;
    // Just the last part of the icon's path names the file: "a/stone" becomes "stone.png".
    std::string file = fs::path(block.icon).filename().string() + ".png";
    // Two kinds with one file name would overwrite each other's picture, so the second one ends
    // the run. Comparing the final name also catches icons that differ only in their folder.
    if (!seen.insert(file).second) {
      std::fprintf(stderr, "two block kinds share the icon %s\n", file.c_str());
      return 1;
    }
    // After a failure the && skips drawing and writing, while the loop still goes on to look for
    // shared names.
    ok = ok && writePng(icons / file, RenderBlockIcon(block, atlas, lava));
    iconFiles.push_back(file);
  }
  ok = ok && tools::WriteManifest(icons, iconFiles);

  std::vector<std::string> sceneryFiles;
  for (const auto& picture : SceneryPictures()) {
    std::string file = picture.file + ".png";
    ok = ok && writePng(sceneryIcons / file, RenderSceneryIcon(picture));
    sceneryFiles.push_back(file);
  }
  ok = ok && tools::WriteManifest(sceneryIcons, sceneryFiles);
  // The summary is printed, and 0 returned, only when every picture and all three manifests were
  // written.
  if (!ok) return 1;

  std::printf("wrote atlas.png (%dx%d), lava.png (%dx%d), %zu block icons and %zu scenery icons to %s\n",
              atlas.width, atlas.height, lava.width, lava.height, iconFiles.size(), sceneryFiles.size(),
              out.string().c_str());
  return 0;
}
