/*
 * Turns a binary object stream into a flat table of objects in one forward pass. The run loop
 * checks the header, then hands records to readers for classes, strings and arrays, which come
 * back to readObjectRecord for objects written inline in a member or element. Each finished object
 * is filed under its id, and slots keep only that id, so references may point forward and nothing
 * here resolves them. Running counts of records and items, checked against Limits, bound the work,
 * and the first failure stops the parse.
 */
#include "storage/nrbf_parser.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "storage/byte_stream.hpp"
#include "storage/nrbf_primitive.hpp"

namespace cw::nrbf {
namespace {

// Jagged arrays count as one-dimensional too: their elements are arrays, but the outer array has a
// single length. Only the rectangular shapes may have a rank above 1.
bool isSingleDimension(BinaryArrayType t) {
  return t == BinaryArrayType::Single || t == BinaryArrayType::SingleOffset || t == BinaryArrayType::Jagged ||
         t == BinaryArrayType::JaggedOffset;
}

class Parser {
 public:
  Parser(std::span<const std::uint8_t> data, KnownMemberType knownType)
      : in_(data), size_(data.size()), knownType_(knownType) {}
  Result<Stream> run();

 private:
  // Helpers return false once error_ holds the first problem.
  bool fail(const std::string& what);
  bool readU8(std::uint8_t& v, const char* what);
  bool readI32(std::int32_t& v, const char* what);
  bool readCount(std::int32_t& v, const char* what);
  bool readString(std::string& out, const char* what);
  bool readPrimitiveType(PrimitiveType& type, const char* what);
  bool spend(std::size_t items);
  bool countRecord();

  bool readHeader();
  bool readLibrary();
  bool knownLibrary(std::int32_t id);
  bool readObjectRecord(RecordType type, int depth, std::int32_t& id);
  bool readClass(RecordType type, int depth, std::int32_t& id);
  bool readClassInfo(ClassMeta& meta, std::int32_t& id);
  bool readMemberTypes(ClassMeta& meta);
  bool inferMemberTypes(ClassMeta& meta);
  bool readTypeInfo(std::uint8_t binary, TypeInfo& info);
  bool readArray(RecordType type, int depth, std::int32_t& id);
  bool readElements(Object& array, std::size_t count, int depth);
  bool readValues(std::size_t count, const std::vector<TypeInfo>* types, std::vector<Value>& values, int depth);
  bool readRecordValue(int depth, Value& out, std::size_t& run);
  bool readPrimitive(PrimitiveType type, Value& v);
  bool addObject(std::int32_t id, Object object);

