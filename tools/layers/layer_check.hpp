#pragma once
// The include check: every #include "folder/..." in a source tree must name a folder below the
// including file's own, in the order that the tree's layers.txt gives.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::layers {

// Folder name -> its line in layers.txt (0 at the bottom); peers share a line.
struct LayerOrder {
  std::map<std::string, int, std::less<>> rank;
};

// Lines with one or more folder names, bottom first; '#' starts a comment. Nothing (and the
// reason in error) when a folder is named twice or no folder at all.
std::optional<LayerOrder> ParseLayers(std::string_view text, std::string& error);

struct Violation {
  std::string file;  // relative to the tree
  int line = 0;      // 0 for a problem of the whole folder
  std::string message;
};

// Reads root/layers.txt and checks every file of every folder under root. A folder that
// layers.txt does not list is a violation too, so a new folder has to be placed first.
std::vector<Violation> CheckTree(const std::filesystem::path& root, std::string& error);

// The same for one file's text, as if it lay in folder.
std::vector<Violation> CheckSource(const LayerOrder& order, std::string_view folder, std::string_view file,
                                   std::string_view text);

}  // namespace cw::layers
