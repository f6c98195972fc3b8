#pragma once
// The outcome of loading authored data: the value, or a message saying what is wrong.
#include <string>
#include <utility>

namespace cw {

template <class T>
struct LoadResult {
  T value{};
  std::string error;  // empty when the value is usable

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }

  static LoadResult Fail(std::string message) {
    LoadResult r;
    r.error = std::move(message);
    return r;
  }
};

}  // namespace cw