  ByteReader in_;
  std::size_t size_;
  KnownMemberType knownType_;
  Stream stream_;
  // Object id of the record that defined a class, mapped to the index of its description in
  // stream_.metas. Objects made by ClassWithId are not entered.
  std::unordered_map<std::int32_t, std::size_t> metaIndex_;
  std::unordered_set<std::int32_t> libraries_;
  std::size_t records_ = 0;
  std::size_t items_ = 0;
  std::string error_;
};

// Returns false in every case so that callers can return its result directly. Only the first
// message is kept; the position is where reading stopped, which may be past the bad value.
bool Parser::fail(const std::string& what) {
  if (error_.empty()) error_ = what + " (at byte " + std::to_string(in_.position()) + ")";
  return false;
}

bool Parser::readU8(std::uint8_t& v, const char* what) {
  auto b = in_.u8();
  if (!b) return fail(std::string("stream ends inside ") + what);
  v = *b;
  return true;
}

bool Parser::readI32(std::int32_t& v, const char* what) {
  auto i = in_.i32();
  if (!i) return fail(std::string("stream ends inside ") + what);
  v = *i;
  return true;
}

bool Parser::readCount(std::int32_t& v, const char* what) {
  if (!readI32(v, what)) return false;
  if (v < 0) return fail(std::string("negative ") + what + " " + std::to_string(v));
  return true;
}

bool Parser::readString(std::string& out, const char* what) {
  auto length = in_.varLength();
  if (!length) return fail(std::string("bad length of ") + what);
  if (*length > Limits::MaxStringBytes) {
    return fail(std::string(what) + " of " + std::to_string(*length) + " bytes is too long");
  }
  auto raw = in_.bytes(*length);
  if (!raw) return fail(std::string("stream ends inside ") + what);
  out.assign(reinterpret_cast<const char*>(raw->data()), raw->size());
  return true;
}

// A primitive type code, which must name a value type (not Null or String).
bool Parser::readPrimitiveType(PrimitiveType& type, const char* what) {
  std::uint8_t p = 0;
  if (!readU8(p, what)) return false;
  if (!IsPrimitiveType(p)) return fail("invalid primitive type " + std::to_string(p));
  type = static_cast<PrimitiveType>(p);
  return true;
}

bool Parser::spend(std::size_t items) {
  // Comparing with what is left, instead of adding first, cannot wrap around: items_ never exceeds
  // MaxItems, so the subtraction stays at zero or above.
  if (items > Limits::MaxItems - items_) return fail("stream holds too many members and elements");
  items_ += items;
  return true;
}

bool Parser::countRecord() {
  if (++records_ > Limits::MaxRecords) return fail("stream holds too many records");
  return true;
}

Result<Stream> Parser::run() {
  if (size_ > Limits::MaxStreamBytes) return Error{"stream of " + std::to_string(size_) + " bytes is too large"};
  bool ok = readHeader();
  while (ok) {
    std::uint8_t raw = 0;
    // Running out of bytes here is an error, since only MessageEnd ends a stream. Every way out of
    // the loop other than that record has already set error_.
    if (!readU8(raw, "the record list (no MessageEnd)") || !countRecord()) break;
    auto type = static_cast<RecordType>(raw);
    // Bytes after MessageEnd are not read, and whether rootId names a known object is left to the
    // caller.
    if (type == RecordType::MessageEnd) return std::move(stream_);
    if (type == RecordType::BinaryLibrary) {
      ok = readLibrary();
      continue;
    }
    std::int32_t id = 0;
    ok = readObjectRecord(type, 1, id);
  }
  return Error{error_};
}

bool Parser::readHeader() {
  std::uint8_t type = 0;
  if (!readU8(type, "the header")) return false;
  if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
    return fail("not a binary object stream (first byte " + std::to_string(type) + ")");
  }
  std::int32_t headerId = 0, major = 0, minor = 0;
  if (!readI32(stream_.rootId, "the header") || !readI32(headerId, "the header") || !readI32(major, "the header") ||
      !readI32(minor, "the header")) {
    return false;
  }
  if (major != 1 || minor != 0) {
    return fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
  }
  return true;
}

// The name is read to move past it and then dropped; later records are checked only against the
// id.
bool Parser::readLibrary() {
  std::int32_t id = 0;
  std::string name;
  if (!readI32(id, "a library record") || !readString(name, "a library name")) return false;
  if (!libraries_.insert(id).second) return fail("library id " + std::to_string(id) + " is defined twice");
  return true;
}

bool Parser::knownLibrary(std::int32_t id) {
  return libraries_.count(id) ? true : fail("library id " + std::to_string(id) + " is not defined before its use");
}

// id receives the object's own id, which readRecordValue leaves as the reference in the enclosing
// slot. Nulls, references and typed primitives are handled there before this call, so they are
// refused only at the top level.
bool Parser::readObjectRecord(RecordType type, int depth, std::int32_t& id) {
  switch (type) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
      return readClass(type, depth, id);
    case RecordType::BinaryObjectString: {
      Object text;
      text.kind = Object::Kind::String;
      if (!readI32(id, "a string record") || !readString(text.text, "a string")) return false;
      return addObject(id, std::move(text));
    }
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
      return readArray(type, depth, id);
    default:
      return fail("unexpected record type " + std::to_string(static_cast<int>(type)));
  }
}

