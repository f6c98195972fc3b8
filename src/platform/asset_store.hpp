#pragma once
// Read-only packaged assets under one root folder. Asset paths use '/' and name an asset
// without its file extension ("S-FgT4459/level_1"), as the game refers to them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.hpp"

namespace cw {

class AssetStore {
 public:
  explicit AssetStore(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  bool Exists(const std::string& assetPath) const;
  std::optional<Bytes> Read(const std::string& assetPath) const;
  std::optional<std::string> ReadText(const std::string& assetPath) const;
  // The asset names of a folder in the authored order of its "manifest.json"
  // (a JSON array of file names); empty when the folder has no manifest.
  std::vector<std::string> List(const std::string& folder) const;
  // The file behind an asset path, or nothing when there is none or the path leaves the root.
  std::optional<std::filesystem::path> Resolve(const std::string& assetPath) const;

 private:
  std::vector<std::string> manifestFiles(const std::string& folder) const;
  std::filesystem::path root_;
};

// The assets folder: $CUBEWORTH_ASSET_DIR, else the one next to the executable, else the source tree's.
std::filesystem::path DefaultAssetDirectory();

}  // namespace cw
