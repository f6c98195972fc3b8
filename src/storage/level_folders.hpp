#pragma once
// Where levels live: the packaged built-in levels and the folders under the data directory.

namespace cw {

// Where a level is read from. A level from any local source is saved to the created-levels
// folder: a downloaded level the player edits becomes the player's own.
enum class LevelSource { BuiltIn, Created, Downloaded };

}  // namespace cw

namespace cw::LevelFolders {
// The packaged asset folder of the built-in levels; an asset is this + "/" + level name. An
// editor save of a built-in level goes to a data-directory folder of the same name.
inline constexpr const char* BuiltIn = "S-FgT4459";
// Levels the player created in the editor.
inline constexpr const char* Created = "CL";
// Levels downloaded from the map server.
inline constexpr const char* Downloaded = "DM";
// The data-directory folder that holds the three above.
inline constexpr const char* Resources = "Resources";
}  // namespace cw::LevelFolders
