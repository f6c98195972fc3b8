#pragma once
// Structured logs: one JSON object a line, so log collectors can read the server's output.
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/json/json_builder.hpp"

namespace cw::server {

class JsonLog {
 public:
  using Fields = std::initializer_list<std::pair<const char*, JsonBuilder>>;

  explicit JsonLog(std::FILE* out = stderr) : out_(out) {}
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  void Info(std::string_view event, Fields fields = {}) { write("info", event, fields); }
  void Warn(std::string_view event, Fields fields = {}) { write("warning", event, fields); }
  void Error(std::string_view event, Fields fields = {}) { write("error", event, fields); }

 private:
  void write(const char* level, std::string_view event, Fields fields);

  std::FILE* out_;
  bool quiet_ = false;
  std::mutex mutex_;
};

}  // namespace cw::server
