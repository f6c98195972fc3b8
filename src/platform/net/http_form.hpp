#pragma once
// The form an HTTP POST carries: text fields and file parts, in the order they were added.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"

namespace cw {

// The file of a multipart part: its name as the server sees it, its content type and bytes.
struct FormFile {
  std::string fileName;
  std::string contentType;
  Bytes content;
};

struct FormPart {
  std::string name;
  // A text field's value (UTF-8); empty for a file part.
  std::string value;
  std::optional<FormFile> file;

  bool isFile() const { return file.has_value(); }
};

class HttpForm {
 public:
  HttpForm& AddField(std::string name, std::string value);
  // An empty content type is sent as "application/octet-stream".
  HttpForm& AddFile(std::string name, std::string fileName, std::string contentType, Bytes content);

  const std::vector<FormPart>& parts() const { return parts_; }
  bool empty() const { return parts_.empty(); }
  bool hasFiles() const;
  // The first text field or file part of that name; nullptr when there is none.
  const std::string* Value(std::string_view name) const;
  const FormFile* File(std::string_view name) const;

 private:
  std::vector<FormPart> parts_;
};

}  // namespace cw
