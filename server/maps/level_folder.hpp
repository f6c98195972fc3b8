#pragma once
// The accepted level files, under names the server makes up: nothing a client sends ever
// becomes part of a path. Recently served files stay in memory, within a byte budget.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/result.hpp"

namespace cw::maps {

class LevelFolder {
 public:
  LevelFolder(std::filesystem::path folder, std::size_t cacheBytes);

  // Creates the folder; removes temporary files that an interrupted write left behind.
  Result<bool> Open();
  // Writes the bytes under a new random key (temporary file, then rename) and returns the key.
  Result<std::string> Store(const std::string& bytes, const std::string& extension = ".txt");
  // Writes bytes under a key already chosen, for files that belong to a stored one.
  Result<bool> StoreAs(const std::string& key, const std::string& bytes, const std::string& extension);
  Result<std::shared_ptr<const std::string>> Read(const std::string& key, const std::string& extension = ".txt");
  void Remove(const std::string& key, const std::string& extension = ".txt");

  static bool IsKey(const std::string& key);

 private:
  std::filesystem::path pathOf(const std::string& key, const std::string& extension) const;

  std::filesystem::path folder_;
  std::size_t cacheBytes_;
  std::size_t cachedBytes_ = 0;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> cache_;
};

}  // namespace cw::maps
