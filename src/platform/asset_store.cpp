/*
 * Maps asset paths without extensions to files under one root and reads them. Exists, Read and
 * ReadText all go through Resolve, which tries the path as an exact file name first and then
 * searches the folder's manifest. Only the root is kept between calls, so a manifest is read again
 * each time it is needed.
 */
#include "platform/asset_store.hpp"

#include <cstdlib>
#include <fstream>

#include "platform/json/json_value.hpp"
#include "platform/log.hpp"

namespace cw {
namespace fs = std::filesystem;

namespace {

// Asset paths come from data files and level choices: keep them inside the root.
bool isSafeRelative(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  // Compares whole path parts, so "a/../b" is refused while a name like "a..b" passes.
  for (const auto& part : fs::path(path)) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

}  // namespace

AssetStore::AssetStore(fs::path root) : root_(std::move(root)) {}

std::vector<std::string> AssetStore::manifestFiles(const std::string& folder) const {
  // An empty folder stands for the root itself, which isSafeRelative would refuse.
  if (!folder.empty() && !isSafeRelative(folder)) return {};
  const fs::path file = root_ / folder / "manifest.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  const auto doc = ReadJsonFile(file);
  if (!doc || !doc->isArray()) {
    Log::Write("Asset manifest of " + folder + " is damaged");
    return {};
  }
  std::vector<std::string> files;
  for (const JsonValue& e : doc->elements()) {
    if (auto name = e.as<std::string>()) files.push_back(std::move(*name));
  }
  return files;
}

std::optional<fs::path> AssetStore::Resolve(const std::string& assetPath) const {
  if (!isSafeRelative(assetPath)) return std::nullopt;
  fs::path exact = root_ / assetPath;
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::path rel(assetPath);
  std::string folder = rel.parent_path().generic_string();
  std::string stem = rel.filename().string();
  for (const auto& file : manifestFiles(folder)) {
    // Manifest entries are data too, so they pass the same check as the request. Only the last
    // extension is dropped: "level_1.json" answers to "level_1".
    if (fs::path(file).stem().string() == stem && isSafeRelative(file)) {
      fs::path candidate = root_ / folder / file;
      // A listed file that is absent does not end the search; a later entry with the same stem can
      // still match.
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

bool AssetStore::Exists(const std::string& assetPath) const { return Resolve(assetPath).has_value(); }

std::optional<Bytes> AssetStore::Read(const std::string& assetPath) const {
  auto file = Resolve(assetPath);
  if (!file) return std::nullopt;
  return ReadWholeFile(*file);
}

std::optional<std::string> AssetStore::ReadText(const std::string& assetPath) const {
  auto bytes = Read(assetPath);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::vector<std::string> AssetStore::List(const std::string& folder) const {
  std::vector<std::string> names;
  // Names come straight from the manifest, so one may be listed although Resolve finds no file for
  // it.
  for (const auto& file : manifestFiles(folder)) names.push_back(fs::path(file).stem().string());
  return names;
}

fs::path DefaultAssetDirectory() {
  if (const char* dir = std::getenv("CUBEWORTH_ASSET_DIR"); dir && *dir) return fs::path(dir);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs from the executable's folder and stops short of the file system root:
    // /opt/game/bin/run tries /opt/game/bin/assets, /opt/game/assets, then /opt/assets.
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      if (fs::is_directory(p / "assets", ec)) return p / "assets";
    }
  }
  return fs::path(CUBEWORTH_ASSET_DIR);
}

}  // namespace cw
