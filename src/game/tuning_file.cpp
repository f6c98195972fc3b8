#include "game/tuning_file.hpp"

#include <limits>

#include "platform/log.hpp"
#include "world/asset_json.hpp"

namespace cw {

TuningFile::TuningFile(const AssetStore& assets, const std::string& assetPath) {
  auto text = assets.ReadText(assetPath);
  auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object()) {
    Log::Write(assetPath + " is missing or damaged; using built-in values");
    return;
  }
  doc_ = std::move(doc);
  loaded_ = true;
}

void TuningFile::Read(const char* key, float& field) const {
  if (doc_.contains(key) && doc_[key].is_number()) field = doc_[key].get<float>();
}

void TuningFile::Read(const char* key, int& field) const {
  if (!doc_.contains(key) || !doc_[key].is_number_integer()) return;
  const auto value = doc_[key].get<long long>();
  if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) field = static_cast<int>(value);
}

void TuningFile::Read(const char* key, bool& field) const {
  if (doc_.contains(key) && doc_[key].is_boolean()) field = doc_[key].get<bool>();
}

void TuningFile::Read(const char* key, glm::vec3& field) const {
  glm::vec3 value = field;
  if (ReadOptionalVec3(doc_, key, value)) field = value;
}

}  // namespace cw
