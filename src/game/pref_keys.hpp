#pragma once
// Every key the game keeps in the preference store. No key is ever deleted.
#include <string>

#include "storage/storage_keys.hpp"

namespace cw::PrefKeys {

inline constexpr const char* Sens = "sens";              // float, look sensitivity
inline constexpr const char* Sound = "sound";            // float, sound volume
inline constexpr const char* Qual = "qual";              // int, graphics quality level
inline constexpr const char* SkinSelect = "SkinSelect";  // int, selected skin index
inline constexpr const char* Coins = "Coins";            // int, coin balance
inline constexpr const char* LastID = StorageKeys::Progress; // int, built-in levels unlocked in sequence
inline constexpr const char* NumbSkin = "NumbSkin";      // int, number of skins bought
inline constexpr const char* Name = "Name";              // string, nickname
inline constexpr const char* QuantityLike = "quantityLike";  // int, likes given from this device
inline constexpr const char* MapServer = "MapServer";        // string, the map server's base address
inline constexpr const char* OlderUploadServer = "OlderUploadServer";  // string, the older upload's address
inline constexpr const char* Ghost = "Ghost";            // int, 1 shows the ghost of the best run (absent: 1)

// "Skin" followed by k (k from 1): index of the k-th bought skin.
inline std::string Skin(int k) { return "Skin" + std::to_string(k); }
// "Cleared_" followed by a created level's name: digest (hex) of its file when its author last
// finished it; the level may be shared while the file is unchanged.
inline std::string Cleared(const std::string& level) { return "Cleared_" + level; }
// k in decimal (k from 1): id of the k-th liked map.
inline std::string Like(int k) { return std::to_string(k); }
// "BestTime_" followed by a built-in level's asset name: int, its best timed run in hundredths
// of a second. The level list is data, so every level has its key without a table here.
inline std::string BestTime(const std::string& level) { return "BestTime_" + level; }

}  // namespace cw::PrefKeys
