#pragma once
// Key-value store for the player's settings and progress, kept as one JSON file.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace cw {

class PreferenceStore {
 public:
  // Reads the file at once; a missing file is an empty store, a damaged one is logged
  // and treated as empty, and is left on disk untouched until the next Save.
  explicit PreferenceStore(std::filesystem::path file);
  // An orderly exit writes whatever was set since the last Save.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool HasKey(const std::string& key) const;
  // A key holds one type; reading it as another type gives the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  // Writes the store to disk atomically; returns false when the write failed.
  bool Save();

  const std::filesystem::path& file() const { return file_; }
  bool dirty() const { return dirty_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void load();
  // The value of a key holding a T, else the default.
  template <class T>
  T get(const std::string& key, T defaultValue) const;
  void set(const std::string& key, Value value);

  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace cw
