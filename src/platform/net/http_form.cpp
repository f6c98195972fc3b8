/*
 * Collects the parts of a form in one vector and looks them up by a linear search. Text fields and
 * file parts are told apart by whether the optional file is set, so both kinds may share a name
 * without hiding each other.
 */
#include "platform/net/http_form.hpp"

#include <algorithm>
#include <utility>

namespace cw {

HttpForm& HttpForm::AddField(std::string name, std::string value) {
  parts_.push_back(FormPart{std::move(name), std::move(value), std::nullopt});
  return *this;
}

HttpForm& HttpForm::AddFile(std::string name, std::string fileName, std::string contentType, Bytes content) {
  if (contentType.empty()) contentType = "application/octet-stream";
  parts_.push_back(FormPart{
      std::move(name), {}, FormFile{std::move(fileName), std::move(contentType), std::move(content)}});
  return *this;
}

bool HttpForm::hasFiles() const {
  return std::any_of(parts_.begin(), parts_.end(), [](const FormPart& p) { return p.isFile(); });
}

const std::string* HttpForm::Value(std::string_view name) const {
  for (const FormPart& p : parts_) {
    // The returned pointer leads into parts_, so adding another part can leave it dangling.
    if (!p.isFile() && p.name == name) return &p.value;
  }
  return nullptr;
}

const FormFile* HttpForm::File(std::string_view name) const {
  for (const FormPart& p : parts_) {
    if (p.isFile() && p.name == name) return &*p.file;
  }
  return nullptr;
}

}  // namespace cw
