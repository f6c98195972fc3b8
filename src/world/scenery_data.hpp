#pragma once
// The scenery catalogue: what the editor can place besides blocks.
//
// "scenery/catalogue" holds {"sceneryObjectsID": [...]}; each entry has "id" (must equal its
// position), "objectName", "sceneryObject" (name of the object template created in the level),
// "icon" (asset path of the picture in the scenery window) and an optional "note".
// Levels store an entry's index, so entries are only ever appended.
#include <string>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/result.hpp"

namespace cw {

inline constexpr const char* SCENERY_CATALOGUE_ASSET = "scenery/catalogue";
// The index is stored as a byte.
inline constexpr int MAX_SCENERY_OBJECTS = 256;

struct SceneryObject {
  std::string objectName;
  std::string sceneryObject;  // template name
  std::string icon;           // asset path
};

struct SceneryData {
  std::vector<SceneryObject> sceneryObjectsID;
};

Result<SceneryData> LoadSceneryData(const AssetStore& assets,
                                    const std::string& assetPath = SCENERY_CATALOGUE_ASSET);

}  // namespace cw
