#pragma once
// The race's event codes on the realtime service; each carries one value.
#include <cstdint>

namespace cw::RaceEvents {

// int: the dead player's actor number.
inline constexpr std::uint8_t PLAYER_DEATH = 42;
// int: the restarting player's actor number.
inline constexpr std::uint8_t PLAYER_RESTART = 43;
// int: countdown message 4, 3, 2, 1 or 0.
inline constexpr std::uint8_t TIMER_MESSAGE = 44;
// int: the finishing player's actor number.
inline constexpr std::uint8_t PLAYER_FINISH = 45;
// bool, always true.
inline constexpr std::uint8_t RESTART_GAME = 46;
// bool, always true.
inline constexpr std::uint8_t NEW_LEVEL = 47;

}  // namespace cw::RaceEvents

namespace cw {

// The player property holding the chosen skin index.
inline constexpr const char* SKIN_PROPERTY = "Skin";

}  // namespace cw
