#pragma once
// A file of tuning values in assets/tuning/. Values are read into fields that hold their
// defaults: a missing key, a value of the wrong type or a missing or damaged file leaves the
// default (the file's trouble is logged once, when it is read).
#include <string>

#include <glm/vec3.hpp>

#include "platform/asset_store.hpp"
#include "platform/json/json_value.hpp"

namespace cw {

class TuningFile {
 public:
  TuningFile(const AssetStore& assets, const std::string& assetPath);

  // The file was found and read.
  bool loaded() const { return loaded_; }

  void Read(const char* key, float& field) const;
  // Whole numbers only: 2.5 for a count is damage, not a value.
  void Read(const char* key, int& field) const;
  void Read(const char* key, bool& field) const;
  void Read(const char* key, glm::vec3& field) const;
  void Read(const char* key, std::string& field) const;

 private:
  JsonValue doc_;
  bool loaded_ = false;
};

}  // namespace cw
