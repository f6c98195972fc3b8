#pragma once
// The syntax layer of the level reader: [MS-NRBF] records in, an object table out.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "storage/nrbf_records.hpp"
#include "platform/result.hpp"

namespace cw::nrbf {

// The primitive type of a member that an untyped class record leaves to be known out of
// band, or nothing when the member comes as a record.
using KnownMemberType = std::optional<PrimitiveType> (*)(std::string_view className, std::string_view member);

// Reads every record up to MessageEnd without following references. The result's byte
// arrays are views into data, which must outlive it. Untyped class records carry every
// member as a record unless knownType names a member's primitive type; that member is then
// read as a raw value, as a writer relying on that knowledge puts it.
Result<Stream> ParseStream(std::span<const std::uint8_t> data, KnownMemberType knownType = nullptr);

}  // namespace cw::nrbf
