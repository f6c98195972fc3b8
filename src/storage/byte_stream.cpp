/*
 * Decodes and encodes little-endian integers, length-prefixed text and raw byte runs at a moving
 * position. ByteReader checks the remaining length before it moves, so a fixed-size read that
 * fails leaves the position where it was, while ByteWriter appends to a growing buffer.
 */
#include "storage/byte_stream.hpp"

#include <bit>

namespace cw {

std::optional<std::uint8_t> ByteReader::u8() {
  if (remaining() < 1) return std::nullopt;
  return data_[pos_++];
}

std::optional<std::int32_t> ByteReader::i32() {
  if (remaining() < 4) return std::nullopt;
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more never shifts
  // into a sign bit.
  std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
                    static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 |
                    static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
  pos_ += 4;
  return static_cast<std::int32_t>(v);
}

std::optional<std::span<const std::uint8_t>> ByteReader::bytes(std::size_t count) {
  if (remaining() < count) return std::nullopt;
  auto view = data_.subspan(pos_, count);
  pos_ += count;
  return view;
}

bool ByteReader::skip(std::size_t count) {
  if (remaining() < count) return false;
  pos_ += count;
  return true;
}

std::optional<std::uint32_t> ByteReader::varLength() {
  std::uint32_t value = 0;
  for (int i = 0; i < 5; ++i) {
    auto b = u8();
    if (!b) return std::nullopt;
    // The fifth byte may carry only the top bits of a 31-bit length.
    if (i == 4 && (*b & 0xF8) != 0) return std::nullopt;
    // Low groups come first: AC 02 gives 0x2C + (2 << 7) = 300.
    value |= static_cast<std::uint32_t>(*b & 0x7F) << (7 * i);
    if ((*b & 0x80) == 0) return value;
  }
  return std::nullopt;
}

void ByteWriter::i32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  const std::uint8_t le[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                              static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  bytes(le, 4);
}

void ByteWriter::f32(float v) { i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }

void ByteWriter::string(std::string_view text) {
  auto length = static_cast<std::uint32_t>(text.size());
  // The do-while writes one zero byte for empty text; a length of 300 goes out as AC 02.
  do {
    std::uint8_t b = length & 0x7F;
    length >>= 7;
    u8(length ? static_cast<std::uint8_t>(b | 0x80) : b);
  } while (length);
  bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace cw
