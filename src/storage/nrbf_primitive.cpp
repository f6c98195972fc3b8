/*
 * Decodes single raw values and knows how many bytes each type takes. ReadPrimitive checks the
 * type code, sends Char and Decimal down their own variable-length paths, and builds the other
 * values from little-endian bytes before storing them as a 64-bit integer or a real. It sets no
 * more than the value itself; the caller fills in the slot's kind and type.
 */
#include "storage/nrbf_primitive.hpp"

#include <bit>
#include <limits>

namespace cw::nrbf {

// Code 4 is left out because PrimitiveType has no such member; 17 and 18 are Null and String.
bool IsPrimitiveType(std::uint8_t type) { return type >= 1 && type <= 16 && type != 4; }

std::size_t PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
      return 0;
    default:
      return 8;
  }
}

namespace {

std::optional<std::string> readChar(ByteReader& in, Value& v) {
  auto lead = in.u8();
  if (!lead) return "stream ends inside a character";
  const std::uint8_t b = *lead;
  // The lead byte's top bits give the number of bytes that follow, and the mask below keeps its
  // payload bits. C3 A9 has one extra byte: 3 << 6 | 0x29 = 233.
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return "invalid UTF-8 character";
  std::int64_t code = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    auto next = in.u8();
    if (!next) return "stream ends inside a character";
    if ((*next & 0xC0) != 0x80) return "invalid UTF-8 character";
    code = code << 6 | (*next & 0x3F);
  }
  v.integer = code;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadPrimitive(ByteReader& in, PrimitiveType type, Value& v) {
  if (!IsPrimitiveType(static_cast<std::uint8_t>(type))) {
    return "invalid primitive type " + std::to_string(static_cast<int>(type));
  }
  if (type == PrimitiveType::Char) return readChar(in, v);
  if (type == PrimitiveType::Decimal) {
    // A decimal travels as its text; no level member holds one, so it is only skipped.
    auto length = in.varLength();
    if (!length || *length > Limits::MaxStringBytes || !in.skip(*length)) return "bad decimal value";
    return std::nullopt;
  }
  auto raw = in.bytes(PrimitiveSize(type));
  if (!raw) return "stream ends inside a primitive value";
  std::uint64_t bits = 0;
  // Goes from the last byte to the first, so FE FF becomes 0xFFFE, which the Int16 case turns into
  // -2.
  for (std::size_t k = raw->size(); k-- > 0;) bits = bits << 8 | (*raw)[k];
  switch (type) {
    case PrimitiveType::Boolean:
      v.integer = bits != 0;
      break;
    case PrimitiveType::SByte:
      v.integer = static_cast<std::int8_t>(bits);
      break;
    case PrimitiveType::Int16:
      v.integer = static_cast<std::int16_t>(bits);
      break;
    case PrimitiveType::Int32:
      v.integer = static_cast<std::int32_t>(bits);
      break;
    case PrimitiveType::Single:
      v.real = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      break;
    case PrimitiveType::Double:
      v.real = std::bit_cast<double>(bits);
      break;
    case PrimitiveType::UInt64:
      // Values too big for the signed field stop at its maximum instead of turning negative, so a
      // later range check still sees a huge number.
      v.integer = bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                      ? std::numeric_limits<std::int64_t>::max()
                      : static_cast<std::int64_t>(bits);
      break;
    default:
      // Byte, UInt16, UInt32 are zero-extended; Int64, TimeSpan, DateTime are plain bits.
      v.integer = static_cast<std::int64_t>(bits);
      break;
  }
  return std::nullopt;
}

}  // namespace cw::nrbf
