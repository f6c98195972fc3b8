#pragma once
// A throw-away asset folder for loader tests: files are written with their folder's manifest,
// the way the packaged assets are laid out.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/asset_store.hpp"

namespace cw::fixtures {

class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cw_assets_XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  // relPath with its extension, e.g. "blocks/blocks.json".
  void write(const std::string& relPath, const std::string& text) {
    std::filesystem::path rel(relPath);
    std::filesystem::create_directories(root_ / rel.parent_path());
    std::ofstream(root_ / rel, std::ios::binary | std::ios::trunc) << text;
    auto& files = manifests_[rel.parent_path().generic_string()];
    if (std::find(files.begin(), files.end(), rel.filename().string()) == files.end()) {
      files.push_back(rel.filename().string());
    }
    std::ofstream manifest(root_ / rel.parent_path() / "manifest.json", std::ios::trunc);
    manifest << "[";
    for (std::size_t i = 0; i < files.size(); ++i) manifest << (i ? "," : "") << "\"" << files[i] << "\"";
    manifest << "]";
  }

  AssetStore store() const { return AssetStore(root_); }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::vector<std::string>> manifests_;
};

}  // namespace cw::fixtures