bool Parser::readClass(RecordType type, int depth, std::int32_t& id) {
  Object object;
  // This record carries no description of its own: metadataId is the object id of an earlier
  // record that defined the class, and both objects share its entry in metas.
  if (type == RecordType::ClassWithId) {
    std::int32_t metadataId = 0;
    if (!readI32(id, "a class record") || !readI32(metadataId, "a class record")) return false;
    auto it = metaIndex_.find(metadataId);
    if (it == metaIndex_.end()) {
      return fail("class record refers to metadata " + std::to_string(metadataId) + " that no earlier class defines");
    }
    object.meta = it->second;
  } else {
    ClassMeta meta;
    if (!readClassInfo(meta, id)) return false;
    bool typed = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
    // An untyped class is given types only when knownType_ recognises one of its members;
    // otherwise memberTypes stays empty.
    if (typed ? !readMemberTypes(meta) : !inferMemberTypes(meta)) return false;
    if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
      std::int32_t library = 0;
      if (!readI32(library, "a class record") || !knownLibrary(library)) return false;
    }
    // The class is registered before its members are read, so that an object nested inside this
    // one can already reuse it by ClassWithId. An id already held by a finished string or array is
    // caught later by addObject.
    if (metaIndex_.count(id)) return fail("object id " + std::to_string(id) + " is defined twice");
    object.meta = stream_.metas.size();
    metaIndex_.emplace(id, object.meta);
    stream_.metas.push_back(std::move(meta));
  }
  const ClassMeta& meta = stream_.metas[object.meta];
  const auto* types = meta.memberTypes.empty() ? nullptr : &meta.memberTypes;
  if (!readValues(meta.memberNames.size(), types, object.values, depth)) return false;
  return addObject(id, std::move(object));
}

bool Parser::readClassInfo(ClassMeta& meta, std::int32_t& id) {
  std::int32_t count = 0;
  if (!readI32(id, "a class record") || !readString(meta.name, "a class name") ||
      !readCount(count, "member count")) {
    return false;
  }
  // The count is bounded and charged before the resize, so a few bytes of input cannot demand a
  // huge vector.
  if (count > Limits::MaxMembers) return fail("class " + meta.name + " has too many members");
  if (!spend(static_cast<std::size_t>(count))) return false;
  meta.memberNames.resize(static_cast<std::size_t>(count));
  for (auto& name : meta.memberNames) {
    if (!readString(name, "a member name")) return false;
  }
  return true;
}

bool Parser::readMemberTypes(ClassMeta& meta) {
  std::size_t count = meta.memberNames.size();
  if (!spend(count)) return false;
  // All kind bytes come first, followed by the extra details of each member in the same order.
  // kinds is a view into the input, so it stays valid while readTypeInfo moves the position.
  auto kinds = in_.bytes(count);
  if (!kinds) return fail("stream ends inside member types");
  meta.memberTypes.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!readTypeInfo((*kinds)[i], meta.memberTypes[i])) return false;
  }
  return true;
}

// Leaves memberTypes empty when no member is known, which keeps the whole class in record form.
// With at least one match, the known members are read raw and the other entries keep a default
// TypeInfo. Objects that reuse the class through ClassWithId follow the same choice.
bool Parser::inferMemberTypes(ClassMeta& meta) {
  if (!knownType_) return true;
  std::vector<TypeInfo> types(meta.memberNames.size());
  bool anyKnown = false;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (auto primitive = knownType_(meta.name, meta.memberNames[i])) {
      types[i] = {BinaryType::Primitive, *primitive, {}};
      anyKnown = true;
    }
  }
  if (!anyKnown) return true;
  if (!spend(types.size())) return false;
  meta.memberTypes = std::move(types);
  return true;
}

