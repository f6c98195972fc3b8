#pragma once
// Reads a level file's [MS-NRBF] stream back into its object graph.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/result.hpp"
#include "world/game_data.hpp"

namespace cw {

// Accepts any valid stream of a GameData graph, whatever record kinds and order it uses;
// classes are matched by name. The error names the first problem found.
Result<std::shared_ptr<GameData>> ReadLevel(std::span<const std::uint8_t> bytes);

}  // namespace cw
