#include "storage/nrbf_reader.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <unordered_map>

#include "storage/nrbf_parser.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {

using namespace nrbf;

bool isInteger(PrimitiveType t) {
  return t != PrimitiveType::Boolean && t != PrimitiveType::Char && t != PrimitiveType::Decimal &&
         t != PrimitiveType::Single && t != PrimitiveType::Double && t != PrimitiveType::Null &&
         t != PrimitiveType::String;
}

// The element class of a list class name: "ChunkData" in
// "System.Collections.Generic.List`1[[ChunkData, Cubeworth, Version=...]]".
std::string_view listElementClass(std::string_view name) {
  if (!name.starts_with(ListClassPrefix)) return {};
  name.remove_prefix(ListClassPrefix.size());
  auto end = name.find_first_of(",]");
  if (end == std::string_view::npos) return {};
  name = name.substr(0, end);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// Follows references from the root, checking each object against the class its member
// must hold. The graph's shape (GameData, list, array, column, map) only ever leads to a
// different kind of object, so a reference cycle fails a check instead of looping.
class LevelBuilder {
 public:
  explicit LevelBuilder(const Stream& stream) : stream_(stream) {}
  Result<std::shared_ptr<GameData>> build();

 private:
  bool fail(std::string what) {
    if (error_.empty()) error_ = std::move(what);
    return false;
  }
  const std::string& className(const Object& o) const { return stream_.metas[o.meta].name; }
  const Value* member(const Object& o, std::string_view name) const;
  const Object* deref(const Value& v, std::string_view what);
  const Object* classObject(const Value& v, std::string_view what);
  bool readInt(const Object& o, std::string_view name, int& out);
  bool readBool(const Object& o, std::string_view name, bool& out);
  bool readFloat(const Object& o, std::string_view name, float& out);
  bool readByte(const Object& o, std::string_view name, std::uint8_t& out);
  bool readWorldData(const Object& o, WorldData& world);
  // The first _size slots of a list's _items, or nothing for an absent list.
  bool listItems(const Value* list, std::string_view elementClass, std::string_view what,
                 std::optional<std::vector<const Value*>>& items);
  bool readChunks(const Object& root, GameData& game);
  bool readScenery(const Object& root, GameData& game);
  std::shared_ptr<ChunkData> chunk(const Value& v);
  std::shared_ptr<SaveLoadSceneryData> scenery(const Value& v);

  const Stream& stream_;
  std::string error_;
  std::unordered_map<std::int32_t, std::shared_ptr<ChunkData>> chunks_;
  std::unordered_map<std::int32_t, std::shared_ptr<SaveLoadSceneryData>> scenery_;
};

Result<std::shared_ptr<GameData>> LevelBuilder::build() {
  const Object* root = stream_.find(stream_.rootId);
  if (!root || root->kind != Object::Kind::Class || className(*root) != GameDataClass) {
    return Error{"the root object is not a " + std::string(GameDataClass)};
  }
  auto game = std::make_shared<GameData>();
  const Value* header = member(*root, "worldData");
  if (!header || header->kind == Value::Kind::Null) return Error{"the level has no WorldData"};
  const Object* world = classObject(*header, "worldData");
  if (world && className(*world) != WorldDataClass) fail("worldData is a " + className(*world) + ", not a WorldData");
  if (!error_.empty()) return Error{error_};
  game->worldData = std::make_shared<WorldData>();
  if (!readWorldData(*world, *game->worldData) || !readChunks(*root, *game) || !readScenery(*root, *game)) {
    return Error{error_};
  }
  return game;
}

const Value* LevelBuilder::member(const Object& o, std::string_view name) const {
  int index = stream_.metas[o.meta].memberIndex(name);
  return index < 0 ? nullptr : &o.values[static_cast<std::size_t>(index)];
}

const Object* LevelBuilder::deref(const Value& v, std::string_view what) {
  if (v.kind != Value::Kind::Reference) {
    fail(std::string(what) + " is not an object");
    return nullptr;
  }
  const Object* o = stream_.find(v.ref);
  if (!o) fail(std::string(what) + " refers to object " + std::to_string(v.ref) + ", which the stream lacks");
  return o;
}

const Object* LevelBuilder::classObject(const Value& v, std::string_view what) {
  const Object* o = deref(v, what);
  if (o && o->kind != Object::Kind::Class) {
    fail(std::string(what) + " is not a class instance");
    return nullptr;
  }
  return o;
}

// A missing member keeps its default; a member of the wrong kind is an error.
bool LevelBuilder::readInt(const Object& o, std::string_view name, int& out) {
  const Value* v = member(o, name);
  if (!v) return true;
  if (v->kind != Value::Kind::Primitive || !isInteger(v->type) || v->integer < std::numeric_limits<int>::min() ||
      v->integer > std::numeric_limits<int>::max()) {
    return fail(className(o) + "." + std::string(name) + " is not an Int32");
  }
  out = static_cast<int>(v->integer);
  return true;
}

bool LevelBuilder::readBool(const Object& o, std::string_view name, bool& out) {
  const Value* v = member(o, name);
  if (!v) return true;
  if (v->kind != Value::Kind::Primitive || v->type != PrimitiveType::Boolean) {
    return fail(className(o) + "." + std::string(name) + " is not a Boolean");
  }
  out = v->integer != 0;
  return true;
}

bool LevelBuilder::readFloat(const Object& o, std::string_view name, float& out) {
  const Value* v = member(o, name);
  if (!v) return true;
  if (v->kind != Value::Kind::Primitive || (v->type != PrimitiveType::Single && v->type != PrimitiveType::Double)) {
    return fail(className(o) + "." + std::string(name) + " is not a Single");
  }
  out = static_cast<float>(v->real);
  return true;
}

bool LevelBuilder::readByte(const Object& o, std::string_view name, std::uint8_t& out) {
  int wide = out;
  if (!readInt(o, name, wide)) return false;
  if (wide < 0 || wide > 255) return fail(className(o) + "." + std::string(name) + " is not a Byte");
  out = static_cast<std::uint8_t>(wide);
  return true;
}

bool LevelBuilder::readWorldData(const Object& o, WorldData& world) {
  if (const Value* name = member(o, "worldName"); name && name->kind != Value::Kind::Null) {
    const Object* text = deref(*name, "worldName");
    if (!text) return false;
    if (text->kind != Object::Kind::String) return fail("worldName is not a string");
    world.worldName = text->text;
  }
  return readInt(o, "seed", world.seed) && readInt(o, "spawnX", world.spawnX) &&
         readInt(o, "spawnY", world.spawnY) && readInt(o, "spawnZ", world.spawnZ) && readBool(o, "set", world.set) &&
         readBool(o, "terrainSet", world.terrainSet);
}

bool LevelBuilder::listItems(const Value* list, std::string_view elementClass, std::string_view what,
                             std::optional<std::vector<const Value*>>& items) {
  if (!list || list->kind == Value::Kind::Null) return true;
  const Object* o = classObject(*list, what);
  if (!o) return false;
  if (listElementClass(className(*o)) != elementClass) {
    return fail(std::string(what) + " is not a list of " + std::string(elementClass));
  }
  int size = 0;
  if (!readInt(*o, "_size", size)) return false;
  if (size < 0) return fail(std::string(what) + " has a negative size");
  items.emplace();
  const Value* backing = member(*o, "_items");
  if (!backing || backing->kind == Value::Kind::Null) {
    return size == 0 || fail(std::string(what) + " has a size but no items");
  }
  const Object* array = deref(*backing, what);
  if (!array) return false;
  if (array->kind != Object::Kind::Array || array->lengths.size() != 1 ||
      array->elementType.binary == BinaryType::Primitive) {
    return fail(std::string(what) + " items are not an object array");
  }
  if (static_cast<std::size_t>(size) > array->values.size()) {
    return fail(std::string(what) + " size " + std::to_string(size) + " exceeds its " +
                std::to_string(array->values.size()) + " items");
  }
  items->reserve(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) items->push_back(&array->values[static_cast<std::size_t>(i)]);
  return true;
}

bool LevelBuilder::readChunks(const Object& root, GameData& game) {
  std::optional<std::vector<const Value*>> items;
  if (!listItems(member(root, "chunksSave"), ChunkDataClass, "chunksSave", items)) return false;
  if (!items) return true;
  game.chunksSave.emplace();
  game.chunksSave->reserve(items->size());
  for (const Value* item : *items) {
    if (item->kind == Value::Kind::Null) {
      game.chunksSave->push_back(nullptr);
      continue;
    }
    auto column = chunk(*item);
    if (!column) return false;
    game.chunksSave->push_back(std::move(column));
  }
  return true;
}

bool LevelBuilder::readScenery(const Object& root, GameData& game) {
  std::optional<std::vector<const Value*>> items;
  if (!listItems(member(root, "sceneryObjects"), SceneryClass, "sceneryObjects", items)) return false;
  if (!items) return true;
  game.sceneryObjects.emplace();
  game.sceneryObjects->reserve(items->size());
  for (const Value* item : *items) {
    if (item->kind == Value::Kind::Null) {
      game.sceneryObjects->push_back(nullptr);
      continue;
    }
    auto record = scenery(*item);
    if (!record) return false;
    game.sceneryObjects->push_back(std::move(record));
  }
  return true;
}

std::shared_ptr<ChunkData> LevelBuilder::chunk(const Value& v) {
  if (auto it = chunks_.find(v.ref); v.kind == Value::Kind::Reference && it != chunks_.end()) return it->second;
  const Object* o = classObject(v, "a chunksSave element");
  if (!o) return nullptr;
  if (className(*o) != ChunkDataClass) {
    fail("a chunksSave element is a " + className(*o) + ", not a ChunkData");
    return nullptr;
  }
  auto column = std::make_shared<ChunkData>();
  if (!readInt(*o, "x", column->x) || !readInt(*o, "y", column->y)) return nullptr;
  const std::string where = "the map of column (" + std::to_string(column->x) + ", " + std::to_string(column->y) + ")";
  const Value* mapValue = member(*o, "map");
  if (!mapValue || mapValue->kind == Value::Kind::Null) {
    fail(where + " is absent");
    return nullptr;
  }
  const Object* map = deref(*mapValue, where);
  if (!map) return nullptr;
  const std::vector<std::int32_t> shape = {VoxelData::ChunkWidth, VoxelData::ChunkHeight, VoxelData::ChunkWidth};
  if (map->kind != Object::Kind::Array || map->elementType.binary != BinaryType::Primitive ||
      map->elementType.primitive != PrimitiveType::Byte || map->lengths != shape ||
      map->bytes.size() != column->map.size()) {
    fail(where + " is not a [10, 126, 10] byte array");
    return nullptr;
  }
  std::memcpy(column->map.data(), map->bytes.data(), column->map.size());
  chunks_.emplace(v.ref, column);
  return column;
}

std::shared_ptr<SaveLoadSceneryData> LevelBuilder::scenery(const Value& v) {
  if (auto it = scenery_.find(v.ref); v.kind == Value::Kind::Reference && it != scenery_.end()) return it->second;
  const Object* o = classObject(v, "a sceneryObjects element");
  if (!o) return nullptr;
  if (className(*o) != SceneryClass) {
    fail("a sceneryObjects element is a " + className(*o) + ", not a SaveLoadSceneryData");
    return nullptr;
  }
  auto record = std::make_shared<SaveLoadSceneryData>();
  if (!readInt(*o, "x", record->x) || !readInt(*o, "y", record->y) || !readInt(*o, "z", record->z) ||
      !readFloat(*o, "rotateY", record->rotateY) || !readByte(*o, "ID", record->ID)) {
    return nullptr;
  }
  scenery_.emplace(v.ref, record);
  return record;
}

// The primitive members of the level's classes, for untyped records that leave them raw.
std::optional<PrimitiveType> levelMemberType(std::string_view className, std::string_view member) {
  auto isAny = [member](std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), member) != names.end();
  };
  if (className == WorldDataClass) {
    if (isAny({"seed", "spawnX", "spawnY", "spawnZ"})) return PrimitiveType::Int32;
    if (isAny({"set", "terrainSet"})) return PrimitiveType::Boolean;
  } else if (className == ChunkDataClass) {
    if (isAny({"x", "y"})) return PrimitiveType::Int32;
  } else if (className == SceneryClass) {
    if (isAny({"x", "y", "z"})) return PrimitiveType::Int32;
    if (member == "rotateY") return PrimitiveType::Single;
    if (member == "ID") return PrimitiveType::Byte;
  } else if (className.starts_with(ListClassPrefix) && isAny({"_size", "_version"})) {
    return PrimitiveType::Int32;
  }
  return std::nullopt;
}

Result<std::shared_ptr<GameData>> decode(std::span<const std::uint8_t> bytes, KnownMemberType knownType) {
  auto stream = ParseStream(bytes, knownType);
  if (!stream) return Error{stream.error()};
  return LevelBuilder(*stream).build();
}

}  // namespace

Result<std::shared_ptr<GameData>> ReadLevel(std::span<const std::uint8_t> bytes) {
  // Untyped class records are read the standard way first, every member a record; a writer
  // may instead leave our classes' primitive members raw, known by name, so that reading is
  // the second try. The first try's error is the one reported.
  auto level = decode(bytes, nullptr);
  if (level) return level;
  auto inferred = decode(bytes, levelMemberType);
  return inferred ? inferred : level;
}

}  // namespace cw