bool Parser::readTypeInfo(std::uint8_t binary, TypeInfo& info) {
  if (binary > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
    return fail("invalid member type " + std::to_string(binary));
  }
  info.binary = static_cast<BinaryType>(binary);
  // How much follows depends on the kind: a primitive code, a class name, a class name with a
  // library id, or nothing for strings, objects and their arrays. Reading the wrong amount would
  // shift everything after it.
  switch (info.binary) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
      return readPrimitiveType(info.primitive, "a primitive type");
    case BinaryType::SystemClass:
      return readString(info.className, "a class name");
    case BinaryType::Class: {
      std::int32_t library = 0;
      return readString(info.className, "a class name") && readI32(library, "a class type") && knownLibrary(library);
    }
    default:
      return true;
  }
}

bool Parser::readArray(RecordType type, int depth, std::int32_t& id) {
  Object array;
  array.kind = Object::Kind::Array;
  if (!readI32(id, "an array record")) return false;
  if (type == RecordType::BinaryArray) {
    std::uint8_t shape = 0;
    std::int32_t rank = 0;
    if (!readU8(shape, "an array record") || !readI32(rank, "an array rank")) return false;
    if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
      return fail("invalid array type " + std::to_string(shape));
    }
    auto arrayType = static_cast<BinaryArrayType>(shape);
    if (rank < 1 || rank > Limits::MaxRank || (isSingleDimension(arrayType) && rank != 1)) {
      return fail("invalid array rank " + std::to_string(rank));
    }
    if (!spend(static_cast<std::size_t>(rank))) return false;
    array.lengths.resize(static_cast<std::size_t>(rank));
    for (auto& length : array.lengths) {
      if (!readCount(length, "array length")) return false;
    }
    bool offsets = arrayType == BinaryArrayType::SingleOffset || arrayType == BinaryArrayType::JaggedOffset ||
                   arrayType == BinaryArrayType::RectangularOffset;
    // Lower bounds take four bytes per dimension and are passed over, so nothing of an array's
    // offsets reaches the object table.
    if (offsets && !in_.skip(4 * static_cast<std::size_t>(rank))) return fail("stream ends inside array bounds");
    std::uint8_t element = 0;
    if (!readU8(element, "an array element type") || !readTypeInfo(element, array.elementType)) return false;
  } else {
    std::int32_t length = 0;
    if (!readCount(length, "array length")) return false;
    array.lengths = {length};
    if (type == RecordType::ArraySinglePrimitive) {
      array.elementType.binary = BinaryType::Primitive;
      if (!readPrimitiveType(array.elementType.primitive, "an array element type")) return false;
    } else {
      array.elementType.binary = type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
    }
  }
  std::uint64_t count = 1;
  for (auto length : array.lengths) {
    count *= static_cast<std::uint64_t>(length);
    // Every element costs at least one byte or one item, so this bounds the product early.
    if (count > size_ + Limits::MaxItems) return fail("array is too large");
  }
  if (!readElements(array, static_cast<std::size_t>(count), depth)) return false;
  return addObject(id, std::move(array));
}

bool Parser::readElements(Object& array, std::size_t count, int depth) {
  if (array.elementType.binary != BinaryType::Primitive) return readValues(count, nullptr, array.values, depth);
  PrimitiveType type = array.elementType.primitive;
  std::size_t size = PrimitiveSize(type);
  // Dividing the bytes left avoids an overflow in count * size: 100 Int32 values with 399 bytes
  // left fail, since 399 / 4 is 99. Char and Decimal report size 0 but take at least one byte
  // each, so they are measured as 1.
  if (count > in_.remaining() / (size ? size : 1)) return fail("stream ends inside array elements");
  if (type == PrimitiveType::Byte) {
    array.bytes = *in_.bytes(count);
    return true;
  }
  // Other fixed-size elements are skipped without being kept; Char and Decimal must be decoded one
  // by one to find where they end.
  if (size) return in_.skip(count * size);
  Value ignored;
  for (std::size_t i = 0; i < count; ++i) {
    if (!readPrimitive(type, ignored)) return false;
  }
  return true;
}

