/*
 * Flattens a GameData graph into a byte stream by walking it breadth first. The root record comes
 * first. When a record has to point at another object, reference() writes that object's id and, on
 * the first meeting, puts the object in a queue, which write() drains until nothing new turns up.
 * An id is thus usually used before the record that defines it, and the reader has to resolve
 * references afterwards. The id counter, the queue and the two class ids belong to a single
 * stream, so WriteLevel makes a new writer for each call.
 */
#include "storage/nrbf_writer.hpp"

#include <deque>
#include <map>
#include <utility>

#include "storage/byte_stream.hpp"
#include "storage/nrbf_format.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {

using namespace nrbf;

constexpr std::int32_t RootId = 1;
constexpr std::int32_t LibraryId = 2;

void recordType(ByteWriter& out, RecordType type) { out.u8(static_cast<std::uint8_t>(type)); }
void binaryType(ByteWriter& out, BinaryType type) { out.u8(static_cast<std::uint8_t>(type)); }
void primitiveType(ByteWriter& out, PrimitiveType type) { out.u8(static_cast<std::uint8_t>(type)); }

// Type info for a BinaryType::Class member is the class name plus its library id. SystemClass
// members carry the name alone, so their names are written with a plain string() instead.
void classTypeInfo(ByteWriter& out, std::string_view name) {
  out.string(name);
  out.i32(LibraryId);
}

class LevelWriter {
 public:
  Bytes write(const GameData& root);

 private:
  // The list and its backing array share the list's address, a column and its map the
  // column's; the kind tells them apart.
  enum class Kind { WorldData, ChunkList, SceneryList, ChunkArray, SceneryArray, Chunk, Scenery, ChunkMap };
  // Holds a bare pointer without owning it, so the graph must stay alive and unchanged until
  // write() returns.
  struct Pending {
    Kind kind;
    const void* object;
    std::int32_t id;
  };

  void reference(Kind kind, const void* object);
  void writeRoot(const GameData& root);
  void writeObject(const Pending& p);
  void writeWorldData(std::int32_t id, const WorldData& world);
  void writeList(std::int32_t id, std::string_view elementClass, Kind arrayKind, const void* list,
                 std::size_t size);
  template <class List>
  void writeSlots(const List& list, Kind kind);
  void writeChunkArray(std::int32_t id, const ChunkList& list);
  void writeSceneryArray(std::int32_t id, const SceneryList& list);
  void writeChunk(std::int32_t id, const ChunkData& chunk);
  void writeScenery(std::int32_t id, const SaveLoadSceneryData& scenery);
  void writeMap(std::int32_t id, const ChunkData& chunk);
  void arrayHeader(std::int32_t id, std::size_t length, std::string_view elementClass);

  ByteWriter out_;
  // Ids 1 and 2 belong to the root and the library, so the first object met gets 3.
  std::int32_t nextId_ = LibraryId + 1;
  // Maps an object to its id, so a column that appears twice in the list is written once and
  // referenced twice.
  std::map<std::pair<Kind, const void*>, std::int32_t> ids_;
  std::deque<Pending> queue_;
  // Zero means no record of the class has been written yet; it cannot clash with a real id because
  // those start at 3.
  std::int32_t chunkClassId_ = 0;
  std::int32_t sceneryClassId_ = 0;
};

