#pragma once
// The record vocabulary of the [MS-NRBF] binary object stream that level files use,
// and the names under which the level's classes appear in it.
#include <cstdint>
#include <string>
#include <string_view>

namespace cw::nrbf {

// The fixed name of the game's code library, as level files name it.
inline constexpr std::string_view GameLibraryName = "Cubeworth";

inline std::string GameLibraryFullName() {
  return std::string(GameLibraryName) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

inline constexpr std::string_view GameDataClass = "GameData";
inline constexpr std::string_view WorldDataClass = "WorldData";
inline constexpr std::string_view ChunkDataClass = "ChunkData";
inline constexpr std::string_view SceneryClass = "SaveLoadSceneryData";
inline constexpr std::string_view ListClassPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view ByteArray3Class = "System.Byte[,,]";

// The system class name of a list whose elements are the game class elementClass.
inline std::string ListClassName(std::string_view elementClass) {
  return std::string(ListClassPrefix) + std::string(elementClass) + ", " + GameLibraryFullName() + "]]";
}

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

}  // namespace cw::nrbf
