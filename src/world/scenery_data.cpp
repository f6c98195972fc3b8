/*
 * Turns the catalogue JSON into a list in file order, or returns the first error met, so a caller
 * never gets a partly read catalogue.
 */
#include "world/scenery_data.hpp"

#include "platform/json/json_object_reader.hpp"

namespace cw {

Result<SceneryData> LoadSceneryData(const AssetStore& assets, const std::string& assetPath) {
  auto doc = ReadJsonAsset(assets, assetPath);
  if (!doc) return Error{doc.error()};

  JsonObjectReader top(*doc);
  top.allowOnly({"sceneryObjectsID"});
  const JsonValue entries = top.array("sceneryObjectsID", MAX_SCENERY_OBJECTS);
  if (!top.ok()) return Error{top.error()};

  SceneryData catalogue;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    JsonObjectReader r(entries[i]);
    r.allowOnly({"id", "objectName", "sceneryObject", "icon", "note"});
    int id = r.integer("id", 0, MAX_SCENERY_OBJECTS - 1);
    // Compared only once the id has been read without error. The third entry, i = 2, must carry id
    // 2.
    if (r.ok() && id != static_cast<int>(i)) {
      r.fail("\"id\" is " + std::to_string(id) + " but the entry is number " + std::to_string(i) +
             "; levels store the position, so entries are never reordered or removed");
    }
    SceneryObject entry;
    entry.objectName = r.text("objectName");
    entry.sceneryObject = r.text("sceneryObject");
    entry.icon = r.text("icon");
    if (r.has("note")) r.text("note");
    // One check covers all the fields read above, and it comes before the push so that a faulty
    // entry is not added.
    if (!r.ok()) return Error{r.error()};
    catalogue.sceneryObjectsID.push_back(std::move(entry));
  }
  return catalogue;
}

}  // namespace cw
