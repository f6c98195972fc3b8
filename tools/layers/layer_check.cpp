/*
 * Turns layers.txt into a rank for each folder and reports quoted includes that lead to a folder
 * of equal or higher rank. CheckTree drives it: it parses the order first and gives up if that
 * fails, then passes the text of every file in a listed folder to CheckSource.
 */
#include "layers/layer_check.hpp"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace cw::layers {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives empty text, so a missing layers.txt ends up as the "names no
// folder" error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

std::optional<LayerOrder> ParseLayers(std::string_view text, std::string& error) {
  LayerOrder order;
  std::istringstream lines{std::string(text)};
  std::string line;
  int rank = 0;
  while (std::getline(lines, line)) {
    // Without a '#', find gives npos and the whole line is kept.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string folder;
    bool any = false;
    while (words >> folder) {
      if (!order.rank.emplace(folder, rank).second) {
        error = "layers.txt names " + folder + " twice";
        return std::nullopt;
      }
      any = true;
    }
    // Only lines that name a folder count, so blank and comment lines leave no gap: "base", "#
    // note", "world game" gives base 0, and world and game 1.
    if (any) ++rank;
  }
  if (order.rank.empty()) {
    error = "layers.txt names no folder";
    return std::nullopt;
  }
  return order;
}

std::vector<Violation> CheckSource(const LayerOrder& order, std::string_view folder, std::string_view file,
                                   std::string_view text) {
  // Captures the first path segment, "world" from "world/world.hpp". Includes in angle brackets or
  // without a folder do not match.
  static const std::regex include(R"(^\s*#\s*include\s*"([^/"]+)/)");
  std::vector<Violation> found;
  const auto own = order.rank.find(folder);
  if (own == order.rank.end()) return found;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string target = match[1];
    if (target == folder) continue;
    const auto other = order.rank.find(target);
    // Folders that the order does not know are let through, as are lower ones; what remains is a
    // peer or above.
    if (other == order.rank.end() || other->second < own->second) continue;
    const char* how = other->second == own->second ? " is a peer of " : " is above ";
    found.push_back({std::string(file), number,
                     std::string(folder) + " must not include " + target + ": " + target + how + std::string(folder) +
                         " in layers.txt"});
  }
  return found;
}

std::vector<Violation> CheckTree(const fs::path& root, std::string& error) {
  std::vector<Violation> found;
  auto order = ParseLayers(ReadText(root / "layers.txt"), error);
  if (!order) return found;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(root)) {
    // Files lying directly in the root belong to no folder and are not checked.
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& dir : folders) {
    const std::string folder = dir.filename().string();
    if (!order->rank.contains(folder)) {
      found.push_back({folder, 0, folder + " is not in layers.txt: give it its place in the order"});
      // One report for the folder is enough: without a rank its files have nothing to be compared
      // with.
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      auto more = CheckSource(*order, folder, fs::relative(file, root).generic_string(), ReadText(file));
      found.insert(found.end(), more.begin(), more.end());
    }
  }
  return found;
}

}  // namespace cw::layers