bool Parser::readValues(std::size_t count, const std::vector<TypeInfo>* types, std::vector<Value>& values,
                        int depth) {
  if (!spend(count)) return false;
  values.resize(count);
  // Advances by the number of slots each record fills. With 5 slots and a null run of 3 at slot 1,
  // slots 1 to 3 stay null and reading resumes at slot 4.
  for (std::size_t i = 0; i < count;) {
    if (types && (*types)[i].binary == BinaryType::Primitive) {
      values[i].kind = Value::Kind::Primitive;
      values[i].type = (*types)[i].primitive;
      if (!readPrimitive(values[i].type, values[i])) return false;
      ++i;
      continue;
    }
    std::size_t run = 1;
    if (!readRecordValue(depth, values[i], run)) return false;
    if (run > count - i) return fail("null run of " + std::to_string(run) + " runs past the end of its object");
    // Slot i was already found not to be primitive, so the check starts at the next one. A raw
    // primitive has no null form, and a run across it would lose step with the data.
    for (std::size_t k = 1; k < run; ++k) {
      if (types && (*types)[i + k].binary == BinaryType::Primitive) return fail("null run covers a primitive member");
    }
    i += run;
  }
  return true;
}

// Fills one slot from the next record. Library records may stand before the value, so they are
// taken in and the loop goes round again; each still counts towards MaxRecords. run tells
// readValues how many slots the record covers.
bool Parser::readRecordValue(int depth, Value& out, std::size_t& run) {
  for (;;) {
    std::uint8_t raw = 0;
    if (!readU8(raw, "a member value") || !countRecord()) return false;
    auto type = static_cast<RecordType>(raw);
    run = 1;
    out = Value{};
    switch (type) {
      case RecordType::BinaryLibrary:
        if (!readLibrary()) return false;
        continue;
      case RecordType::ObjectNull:
        return true;
      case RecordType::ObjectNullMultiple256: {
        std::uint8_t n = 0;
        if (!readU8(n, "a null run")) return false;
        run = n;
        // A zero run is refused because readValues would otherwise not advance.
        return n > 0 || fail("empty null run");
      }
      case RecordType::ObjectNullMultiple: {
        std::int32_t n = 0;
        if (!readI32(n, "a null run")) return false;
        run = static_cast<std::size_t>(n > 0 ? n : 0);
        return n > 0 || fail("empty null run");
      }
      case RecordType::MemberReference:
        out.kind = Value::Kind::Reference;
        return readI32(out.ref, "a reference");
      case RecordType::MemberPrimitiveTyped:
        out.kind = Value::Kind::Primitive;
        return readPrimitiveType(out.type, "a primitive value") && readPrimitive(out.type, out);
      default:
        // depth is 1 for a top-level object, so objects may nest MaxDepth levels deep; this bounds
        // the recursion through readClass and readArray.
        if (depth >= Limits::MaxDepth) return fail("records are nested too deeply");
        // The object goes into the table and the slot gets only its id, just as if a
        // MemberReference had named it.
        out.kind = Value::Kind::Reference;
        return readObjectRecord(type, depth + 1, out.ref);
    }
  }
}

bool Parser::readPrimitive(PrimitiveType type, Value& v) {
  if (auto problem = ReadPrimitive(in_, type, v)) return fail(*problem);
  return true;
}

bool Parser::addObject(std::int32_t id, Object object) {
  if (!stream_.objectIndex.emplace(id, stream_.objects.size()).second) {
    return fail("object id " + std::to_string(id) + " is defined twice");
  }
  stream_.objects.push_back(std::move(object));
  return true;
}

}  // namespace

Result<Stream> ParseStream(std::span<const std::uint8_t> data, KnownMemberType knownType) {
  return Parser(data, knownType).run();
}

}  // namespace cw::nrbf