Bytes LevelWriter::write(const GameData& root) {
  // Room for what will be written: a record per object that is there and at most a byte per
  // empty slot, not a whole column per slot of the list.
  std::size_t bytes = 1024;
  const auto count = [&bytes](const auto& list, std::size_t perObject) {
    if (!list) return;
    for (const auto& object : *list) bytes += object ? perObject : 1;
  };
  // Besides its map bytes, a later column needs 51 bytes: 5 for its slot, 17 for the class id
  // record with x and y, 5 for the map reference and 24 for the map's header. The 64 covers that.
  count(root.chunksSave, VoxelData::ChunkVolume + 64);
  count(root.sceneryObjects, 48);
  out_.reserve(bytes);

  recordType(out_, RecordType::SerializedStreamHeader);
  out_.i32(RootId);
  out_.i32(-1);
  out_.i32(1);
  out_.i32(0);

  // The library record has to come before the class records that name LibraryId.
  recordType(out_, RecordType::BinaryLibrary);
  out_.i32(LibraryId);
  out_.string(GameLibraryFullName());

  writeRoot(root);
  // writeObject() may append to the queue, so the entry is copied out and popped first. With world
  // and both lists present they get ids 3, 4 and 5, the world name takes 6 and the two backing
  // arrays 7 and 8.
  while (!queue_.empty()) {
    Pending next = queue_.front();
    queue_.pop_front();
    writeObject(next);
  }
  recordType(out_, RecordType::MessageEnd);
  return out_.take();
}

// Writes one member value or array slot: a null record for a null pointer, otherwise a reference
// to the object's id. The kind must match the pointer's real type, because writeObject() casts by
// it.
void LevelWriter::reference(Kind kind, const void* object) {
  if (!object) {
    recordType(out_, RecordType::ObjectNull);
    return;
  }
  // The next id is only offered here; if the object is already known, its old id is kept and the
  // counter does not move.
  auto [it, added] = ids_.try_emplace({kind, object}, nextId_);
  if (added) {
    ++nextId_;
    queue_.push_back({kind, object, it->second});
  }
  recordType(out_, RecordType::MemberReference);
  out_.i32(it->second);
}

void LevelWriter::writeRoot(const GameData& root) {
  recordType(out_, RecordType::ClassWithMembersAndTypes);
  out_.i32(RootId);
  out_.string(GameDataClass);
  out_.i32(3);
  out_.string("worldData");
  out_.string("chunksSave");
  out_.string("sceneryObjects");
  binaryType(out_, BinaryType::Class);
  binaryType(out_, BinaryType::SystemClass);
  binaryType(out_, BinaryType::SystemClass);
  classTypeInfo(out_, WorldDataClass);
  out_.string(ListClassName(ChunkDataClass));
  out_.string(ListClassName(SceneryClass));
  out_.i32(LibraryId);

  // Values follow the order of the member names above. A list that is absent becomes a null
  // record, while one that is present but empty is still written as a list of size 0.
  reference(Kind::WorldData, root.worldData.get());
  reference(Kind::ChunkList, root.chunksSave ? &*root.chunksSave : nullptr);
  reference(Kind::SceneryList, root.sceneryObjects ? &*root.sceneryObjects : nullptr);
}

void LevelWriter::writeObject(const Pending& p) {
  switch (p.kind) {
    case Kind::WorldData:
      writeWorldData(p.id, *static_cast<const WorldData*>(p.object));
      break;
    case Kind::ChunkList:
      writeList(p.id, ChunkDataClass, Kind::ChunkArray, p.object, static_cast<const ChunkList*>(p.object)->size());
      break;
    case Kind::SceneryList:
      writeList(p.id, SceneryClass, Kind::SceneryArray, p.object, static_cast<const SceneryList*>(p.object)->size());
      break;
    case Kind::ChunkArray:
      writeChunkArray(p.id, *static_cast<const ChunkList*>(p.object));
      break;
    case Kind::SceneryArray:
      writeSceneryArray(p.id, *static_cast<const SceneryList*>(p.object));
      break;
    case Kind::Chunk:
      writeChunk(p.id, *static_cast<const ChunkData*>(p.object));
      break;
    case Kind::Scenery:
      writeScenery(p.id, *static_cast<const SaveLoadSceneryData*>(p.object));
      break;
    case Kind::ChunkMap:
      writeMap(p.id, *static_cast<const ChunkData*>(p.object));
      break;
  }
}

