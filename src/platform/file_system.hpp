#pragma once
// The writable per-user data directory and whole-file access inside it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cw {

using Bytes = std::vector<std::uint8_t>;

// $CUBEWORTH_DATA_DIR, else $XDG_DATA_HOME/Cubeworth, else ~/.local/share/Cubeworth.
std::filesystem::path DefaultDataDirectory();

class FileSystem {
 public:
  explicit FileSystem(std::filesystem::path dataDirectory);

  const std::filesystem::path& dataDirectory() const { return dataDirectory_; }

  bool CreateFolder(const std::filesystem::path& folder) const;
  bool Exists(const std::filesystem::path& file) const;
  // Names of the "*.txt" files of a folder, sorted by name; empty when the folder is missing.
  std::vector<std::string> ListTxt(const std::filesystem::path& folder) const;
  std::optional<Bytes> ReadAll(const std::filesystem::path& file) const;
  // Writes a temporary file beside the target, flushes it and renames it into place,
  // so a crash leaves either the old file or the new one, never half of one.
  bool WriteAll(const std::filesystem::path& file, const Bytes& bytes) const;
  bool WriteAll(const std::filesystem::path& file, const std::string& text) const;
  std::optional<std::uintmax_t> Length(const std::filesystem::path& file) const;
  // True when nothing is left at the path: removed now, or never there. False when it stays
  // (no permission, in use, a folder with something in it).
  bool Delete(const std::filesystem::path& file) const;
  // Removes the temporary files of interrupted writes (WriteAll's naming) in the folder whose
  // last change is at least minAge old; a younger one may still be another writer's. Returns
  // how many went.
  int RemoveStaleTemporaries(const std::filesystem::path& folder, std::filesystem::file_time_type::duration minAge) const;

 private:
  std::filesystem::path dataDirectory_;
};

// The whole file in blocks (a pipe or a file that grows while read still reads to its end);
// nothing when it cannot be opened or a read fails.
std::optional<Bytes> ReadWholeFile(const std::filesystem::path& file);

// The atomic write on its own, for code that holds a plain path.
bool WriteFileAtomically(const std::filesystem::path& file, const void* data, std::size_t size);

// A name the atomic write gives its temporary files: the target's name, ".tmp" and digits.
bool IsTemporaryFileName(const std::string& name);

}  // namespace cw
