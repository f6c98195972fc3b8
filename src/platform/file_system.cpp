/*
 * Finds the data directory and reads, lists, replaces and removes files, reporting failure through
 * return values. Both WriteAll forms go through WriteFileAtomically, which fills a temporary file
 * beside the target and renames it over the target. IsTemporaryFileName recognises the names that
 * step produces, and RemoveStaleTemporaries uses it to clear leftovers. The naming and the
 * recognition must therefore change together.
 */
#include "platform/file_system.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string_view>

namespace cw {
namespace fs = std::filesystem;

namespace {
constexpr const char* kTemporarySuffix = ".tmp";
}  // namespace

fs::path DefaultDataDirectory() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* dir = std::getenv("CUBEWORTH_DATA_DIR"); dir && *dir) return fs::path(dir);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "Cubeworth";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "Cubeworth";
  }
  return fs::current_path() / "Cubeworth";
}

FileSystem::FileSystem(fs::path dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

bool FileSystem::CreateFolder(const fs::path& folder) const {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The result comes from this check because create_directories also returns false when the folder
  // already existed.
  return fs::is_directory(folder, ec);
}

bool FileSystem::Exists(const fs::path& file) const {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

std::vector<std::string> FileSystem::ListTxt(const fs::path& folder) const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened ends the loop at once, and an error midway ends it with the
  // names found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".txt") {
      names.push_back(it->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<Bytes> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes;
  std::error_code ec;
  // The size is only a hint. The block is one byte larger, so a 1000-byte file is asked for 1001
  // bytes and meets its end in the first read.
  const std::uintmax_t hint = fs::file_size(file, ec);
  // Read in blocks rather than byte by byte: level files are read whole at every level start.
  std::size_t block = ec ? std::size_t{64} << 10 : static_cast<std::size_t>(std::min<std::uintmax_t>(hint, 64u << 20)) + 1;
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + block);
    in.read(reinterpret_cast<char*>(bytes.data() + used), static_cast<std::streamsize>(block));
    bytes.resize(used + static_cast<std::size_t>(in.gcount()));
    // Reaching the end also sets the fail state, so only bad() marks a real read error.
    if (in.bad()) return std::nullopt;
    if (in.eof()) break;
    // A file reporting size 0 starts with a one-byte block; if it does hold data, the following
    // reads take at least 64 KiB.
    block = std::max<std::size_t>(block, 64u << 10);
  }
  return bytes;
}

std::optional<Bytes> FileSystem::ReadAll(const fs::path& file) const { return ReadWholeFile(file); }

bool FileSystem::WriteAll(const fs::path& file, const Bytes& bytes) const {
  return WriteFileAtomically(file, bytes.data(), bytes.size());
}

bool FileSystem::WriteAll(const fs::path& file, const std::string& text) const {
  return WriteFileAtomically(file, text.data(), text.size());
}

std::optional<std::uintmax_t> FileSystem::Length(const fs::path& file) const {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return size;
}

bool FileSystem::Delete(const fs::path& file) const {
  std::error_code ec;
  // False without an error means there was nothing to remove.
  return fs::remove(file, ec) || !ec;
}

int FileSystem::RemoveStaleTemporaries(const fs::path& folder, fs::file_time_type::duration minAge) const {
  int removed = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, so trouble with one entry skips that entry and does not end the walk.
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || !IsTemporaryFileName(it->path().filename().string())) continue;
    const auto changed = it->last_write_time(entryError);
    if (entryError || now - changed < minAge) continue;
    if (fs::remove(it->path(), entryError)) ++removed;
  }
  return removed;
}

// "save.txt.tmp123" passes. "save.txt.tmp" has no digits, "save.txt.tmp12x" has a letter, and
// ".tmp123" has no target name before the mark, so these fail.
bool IsTemporaryFileName(const std::string& name) {
  const auto mark = name.rfind(kTemporarySuffix);
  if (mark == std::string::npos || mark == 0) return false;
  const auto digits = name.substr(mark + std::string_view(kTemporarySuffix).size());
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool WriteFileAtomically(const fs::path& file, const void* data, std::size_t size) {
  std::random_device rd;
  fs::path temp = file;
  // The random number keeps writers of the same target from normally sharing a temporary file.
  // Staying in the target's folder keeps the rename within one file system.
  temp += kTemporarySuffix + std::to_string(rd());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const auto* p = static_cast<const char*>(data);
  std::size_t left = size;
  bool ok = true;
  // write may take less than asked: if 4096 of 10000 bytes go, 5904 remain for the next round.
  // Size 0 skips the loop and yields an empty file.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace cw