void LevelWriter::writeWorldData(std::int32_t id, const WorldData& world) {
  recordType(out_, RecordType::ClassWithMembersAndTypes);
  out_.i32(id);
  out_.string(WorldDataClass);
  out_.i32(7);
  for (const char* name : {"worldName", "seed", "spawnX", "spawnY", "spawnZ", "set", "terrainSet"}) {
    out_.string(name);
  }
  // The kinds of all seven members come first, then the extra info for those that need it. String
  // needs none, so six primitive types follow for seven members.
  binaryType(out_, BinaryType::String);
  for (int i = 0; i < 6; ++i) binaryType(out_, BinaryType::Primitive);
  for (int i = 0; i < 4; ++i) primitiveType(out_, PrimitiveType::Int32);
  primitiveType(out_, PrimitiveType::Boolean);
  primitiveType(out_, PrimitiveType::Boolean);
  out_.i32(LibraryId);

  // The name is written in place as a string record, not queued, so it takes its id straight from
  // the counter and never enters ids_.
  recordType(out_, RecordType::BinaryObjectString);
  out_.i32(nextId_++);
  out_.string(world.worldName);
  out_.i32(world.seed);
  out_.i32(world.spawnX);
  out_.i32(world.spawnY);
  out_.i32(world.spawnZ);
  out_.u8(world.set ? 1 : 0);
  out_.u8(world.terrainSet ? 1 : 0);
}

// Writes the list object only; its slots go out later as a separate array object. Unlike the
// level's own classes, a system class record ends without a library id.
void LevelWriter::writeList(std::int32_t id, std::string_view elementClass, Kind arrayKind, const void* list,
                            std::size_t size) {
  recordType(out_, RecordType::SystemClassWithMembersAndTypes);
  out_.i32(id);
  out_.string(ListClassName(elementClass));
  out_.i32(3);
  out_.string("_items");
  out_.string("_size");
  out_.string("_version");
  binaryType(out_, BinaryType::Class);
  binaryType(out_, BinaryType::Primitive);
  binaryType(out_, BinaryType::Primitive);
  classTypeInfo(out_, std::string(elementClass) + "[]");
  primitiveType(out_, PrimitiveType::Int32);
  primitiveType(out_, PrimitiveType::Int32);

  // Passing the list's address with the array kind gives the array an id of its own. The array
  // gets exactly size slots, so _size equals its length.
  reference(arrayKind, list);
  out_.i32(static_cast<std::int32_t>(size));
  out_.i32(0);
}

// The slot records that follow must add up to exactly length, counting a run of nulls by its run
// length.
void LevelWriter::arrayHeader(std::int32_t id, std::size_t length, std::string_view elementClass) {
  recordType(out_, RecordType::BinaryArray);
  out_.i32(id);
  out_.u8(static_cast<std::uint8_t>(BinaryArrayType::Single));
  out_.i32(1);
  out_.i32(static_cast<std::int32_t>(length));
  binaryType(out_, BinaryType::Class);
  classTypeInfo(out_, elementClass);
}

// For slots A, null, null, null, B this writes a reference, one null record with count 3, and
// another reference.
template <class List>
void LevelWriter::writeSlots(const List& list, Kind kind) {
  for (std::size_t i = 0; i < list.size();) {
    if (list[i]) {
      reference(kind, list[i].get());
      ++i;
      continue;
    }
    // A run of empty slots is one record, as the standard allows: a short stream of many empty
    // slots read and written back stays short (and within what a reader accepts).
    std::size_t run = 1;
    while (i + run < list.size() && !list[i + run]) ++run;
    // The count of the short form is one byte, so it holds runs up to 255; from 256 on the
    // four-byte form is needed.
    if (run == 1) {
      recordType(out_, RecordType::ObjectNull);
    } else if (run < 256) {
      recordType(out_, RecordType::ObjectNullMultiple256);
      out_.u8(static_cast<std::uint8_t>(run));
    } else {
      recordType(out_, RecordType::ObjectNullMultiple);
      out_.i32(static_cast<std::int32_t>(run));
    }
    i += run;
  }
}

