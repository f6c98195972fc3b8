#pragma once
// The lobby's wire vocabulary: the lobbies, the room and player property keys, the event code
// and the game version every client connects with.
#include <cstdint>

namespace cw::LobbyNames {
inline constexpr const char* Race = "customLobby";
inline constexpr const char* Stillfield = "StillfieldLobby";
}  // namespace cw::LobbyNames

namespace cw::RoomProps {
// Room properties, set by the creator.
inline constexpr const char* LevelName = "LN";
inline constexpr const char* CreativeMode = "CM";
inline constexpr const char* LoadCreative = "LC";
inline constexpr const char* LoadDownloadCreative = "LDC";
inline constexpr const char* NotAirDie = "NAD";
inline constexpr const char* Terrain = "T";
inline constexpr const char* LevelId = "ID";
inline constexpr const char* RoomName = "RN";
inline constexpr const char* Stillfield = "Stillfield";
}  // namespace cw::RoomProps

namespace cw::PlayerProps {
inline constexpr const char* Skin = "Skin";
// The doll-mode spawn point.
inline constexpr const char* Num = "Num";
}  // namespace cw::PlayerProps

namespace cw::LobbyEvents {
// Payload bool: show (true) or hide the load screen.
inline constexpr std::uint8_t LoadScreen = 101;
}  // namespace cw::LobbyEvents

namespace cw::LobbyService {
inline constexpr const char* GameVersion = "1";
inline constexpr std::uint8_t DollRoomPlayers = 6;
}  // namespace cw::LobbyService
