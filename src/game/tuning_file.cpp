/*
 * Loads one JSON asset and copies its values by key into the caller's fields.
 */
#include "game/tuning_file.hpp"

#include "platform/log.hpp"

namespace cw {

TuningFile::TuningFile(const AssetStore& assets, const std::string& assetPath) {
  auto doc = ReadJsonAsset(assets, assetPath);
  if (!doc || !doc->isObject()) {
    Log::Write(assetPath + " is missing or damaged; using built-in values");
    // doc_ stays empty here, so each later Read finds no value and keeps the field's own.
    return;
  }
  doc_ = std::move(*doc);
  loaded_ = true;
}

// The field is its own fallback, so the caller must give it a default before the call.
void TuningFile::Read(const char* key, float& field) const { field = doc_[key].as<float>().valueOr(field); }

void TuningFile::Read(const char* key, int& field) const { field = doc_[key].as<int>().valueOr(field); }

void TuningFile::Read(const char* key, bool& field) const { field = doc_[key].as<bool>().valueOr(field); }

void TuningFile::Read(const char* key, glm::vec3& field) const { field = doc_[key].as<glm::vec3>().valueOr(field); }

void TuningFile::Read(const char* key, std::string& field) const {
  field = doc_[key].as<std::string>().valueOr(field);
}

}  // namespace cw
