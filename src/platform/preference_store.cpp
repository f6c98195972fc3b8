/*
 * Holds typed preferences in a map that is filled from a JSON file on construction and written
 * back by Save. Setters change only memory and mark the store dirty; the destructor saves if that
 * mark is still set. Each value is stored under its type's name, so an int and a float with equal
 * values stay distinct after a reload.
 */
#include "platform/preference_store.hpp"

#include "platform/file_system.hpp"
#include "platform/json/json_builder.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"

namespace cw {

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

PreferenceStore::~PreferenceStore() {
  if (dirty_) Save();
}

void PreferenceStore::load() {
  std::error_code ec;
  // The error code keeps exists() from throwing; a path that cannot be examined counts as missing.
  if (!std::filesystem::exists(file_, ec)) return;
  // Anything but a plain file (a folder in its place) counts as damaged, like broken text.
  const auto doc = ReadJsonFile(file_);
  if (!doc || !doc->isObject()) {
    Log::Write("Preference file " + file_.string() + " is damaged; starting with empty preferences");
    return;
  }
  for (const auto& [key, entry] : doc->members()) {
    // Each entry is {"int": n}, {"float": x} or {"string": s}; anything else is skipped.
    const auto typed = entry.members();
    if (typed.size() != 1) continue;
    const auto& [type, v] = typed.front();
    if (type == "int") {
      // Writes to the map directly instead of through set(), so loading leaves the store clean. A
      // value that does not convert leaves its key absent.
      if (auto i = v.as<int>()) values_[key] = *i;
    } else if (type == "float") {
      if (auto f = v.as<float>()) values_[key] = *f;
    } else if (type == "string") {
      if (auto s = v.as<std::string>()) values_[key] = std::move(*s);
    }
  }
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

template <class T>
T PreferenceStore::get(const std::string& key, T defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if yields null on a type mismatch, where std::get would throw.
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

// Replaces the type along with the value: SetFloat on an int key makes GetInt return its default
// from then on.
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
  JsonBuilder doc = JsonBuilder::Object();
  for (const auto& [key, value] : values_) {
    if (auto* i = std::get_if<int>(&value)) {
      doc.set(key, JsonBuilder::Object().set("int", *i));
    } else if (auto* f = std::get_if<float>(&value)) {
      doc.set(key, JsonBuilder::Object().set("float", *f));
    } else {
      // String is the only alternative left, so this get cannot mismatch.
      doc.set(key, JsonBuilder::Object().set("string", std::get<std::string>(value)));
    }
  }
  std::error_code ec;
  // An error here is ignored because a folder that is really missing makes the write below fail.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Invalid UTF-8 in a string value is replaced rather than aborting the write.
  std::string text = doc.dump(2);
  if (!WriteFileAtomically(file_, text.data(), text.size())) {
    Log::Write("Could not write preference file " + file_.string());
    return false;
  }
  // Cleared only after a successful write, so a failed Save is tried again by the destructor.
  dirty_ = false;
  return true;
}

}  // namespace cw
