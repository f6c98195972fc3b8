/*
 * Matches pictures to built-in levels by equal asset names and hands them out by level index.
 */
#include "game/level_icon_data.hpp"

#include <algorithm>
#include <string>

#include "platform/engine.hpp"
#include "storage/level_folders.hpp"

namespace cw {

namespace {
constexpr const char* kIconFolder = "ui/level_icons";
}  // namespace

LevelIconData LevelIconData::Load(Engine& engine) {
  LevelIconData data;
  // Listed before the loop, so a level without a picture is found by name and no load is tried for
  // it.
  const std::vector<std::string> icons = engine.assets().List(kIconFolder);
  for (const std::string& level : engine.assets().List(LevelFolders::BuiltIn)) {
    const bool drawn = std::find(icons.begin(), icons.end(), level) != icons.end();
    data.spriteList.push_back(drawn ? Sprite::Load(engine, std::string(kIconFolder) + "/" + level) : Sprite{});
  }
  return data;
}

Sprite LevelIconData::icon(int i) const {
  // A negative index gets the empty sprite as well.
  return i >= 0 && i < static_cast<int>(spriteList.size()) ? spriteList[i] : Sprite{};
}

}  // namespace cw
