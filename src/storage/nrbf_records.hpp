#pragma once
// The objects of an [MS-NRBF] stream as the parser collects them, before any reference is
// followed: class instances, strings and arrays by object id.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>
#include <vector>

#include "storage/nrbf_format.hpp"

namespace cw::nrbf {

// Bounds that keep a hostile stream from costing unbounded time or memory. A full level
// is about 1.3 MB and a few hundred records; these leave generous room above that.
struct Limits {
  static constexpr std::size_t MaxStreamBytes = 32u << 20;
  static constexpr std::size_t MaxStringBytes = 64u << 10;
  static constexpr std::size_t MaxRecords = 1u << 18;
  // Member names, member types, class values and array slots, summed over the stream.
  static constexpr std::size_t MaxItems = 1u << 21;
  static constexpr std::int32_t MaxMembers = 1024;
  static constexpr std::int32_t MaxRank = 32;
  static constexpr int MaxDepth = 64;
};

struct Value {
  enum class Kind : std::uint8_t { Null, Primitive, Reference };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;
  std::int32_t ref = 0;
  std::int64_t integer = 0;  // integer types, Boolean and Char
  double real = 0.0;         // Single and Double
};

struct TypeInfo {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // for Primitive and PrimitiveArray
  std::string className;                          // for Class and SystemClass
};

struct ClassMeta {
  std::string name;
  std::vector<std::string> memberNames;
  // Empty for the untyped class records, whose values all come as records.
  std::vector<TypeInfo> memberTypes;

  // The first member of that name, or -1.
  int memberIndex(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
      if (memberNames[i] == member) return static_cast<int>(i);
    }
    return -1;
  }
};

struct Object {
  enum class Kind : std::uint8_t { Class, String, Array };
  Kind kind = Kind::Class;
  std::size_t meta = 0;        // class: index into Stream::metas
  std::vector<Value> values;   // class members in declaration order, or non-primitive array slots
  std::string text;            // string
  std::vector<std::int32_t> lengths;  // array
  TypeInfo elementType;               // array
  std::span<const std::uint8_t> bytes;  // array of primitive Byte: a view into the stream
};

struct Stream {
  std::int32_t rootId = 0;
  std::deque<ClassMeta> metas;  // a deque: parsing nested records appends while a meta is in use
  std::vector<Object> objects;
  std::unordered_map<std::int32_t, std::size_t> objectIndex;

  const Object* find(std::int32_t id) const {
    auto it = objectIndex.find(id);
    return it == objectIndex.end() ? nullptr : &objects[it->second];
  }
};

}  // namespace cw::nrbf
