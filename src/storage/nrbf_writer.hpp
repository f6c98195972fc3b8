#pragma once
// Writes a level's object graph as the [MS-NRBF] stream of a level file.
#include "platform/file_system.hpp"
#include "world/game_data.hpp"

namespace cw {

// The records come in one fixed order with ids handed out as objects are first met, so the
// same level always gives the same bytes.
Bytes WriteLevel(const GameData& root);

}  // namespace cw
