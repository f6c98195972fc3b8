/*
 * Keeps level files on disk under random 32-digit hex keys, with a memory cache in front of them.
 * A write goes to a temporary name and is then renamed, so readers find either no file or a whole
 * one; Open() clears temporary files left from earlier runs. Reads try the cache first and fill it
 * from disk. The mutex guards only the cache map and its byte count, which must change together,
 * and is never held during disk work.
 */
#include "level_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace cw::maps {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kKeyLength = 32;
constexpr const char* kTempSuffix = ".partial";

// Turns 16 random bytes into 32 lower-case hex digits, the form IsKey() accepts.
std::string randomKey() {
  // /dev/urandom: keys must not be guessable from earlier ones.
  unsigned char raw[kKeyLength / 2];
  std::size_t got = 0;
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // read() may return fewer bytes than asked for, so the loop goes on from where the last one
    // stopped.
    while (got < sizeof raw) {
      const ssize_t n = ::read(fd, raw + got, sizeof raw - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  // After a failed open or a short read, all 16 bytes are filled again, not just the missing ones.
  if (got < sizeof raw) {
    std::random_device device;
    for (auto& b : raw) b = static_cast<unsigned char>(device());
  }
  static const char* const hex = "0123456789abcdef";
  std::string key;
  for (unsigned char b : raw) {
    // High half first: byte 0xA7 becomes "a7".
    key += hex[b >> 4];
    key += hex[b & 15];
  }
  return key;
}

Result<bool> writeWhole(const fs::path& target, const std::string& bytes) {
  const fs::path temp = target.string() + kTempSuffix;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the check brings out errors still held back by buffering, such as a full
    // disk. A failed open ends in the same branch.
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return Error{"cannot write " + temp.string()};
    }
  }
  std::error_code ec;
  // The temporary file sits in the target's own folder, so the rename stays within one file system
  // and replaces the target in one step.
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return Error{"cannot move " + temp.string() + " into place"};
  }
  return true;
}

}  // namespace

LevelFolder::LevelFolder(fs::path folder, std::size_t cacheBytes) : folder_(std::move(folder)), cacheBytes_(cacheBytes) {}

bool LevelFolder::IsKey(const std::string& key) {
  if (key.size() != kKeyLength) return false;
  for (char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

fs::path LevelFolder::pathOf(const std::string& key, const std::string& extension) const {
  return folder_ / (key + extension);
}

Result<bool> LevelFolder::Open() {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return Error{"cannot create " + folder_.string() + ": " + ec.message()};
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    // The length test keeps the subtraction from wrapping. A leftover of 32 key digits, ".txt" and
    // ".partial" has 44 characters, and the last 8 are compared.
    if (name.size() > std::string(kTempSuffix).size() &&
        name.compare(name.size() - std::string(kTempSuffix).size(), std::string::npos, kTempSuffix) == 0) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
  if (ec) return Error{"cannot read " + folder_.string() + ": " + ec.message()};
  return true;
}

Result<std::string> LevelFolder::Store(const std::string& bytes, const std::string& extension) {
  const std::string key = randomKey();
  auto written = StoreAs(key, bytes, extension);
  if (!written) return Error{written.error()};
  return key;
}

Result<bool> LevelFolder::StoreAs(const std::string& key, const std::string& bytes, const std::string& extension) {
  if (!IsKey(key)) return Error{"not a file key"};
  return writeWhole(pathOf(key, extension), bytes);
}

Result<std::shared_ptr<const std::string>> LevelFolder::Read(const std::string& key, const std::string& extension) {
  if (!IsKey(key)) return Error{"not a file key"};
  const std::string cacheKey = key + extension;
  {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(cacheKey); it != cache_.end()) return it->second;
  }
  std::ifstream in(pathOf(key, extension), std::ios::binary);
  if (!in) return Error{"no file " + cacheKey};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto data = std::make_shared<const std::string>(bytes.str());
  std::lock_guard lock(mutex_);
  // A file larger than the whole budget is returned but not cached. With a budget of 100 and 90
  // bytes held, a 30-byte file evicts entries until at most 70 remain.
  if (data->size() <= cacheBytes_) {
    // Any entry will do to make room: files are small next to the budget.
    while (cachedBytes_ + data->size() > cacheBytes_ && !cache_.empty()) {
      cachedBytes_ -= cache_.begin()->second->size();
      cache_.erase(cache_.begin());
    }
    // Two threads may have read the same file at once; only the insertion that succeeds is
    // counted.
    if (cache_.emplace(cacheKey, data).second) cachedBytes_ += data->size();
  }
  return data;
}

void LevelFolder::Remove(const std::string& key, const std::string& extension) {
  if (!IsKey(key)) return;
  {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(key + extension); it != cache_.end()) {
      cachedBytes_ -= it->second->size();
      cache_.erase(it);
    }
  }
  std::error_code ignored;
  fs::remove(pathOf(key, extension), ignored);
}

}  // namespace cw::maps
