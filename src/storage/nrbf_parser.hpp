#pragma once
// The syntax layer of the level reader: [MS-NRBF] records in, an object table out.
#include <cstdint>
#include <span>

#include "storage/nrbf_records.hpp"
#include "storage/result.hpp"

namespace cw::nrbf {

// Reads every record up to MessageEnd without following references. The result's byte
// arrays are views into data, which must outlive it.
Result<Stream> ParseStream(std::span<const std::uint8_t> data);

}  // namespace cw::nrbf
