/*
 * Rebuilds a level from a parsed object table. ReadLevel decodes the bytes up to twice, each time
 * parsing the stream from its start and then running a LevelBuilder over the result. The builder
 * starts at the root, reads the world data, then the two optional lists, whose elements go through
 * a reader passed in for their type. Names, maps and numbers are copied, so the finished GameData
 * does not depend on the stream or the input bytes.
 */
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

// Works by exclusion, so TimeSpan and DateTime count as integers as well; ReadPrimitive stores
// them in the same field.
bool isInteger(PrimitiveType t) {
  return t != PrimitiveType::Boolean && t != PrimitiveType::Char && t != PrimitiveType::Decimal &&
         t != PrimitiveType::Single && t != PrimitiveType::Double && t != PrimitiveType::Null &&
         t != PrimitiveType::String;
}

// The element class of a list class name: "ChunkData" in
// "System.Collections.Generic.List`1[[ChunkData, Cubeworth, Version=...]]".
std::string_view listElementClass(std::string_view name) {
  // An empty result stands for a name that is not a list or has no end mark, and it matches none
  // of the element classes readList is called with.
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
  // Keeps a reference, so the stream must outlive the builder; decode holds it until build has
  // returned.
  explicit LevelBuilder(const Stream& stream) : stream_(stream) {}
  Result<std::shared_ptr<GameData>> build();

 private:
  bool fail(std::string what) {
    if (error_.empty()) error_ = std::move(what);
    return false;
  }
  // Only for objects of kind Class, since the parser sets meta for no other kind; callers check
  // the kind first.
  const std::string& className(const Object& o) const { return stream_.metas[o.meta].name; }
  const Value* member(const Object& o, std::string_view name) const;
  const Object* deref(const Value& v, std::string_view what);
  const Object* classObject(const Value& v, std::string_view what);
  bool readInt(const Object& o, std::string_view name, int& out);
  bool readBool(const Object& o, std::string_view name, bool& out);
  bool readFloat(const Object& o, std::string_view name, float& out);
  bool readByte(const Object& o, std::string_view name, std::uint8_t& out);
  bool readWorldData(const Object& o, WorldData& world);
  // The first _size slots of the root's list `name`, each element read once however often it is
  // referenced; null slots stay null, and an absent list stays absent.
  template <class T>
  bool readList(const Object& root, std::string_view name, std::string_view elementClass,
                std::optional<std::vector<std::shared_ptr<T>>>& out, bool (LevelBuilder::*read)(const Object&, T&));
  bool readChunk(const Object& o, ChunkData& column);
  bool readScenery(const Object& o, SaveLoadSceneryData& record);

  const Stream& stream_;
  std::string error_;
};

Result<std::shared_ptr<GameData>> LevelBuilder::build() {
  const Object* root = stream_.find(stream_.rootId);
  if (!root || root->kind != Object::Kind::Class || className(*root) != GameDataClass) {
    return Error{"the root object is not a " + std::string(GameDataClass)};
  }
  auto game = std::make_shared<GameData>();
  const Value* header = member(*root, "worldData");
  // worldData is the one required member of the root; a missing or null chunksSave or
  // sceneryObjects is accepted.
  if (!header || header->kind == Value::Kind::Null) return Error{"the level has no WorldData"};
  const Object* world = classObject(*header, "worldData");
  if (world && className(*world) != WorldDataClass) fail("worldData is a " + className(*world) + ", not a WorldData");
  // classObject has recorded an error whenever world is null, so this check also guards the
  // dereference below.
  if (!error_.empty()) return Error{error_};
  game->worldData = std::make_shared<WorldData>();
  if (!readWorldData(*world, *game->worldData) ||
      !readList(*root, "chunksSave", ChunkDataClass, game->chunksSave, &LevelBuilder::readChunk) ||
      !readList(*root, "sceneryObjects", SceneryClass, game->sceneryObjects, &LevelBuilder::readScenery)) {
    return Error{error_};
  }
  return game;
}

// A null pointer means the class has no such member, which differs from a member holding null. The
// index is valid for values because the parser makes one slot per member name.
const Value* LevelBuilder::member(const Object& o, std::string_view name) const {
  int index = stream_.metas[o.meta].memberIndex(name);
  return index < 0 ? nullptr : &o.values[static_cast<std::size_t>(index)];
}

// Callers that accept null must test for it first: a Null value is reported here as not an object.
// An id that names nothing is found here too, since the parser leaves references unresolved.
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
  // Any integer width is accepted if the value fits, so an Int64 of 7 passes and a UInt32 of
  // 3000000000 does not. out is written only on success.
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
  // A Double is accepted and narrowed, which may round it.
  out = static_cast<float>(v->real);
  return true;
}

bool LevelBuilder::readByte(const Object& o, std::string_view name, std::uint8_t& out) {
  // Starting from out lets a missing member keep its default through readInt. The range test then
  // refuses 256, or -1 from an SByte.
  int wide = out;
  if (!readInt(o, name, wide)) return false;
  if (wide < 0 || wide > 255) return fail(className(o) + "." + std::string(name) + " is not a Byte");
  out = static_cast<std::uint8_t>(wide);
  return true;
}