void LevelWriter::writeChunkArray(std::int32_t id, const ChunkList& list) {
  arrayHeader(id, list.size(), ChunkDataClass);
  writeSlots(list, Kind::Chunk);
}

void LevelWriter::writeSceneryArray(std::int32_t id, const SceneryList& list) {
  arrayHeader(id, list.size(), SceneryClass);
  writeSlots(list, Kind::Scenery);
}

void LevelWriter::writeChunk(std::int32_t id, const ChunkData& chunk) {
  // The first column written spells out the class layout, and later ones only name that record's
  // id. The queue keeps the order, so the layout always precedes its users.
  if (chunkClassId_ == 0) {
    chunkClassId_ = id;
    recordType(out_, RecordType::ClassWithMembersAndTypes);
    out_.i32(id);
    out_.string(ChunkDataClass);
    out_.i32(3);
    out_.string("x");
    out_.string("y");
    out_.string("map");
    binaryType(out_, BinaryType::Primitive);
    binaryType(out_, BinaryType::Primitive);
    binaryType(out_, BinaryType::SystemClass);
    primitiveType(out_, PrimitiveType::Int32);
    primitiveType(out_, PrimitiveType::Int32);
    out_.string(ByteArray3Class);
    out_.i32(LibraryId);
  } else {
    recordType(out_, RecordType::ClassWithId);
    out_.i32(id);
    out_.i32(chunkClassId_);
  }
  out_.i32(chunk.x);
  out_.i32(chunk.y);
  // The map is queued under the column's own address. By now all columns and scenery are already
  // in the queue, so the maps end up last in the stream.
  reference(Kind::ChunkMap, &chunk);
}

void LevelWriter::writeScenery(std::int32_t id, const SaveLoadSceneryData& scenery) {
  if (sceneryClassId_ == 0) {
    sceneryClassId_ = id;
    recordType(out_, RecordType::ClassWithMembersAndTypes);
    out_.i32(id);
    out_.string(SceneryClass);
    out_.i32(5);
    for (const char* name : {"x", "y", "z", "rotateY", "ID"}) out_.string(name);
    for (int i = 0; i < 5; ++i) binaryType(out_, BinaryType::Primitive);
    // These types must stay in step with the names above and the values written at the end, since
    // later records carry bare values with no types.
    for (int i = 0; i < 3; ++i) primitiveType(out_, PrimitiveType::Int32);
    primitiveType(out_, PrimitiveType::Single);
    primitiveType(out_, PrimitiveType::Byte);
    out_.i32(LibraryId);
  } else {
    recordType(out_, RecordType::ClassWithId);
    out_.i32(id);
    out_.i32(sceneryClassId_);
  }
  out_.i32(scenery.x);
  out_.i32(scenery.y);
  out_.i32(scenery.z);
  out_.f32(scenery.rotateY);
  out_.u8(scenery.ID);
}

// Elements of a primitive array are raw bytes without records, so the map's size must equal the
// product of the three lengths or whatever follows would be misread.
void LevelWriter::writeMap(std::int32_t id, const ChunkData& chunk) {
  recordType(out_, RecordType::BinaryArray);
  out_.i32(id);
  out_.u8(static_cast<std::uint8_t>(BinaryArrayType::Rectangular));
  out_.i32(3);
  out_.i32(VoxelData::ChunkWidth);
  out_.i32(VoxelData::ChunkHeight);
  out_.i32(VoxelData::ChunkWidth);
  binaryType(out_, BinaryType::Primitive);
  primitiveType(out_, PrimitiveType::Byte);
  // The in-memory map already has the file's index order, so it goes out as one block.
  out_.bytes(chunk.map.data(), chunk.map.size());
}

}  // namespace

Bytes WriteLevel(const GameData& root) { return LevelWriter().write(root); }

}  // namespace cw
