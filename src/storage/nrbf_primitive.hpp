#pragma once
// Raw primitive values of an [MS-NRBF] stream: the encodings behind typed members,
// MemberPrimitiveTyped records and primitive arrays.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "storage/byte_stream.hpp"
#include "storage/nrbf_records.hpp"

namespace cw::nrbf {

// The value types a primitive slot may hold (Null and String are not among them).
bool IsPrimitiveType(std::uint8_t type);
// Encoded size in bytes; 0 for the variable-size Char and Decimal.
std::size_t PrimitiveSize(PrimitiveType type);
// Decodes one value into v (integers and Boolean into integer, Single and Double into real;
// a Decimal is checked and dropped). Returns the problem on failure.
std::optional<std::string> ReadPrimitive(ByteReader& in, PrimitiveType type, Value& v);

}  // namespace cw::nrbf
