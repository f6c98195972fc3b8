#include "platform/preference_store.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/file_system.hpp"
#include "platform/log.hpp"

namespace cw {
using nlohmann::json;

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

PreferenceStore::~PreferenceStore() {
  if (dirty_) Save();
}

void PreferenceStore::load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  json doc = json::value_t::discarded;
  // Anything but a plain file (a folder in its place) counts as damaged; reading it would throw.
  if (std::filesystem::is_regular_file(file_, ec)) {
    std::ifstream in(file_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    doc = json::parse(text, nullptr, false);
    if (!in.good() && !in.eof()) doc = json::value_t::discarded;
  }
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Write("Preference file " + file_.string() + " is damaged; starting with empty preferences");
    return;
  }
  for (const auto& [key, entry] : doc.items()) {
    // Each entry is {"int": n}, {"float": x} or {"string": s}; anything else is skipped.
    if (!entry.is_object() || entry.size() != 1) continue;
    // Bound to a named iterator: a reference into a temporary items() proxy would dangle.
    const auto only = entry.begin();
    const std::string& type = only.key();
    const json& v = only.value();
    if (type == "int" && v.is_number_integer()) {
      values_[key] = v.get<int>();
    } else if (type == "float" && v.is_number()) {
      values_[key] = v.get<float>();
    } else if (type == "string" && v.is_string()) {
      values_[key] = v.get<std::string>();
    }
  }
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

template <class T>
T PreferenceStore::get(const std::string& key, T defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

void PreferenceStore::set(const std::string& key, Value value) {
  values_[key] = std::move(value);
  dirty_ = true;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const { return get(key, defaultValue); }

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const { return get(key, defaultValue); }

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  return get(key, defaultValue);
}

void PreferenceStore::SetInt(const std::string& key, int value) { set(key, value); }

void PreferenceStore::SetFloat(const std::string& key, float value) { set(key, value); }

void PreferenceStore::SetString(const std::string& key, const std::string& value) { set(key, value); }

bool PreferenceStore::Save() {
  json doc = json::object();
  for (const auto& [key, value] : values_) {
    if (auto* i = std::get_if<int>(&value)) {
      doc[key] = {{"int", *i}};
    } else if (auto* f = std::get_if<float>(&value)) {
      doc[key] = {{"float", *f}};
    } else {
      doc[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Invalid UTF-8 in a string value is replaced rather than aborting the write.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);
  if (!WriteFileAtomically(file_, text.data(), text.size())) {
    Log::Write("Could not write preference file " + file_.string());
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace cw