bool LevelBuilder::readWorldData(const Object& o, WorldData& world) {
  // A missing or null name keeps the default and is not an error.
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

template <class T>
bool LevelBuilder::readList(const Object& root, std::string_view name, std::string_view elementClass,
                            std::optional<std::vector<std::shared_ptr<T>>>& out,
                            bool (LevelBuilder::*read)(const Object&, T&)) {
  const Value* list = member(root, name);
  // out stays without a value here, so callers can tell an absent list from one with no elements,
  // which is emplaced below.
  if (!list || list->kind == Value::Kind::Null) return true;
  const Object* o = classObject(*list, name);
  if (!o) return false;
  if (listElementClass(className(*o)) != elementClass) {
    return fail(std::string(name) + " is not a list of " + std::string(elementClass));
  }
  int size = 0;
  if (!readInt(*o, "_size", size)) return false;
  if (size < 0) return fail(std::string(name) + " has a negative size");
  out.emplace();
  const Value* backing = member(*o, "_items");
  if (!backing || backing->kind == Value::Kind::Null) {
    return size == 0 || fail(std::string(name) + " has a size but no items");
  }
  const Object* array = deref(*backing, name);
  if (!array) return false;
  // The parser fills values only for arrays whose elements are not primitive, so a primitive array
  // would offer nothing to index.
  if (array->kind != Object::Kind::Array || array->lengths.size() != 1 ||
      array->elementType.binary == BinaryType::Primitive) {
    return fail(std::string(name) + " items are not an object array");
  }
  // The backing array may be longer than the list: with _size 3 and 4 items, slot 3 is ignored.
  // The opposite is refused, as the loop below indexes every slot up to size.
  if (static_cast<std::size_t>(size) > array->values.size()) {
    return fail(std::string(name) + " size " + std::to_string(size) + " exceeds its " +
                std::to_string(array->values.size()) + " items");
  }
  const std::string element = "a " + std::string(name) + " element";
  // Maps an object id to the element built from it. For references 5, 5 and a null, the result
  // holds the same pointer twice and then a null pointer.
  std::unordered_map<std::int32_t, std::shared_ptr<T>> seen;
  out->reserve(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    const Value& item = array->values[static_cast<std::size_t>(i)];
    if (item.kind == Value::Kind::Null) {
      out->push_back(nullptr);
      continue;
    }
    // ref has meaning only for a reference, so the kind is tested before the match is used; a
    // primitive goes on to classObject and fails there.
    if (auto it = seen.find(item.ref); item.kind == Value::Kind::Reference && it != seen.end()) {
      out->push_back(it->second);
      continue;
    }
    const Object* e = classObject(item, element);
    if (!e) return false;
    if (className(*e) != elementClass) {
      return fail(element + " is a " + className(*e) + ", not a " + std::string(elementClass));
    }
    auto value = std::make_shared<T>();
    if (!(this->*read)(*e, *value)) return false;
    seen.emplace(item.ref, value);
    out->push_back(std::move(value));
  }
  return true;
}

bool LevelBuilder::readChunk(const Object& o, ChunkData& column) {
  // The coordinates are read first because the messages below name the column by them.
  if (!readInt(o, "x", column.x) || !readInt(o, "y", column.y)) return false;
  const std::string where = "the map of column (" + std::to_string(column.x) + ", " + std::to_string(column.y) + ")";
  const Value* mapValue = member(o, "map");
  if (!mapValue || mapValue->kind == Value::Kind::Null) return fail(where + " is absent");
  const Object* map = deref(*mapValue, where);
  if (!map) return false;
  const std::vector<std::int32_t> shape = {VoxelData::ChunkWidth, VoxelData::ChunkHeight, VoxelData::ChunkWidth};
  // Type, shape and byte count must all match. An array of 10 by 10 by 126 has the same 12600
  // bytes but is refused by its shape, and the byte count is what keeps memcpy inside the source.
  if (map->kind != Object::Kind::Array || map->elementType.binary != BinaryType::Primitive ||
      map->elementType.primitive != PrimitiveType::Byte || map->lengths != shape ||
      map->bytes.size() != column.map.size()) {
    return fail(where + " is not a [10, 126, 10] byte array");
  }
  std::memcpy(column.map.data(), map->bytes.data(), column.map.size());
  return true;
}

bool LevelBuilder::readScenery(const Object& o, SaveLoadSceneryData& record) {
  return readInt(o, "x", record.x) && readInt(o, "y", record.y) && readInt(o, "z", record.z) &&
         readFloat(o, "rotateY", record.rotateY) && readByte(o, "ID", record.ID);
}

// The primitive members of the level's classes, for untyped records that leave them raw.
std::optional<PrimitiveType> levelMemberType(std::string_view className, std::string_view member) {
  auto isAny = [member](std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), member) != names.end();
  };
  // Only primitive members are named. worldName, map and _items yield nothing, so the parser still
  // expects them as records. The class name is part of the choice because a member such as x is
  // known for some classes only.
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
  // Syntax and content errors come back in the same form, so ReadLevel tries again after either.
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
  // Starts again with a fresh parse. Streams whose class records all carry types never consult
  // levelMemberType, so a faulty one fails the same way twice.
  auto inferred = decode(bytes, levelMemberType);
  return inferred ? inferred : level;
}

}  // namespace cw
