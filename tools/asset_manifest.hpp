#pragma once
// The asset store finds the assets of a folder through the folder's "manifest.json", a JSON
// array of file names in the order given.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cw::tools {

inline bool WriteManifest(const std::filesystem::path& folder, const std::vector<std::string>& files) {
  std::ofstream out(folder / "manifest.json", std::ios::binary | std::ios::trunc);
  out << "[";
  for (std::size_t i = 0; i < files.size(); ++i) out << (i ? ", " : "") << "\"" << files[i] << "\"";
  out << "]\n";
  return static_cast<bool>(out);
}

}  // namespace cw::tools
