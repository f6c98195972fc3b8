#pragma once
// Little-endian reading and writing of the primitive encodings a level stream uses.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/file_system.hpp"

namespace cw {

// Reads from a borrowed buffer; every read checks the remaining length and returns
// nothing instead of reading past the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }

  std::optional<std::uint8_t> u8();
  std::optional<std::int32_t> i32();
  // A view into the buffer, valid while the buffer lives.
  std::optional<std::span<const std::uint8_t>> bytes(std::size_t count);
  bool skip(std::size_t count);
  // The byte length as a 7-bit-encoded unsigned integer (at most five bytes, below 2^31).
  std::optional<std::uint32_t> varLength();

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

class ByteWriter {
 public:
  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  void u8(std::uint8_t v) { out_.push_back(v); }
  void i32(std::int32_t v);
  void f32(float v);
  void bytes(const std::uint8_t* data, std::size_t count) { out_.insert(out_.end(), data, data + count); }
  void string(std::string_view text);

  Bytes take() { return std::move(out_); }

 private:
  Bytes out_;
};

}  // namespace cw
