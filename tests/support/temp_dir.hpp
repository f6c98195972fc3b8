#pragma once
// A fresh, empty directory for one test; it and everything in it are removed at the end.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace cw::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cubeworth-test-XXXXXX").string();
    // mkdtemp picks a name nobody else has and creates it in one step.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace cw::test
