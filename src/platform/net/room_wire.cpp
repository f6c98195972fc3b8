/*
 * Turns typed room requests and server messages into packet bytes and back. A packet opens with
 * 'C', 'W' and the protocol version; each message after that is a kind byte, a two-byte body
 * length with the low byte first, and the body. Writing goes from PacketWriter::Add through
 * begin(), a visitor that fills the body with Out, and end(), which patches the length. Reading
 * goes through decodePacket, which hands each body to an In and gives up the whole packet at the
 * first error. State samples take a path of their own, gathered into shared messages under one
 * time stamp. The order of fields in an encoder and its decoder is the format itself, so the two
 * change together.
 */
#include "platform/net/room_wire.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace cw::wire {
namespace {

// Message kinds: requests below 64, server messages from 64 up, in variant order.
constexpr std::uint8_t SERVER_KIND_BASE = 64;
constexpr std::size_t STATE_INDEX = 17;
// Stops the build if a new alternative shifts StateReceived, because STATES_KIND (64 + 17 = 81)
// would then name another message.
static_assert(std::is_same_v<std::variant_alternative_t<STATE_INDEX, ServerMessage>, msg::StateReceived>);
// Samples travel in states messages, under the kind of StateReceived.
constexpr std::uint8_t STATES_KIND = SERVER_KIND_BASE + STATE_INDEX;
// The largest length that the two length bytes of a message head can hold.
constexpr std::size_t MAX_BODY = 0xffff;

// A value's type tag is its index in NetValue.
enum ValueTag : std::uint8_t { TAG_BOOL, TAG_INT, TAG_FLOAT, TAG_STRING, TAG_VEC3, TAG_QUAT, TAG_INT_ARRAY };
// The tags must follow the order of NetValue's alternatives, since the encoder writes index() and
// the decoder switches on the tag. These two checks catch a changed count and a moved vec3, not
// every possible swap.
static_assert(std::variant_size_v<NetValue> == TAG_INT_ARRAY + 1);
static_assert(std::is_same_v<std::variant_alternative_t<TAG_VEC3, NetValue>, glm::vec3>);

// Float components of a value of each tag, in payload order.
constexpr std::array<std::uint8_t, TAG_INT_ARRAY + 1> FLOAT_COMPONENTS{0, 0, 1, 0, 3, 4, 0};
constexpr std::uint32_t SIGN_BIT = 0x80000000u;

// True for +0 and -0 only. A denormal or a NaN counts as non-zero and so travels with all its
// bits.
bool isZero(float f) { return (std::bit_cast<std::uint32_t>(f) & ~SIGN_BIT) == 0; }

// A value's float components, w x y z for a quat as on the wire.
int floatsOf(const NetValue& v, std::array<float, 4>& out) {
  // The result is the number of components filled; entries of `out` past it mean nothing to the
  // caller. 0 tells sample() that the value has no floats and goes through payload() or, for a
  // bool, through the bit field.
  if (const float* f = std::get_if<float>(&v)) {
    out[0] = *f;
    return 1;
  }
  if (const glm::vec3* p = std::get_if<glm::vec3>(&v)) {
    out = {p->x, p->y, p->z, 0.0f};
    return 3;
  }
  if (const glm::quat* q = std::get_if<glm::quat>(&v)) {
    out = {q->w, q->x, q->y, q->z};
    return 4;
  }
  return 0;
}

// The bit field of a sample, filled from bit 0 of each byte.
// A value takes at most eight bits (a quat's four zeros and their signs).
struct Bits {
  std::array<std::uint8_t, MAX_STATE_VALUES> bytes{};
  std::size_t count = 0;
  void put(bool b) {
    // The bytes start at zero, so a false bit only moves the count. The eleventh bit (count 10)
    // lands in byte 1 at bit 2.
    if (b) bytes[count / 8] = static_cast<std::uint8_t>(bytes[count / 8] | 1u << (count % 8));
    ++count;
  }
};

// Appends to a vector it does not own, which must outlive it. Numbers are taken apart by shifts,
// low byte first, so the bytes do not depend on the machine's byte order: u16(0x1234) gives 34 12.
class Out {
 public:
  explicit Out(std::vector<std::uint8_t>& bytes) : b_(bytes) {}
  void u8(std::uint8_t v) { b_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  // Seven bits a byte, low first, the top bit saying more follow: a view id of a sample in two.
  void varint(std::int32_t v) {
    // 300 becomes AC 02: the low seven bits 0x2C with the top bit set, then 300 >> 7 = 2. A
    // negative number turns into a large unsigned one and takes all five bytes.
    auto u = static_cast<std::uint32_t>(v);
    while (u >= 0x80) {
      u8(static_cast<std::uint8_t>(u | 0x80));
      u >>= 7;
    }
    u8(static_cast<std::uint8_t>(u));
  }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  void flag(bool v) { u8(v ? 1 : 0); }
  // Longer texts are cut: the encoder never writes what the decoder refuses.
  void str(const std::string& s) {
    // The limit counts bytes, so a cut can fall inside a multi-byte character.
    const std::size_t n = std::min(s.size(), MAX_STRING);
    u16(static_cast<std::uint16_t>(n));
    b_.insert(b_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void vec3(const glm::vec3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
  }
  void quat(const glm::quat& q) {
    f32(q.w);
    f32(q.x);
    f32(q.y);
    f32(q.z);
  }
  void value(const NetValue& v) {
    u8(static_cast<std::uint8_t>(v.index()));
    payload(v);
  }
  // A value without its type tag.
  void payload(const NetValue& v) {
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, bool>) {
            flag(x);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            i32(x);
          } else if constexpr (std::is_same_v<T, float>) {
            f32(x);
          } else if constexpr (std::is_same_v<T, std::string>) {
            str(x);
          } else if constexpr (std::is_same_v<T, glm::vec3>) {
            vec3(x);
          } else if constexpr (std::is_same_v<T, glm::quat>) {
            quat(x);
          } else {
            // The count written must be the cut one, or the decoder would read the bytes that
            // follow as further array entries.
            const std::size_t n = std::min(x.size(), MAX_ARRAY);
            u16(static_cast<std::uint16_t>(n));
            for (std::size_t i = 0; i < n; ++i) i32(x[i]);
          }
        },
        v);
  }
  void table(const PropertyTable& t) {
    // A table over the limit keeps its first n entries in iteration order. The count goes out
    // before the entries, so the loop has to stop at exactly that number.
    const std::size_t n = std::min(t.size(), MAX_TABLE_ENTRIES);
    u16(static_cast<std::uint16_t>(n));
    std::size_t i = 0;
    for (const auto& [key, v] : t) {
      if (i++ == n) break;
      str(key);
      value(v);
    }
  }
  // A state sample, packed (room_wire.hpp).
  void sample(const std::vector<NetValue>& vs) {
    // Four parts follow each other: the count, the type nibbles, the bit field and the full
    // values. For {true, vec3(0, 1.5, -0)} that is 02, then 40 (bool 0 low, vec3 4 high), then 33
    // for the bits 1, 1 0, 0, 1 1, then the four bytes of 1.5: seven bytes in all.
    const std::size_t n = std::min(vs.size(), MAX_STATE_VALUES);
    u8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; i += 2) {
      // With an odd count the last high nibble has no value to describe and stays 0, which the
      // decoder insists on.
      const std::size_t high = i + 1 < n ? vs[i + 1].index() : 0;
      u8(static_cast<std::uint8_t>(vs[i].index() | high << 4));
    }
    Bits bits;
    std::array<float, 4> fs{};
    for (std::size_t i = 0; i < n; ++i) {
      // A bool is its bit and nothing more. Each float component gives one bit for "is zero" and,
      // only if it is, a second one for its sign, so -0 survives the trip. Ints, texts and arrays
      // put nothing here.
      if (const bool* b = std::get_if<bool>(&vs[i])) {
        bits.put(*b);
        continue;
      }
      const int k = floatsOf(vs[i], fs);
      for (int c = 0; c < k; ++c) {
        const bool zero = isZero(fs[c]);
        bits.put(zero);
        if (zero) bits.put(std::signbit(fs[c]));
      }
    }
    // Rounds up to whole bytes: 6 bits take one byte, 9 take two, and a sample without bools or
    // floats takes none.
    b_.insert(b_.end(), bits.bytes.begin(), bits.bytes.begin() + static_cast<std::ptrdiff_t>((bits.count + 7) / 8));
    // The second pass must visit the values in the same order as the first, because the decoder
    // matches the full floats to the bits by position alone.
    for (std::size_t i = 0; i < n; ++i) {
      if (std::holds_alternative<bool>(vs[i])) continue;
      const int k = floatsOf(vs[i], fs);
      if (k == 0) {
        payload(vs[i]);
        continue;
      }
      for (int c = 0; c < k; ++c) {
        if (!isZero(fs[c])) f32(fs[c]);
      }
    }
  }
  void player(const NetPlayer& p) {
    i32(p.actorNumber);
    str(p.nickname);
    table(p.properties);
  }
  void object(const NetObject& o) {
    i32(o.viewId);
    str(o.templateName);
    i32(o.ownerActor);
    vec3(o.position);
    quat(o.rotation);
  }

 private:
  std::vector<std::uint8_t>& b_;
};

// Reads with bounds: a read past the end, or a count above its limit, sets the failure and
// returns zeros, and the caller checks ok() once at the end of a message.
class In {
 public:
  // Looks at the caller's bytes without copying them, so the packet must outlive the reader. What
  // it returns is copied out and does not depend on the packet.
  explicit In(std::span<const std::uint8_t> bytes) : b_(bytes) {}
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  bool atEnd() const { return pos_ == b_.size(); }
  // Keeps the first reason, since later failures are mostly its consequences. Moving to the end
  // makes the reads that follow fail too and ends loops that run until atEnd(); for that reason
  // callers must ask ok() before they trust atEnd().
  void fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    pos_ = b_.size();
  }

  std::uint8_t u8() {
    if (pos_ + 1 > b_.size()) {
      fail("message ends early");
      return 0;
    }
    return b_[pos_++];
  }
  std::uint16_t u16() {
    // The low byte is read in a statement of its own, because the two operands of | have no fixed
    // order of evaluation.
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  // Only the shortest form is taken, so that a value has one encoding.
  std::int32_t varint() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = u8();
      // The fifth byte holds bits 28 to 31 only, so it can be at most 0x0f. This also refuses a
      // sixth byte, as a set top bit makes the byte larger than that; the loop therefore returns
      // from inside.
      if (shift == 28 && b > 0x0f) {
        fail("a number runs over 32 bits");
        return 0;
      }
      v |= static_cast<std::uint32_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) {
        // 85 00 would be a second way to write 5, so a last byte of 0 is taken only when it is the
        // sole byte. A message that ends in mid-number comes here as well, and fail() keeps the
        // earlier reason.
        if (b == 0 && shift > 0) fail("a number is not in its shortest form");
        return static_cast<std::int32_t>(v);
      }
    }
    return 0;
  }
  float f32() { return std::bit_cast<float>(u32()); }
  double f64() { return std::bit_cast<double>(u64()); }
  bool flag() {
    const std::uint8_t v = u8();
    if (v > 1) fail("a flag is neither 0 nor 1");
    return v == 1;
  }
  std::string str() {
    const std::size_t n = u16();
    if (n > MAX_STRING) {
      fail("a text is longer than " + std::to_string(MAX_STRING) + " bytes");
      return {};
    }
    // Checked before the bytes are touched, because this copy does not go through u8() and its
    // bounds check.
    if (pos_ + n > b_.size()) {
      fail("a text runs past the message");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  glm::vec3 vec3() {
    // Each declarator is complete before the next one starts, which fixes the reading order as x,
    // y, z.
    const float x = f32(), y = f32(), z = f32();
    return {x, y, z};
  }
  glm::quat quat() {
    const float w = f32(), x = f32(), y = f32(), z = f32();
    return {w, x, y, z};
  }
  NetValue value() { return payload(u8()); }
  // A value of the given type tag, without the tag.
  NetValue payload(std::uint8_t tag) {
    switch (tag) {
      case TAG_BOOL:
        return flag();
      case TAG_INT:
        return i32();
      case TAG_FLOAT:
        return f32();
      case TAG_STRING:
        return str();
      case TAG_VEC3:
        return vec3();
      case TAG_QUAT:
        return quat();
      case TAG_INT_ARRAY: {
        const std::size_t n = u16();
        if (n > MAX_ARRAY) {
          fail("an array holds more than " + std::to_string(MAX_ARRAY) + " values");
          return false;
        }
        std::vector<std::int32_t> a;
        // The count comes from the message, so memory is reserved only for what the remaining
        // bytes can hold: with 40 bytes left, at most 10 entries.
        a.reserve(std::min(n, (b_.size() - pos_) / 4));
        for (std::size_t i = 0; i < n && ok(); ++i) a.push_back(i32());
        return a;
      }
      default:
        // The bool returned after a failure is only a filler; the recorded error makes
        // decodePacket drop the message.
        fail("unknown value type");
        return false;
    }
  }
  PropertyTable table() {
    const std::size_t n = u16();
    if (n > MAX_TABLE_ENTRIES) {
      fail("a property table holds more than " + std::to_string(MAX_TABLE_ENTRIES) + " keys");
      return {};
    }
    PropertyTable t;
    for (std::size_t i = 0; i < n && ok(); ++i) {
      // The key needs its own statement: in an assignment the right side is evaluated first, so
      // t[str()] = value() would read the value before its key. A key that occurs twice keeps the
      // later value, so the table can end up smaller than the count.
      std::string key = str();
      t[std::move(key)] = value();
    }
    return t;
  }
  // A packed state sample (room_wire.hpp). Unused nibbles and bits must be 0 and zeros must
  // come from the bits, so that a sample has one encoding only.
  std::vector<NetValue> sample() {
    const std::size_t n = u8();
    if (n > MAX_STATE_VALUES) {
      fail("a state sample holds more than " + std::to_string(MAX_STATE_VALUES) + " values");
      return {};
    }
    std::array<std::uint8_t, MAX_STATE_VALUES> tags{};
    for (std::size_t i = 0; i < n; i += 2) {
      const std::uint8_t b = u8();
      // The low nibble belongs to the earlier value of the pair, the high one to the later.
      tags[i] = b & 0x0f;
      if (i + 1 < n) {
        tags[i + 1] = static_cast<std::uint8_t>(b >> 4);
      } else if (b >> 4 != 0) {
        fail("a state sample's unused type nibble is not 0");
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      // A nibble can be as high as 15 while FLOAT_COMPONENTS ends at TAG_INT_ARRAY, so every tag
      // is checked, and the method left on failure, before one serves as an index.
      if (tags[i] > TAG_INT_ARRAY) fail("unknown value type");
    }
    if (!ok()) return {};
    // The bit field's length follows from its own zero bits, so it is read bit by bit.
    std::uint8_t byte = 0;
    // 8 means that no byte is loaded. The first bit asked for fetches one, so a sample that needs
    // no bits reads no byte, just as the encoder writes none.
    std::size_t used = 8;
    auto bit = [&]() {
      if (used == 8) {
        byte = u8();
        used = 0;
      }
      return ((byte >> used++) & 1) != 0;
    };
    // Per value: the bool, or which float components are zero and which of those are -0.
    std::array<std::uint8_t, MAX_STATE_VALUES> flags{}, signs{};
    for (std::size_t i = 0; i < n; ++i) {
      if (tags[i] == TAG_BOOL) {
        flags[i] = bit() ? 1 : 0;
        continue;
      }
      // Bit c of flags marks component c as zero and bit c of signs marks it as -0. The sign bit
      // is on the wire only after a set zero bit, so reading it in any other case would shift all
      // the bits that follow.
      for (int c = 0; c < FLOAT_COMPONENTS[tags[i]]; ++c) {
        if (!bit()) continue;
        flags[i] = static_cast<std::uint8_t>(flags[i] | 1u << c);
        if (bit()) signs[i] = static_cast<std::uint8_t>(signs[i] | 1u << c);
      }
    }
    // Looks at what is left of the last byte. After 6 bits, 0x33 passes because 0x33 >> 6 is 0,
    // while 0x73 fails because 1 remains.
    if (used < 8 && (byte >> used) != 0) fail("a state sample's unused bits are not 0");
    std::vector<NetValue> vs;
    vs.reserve(n);
    std::array<float, 4> fs{};
    for (std::size_t i = 0; i < n && ok(); ++i) {
      const std::uint8_t tag = tags[i];
      if (tag == TAG_BOOL) {
        vs.emplace_back(flags[i] != 0);
        continue;
      }
      // 0 means an int, a text or an array here, as bools were dealt with above; these stand in
      // full between the floats of their neighbours.
      const int k = FLOAT_COMPONENTS[tag];
      if (k == 0) {
        vs.push_back(payload(tag));
        continue;
      }
      for (int c = 0; c < k; ++c) {
        if ((flags[i] >> c) & 1) {
          fs[c] = ((signs[i] >> c) & 1) ? -0.0f : 0.0f;
        } else {
          fs[c] = f32();
          // The encoder sends a zero as bits only, so a zero among the full floats would be a
          // second encoding of the same sample.
          if (isZero(fs[c])) fail("a state sample writes a zero in full");
        }
      }
      if (tag == TAG_FLOAT) {
        vs.emplace_back(fs[0]);
      } else if (tag == TAG_VEC3) {
        vs.emplace_back(glm::vec3(fs[0], fs[1], fs[2]));
      } else {
        // The components arrive w first, which is also the order this constructor is given.
        vs.emplace_back(glm::quat(fs[0], fs[1], fs[2], fs[3]));
      }
    }
    return vs;
  }
  NetPlayer player() {
    NetPlayer p;
    p.actorNumber = i32();
    p.nickname = str();
    p.properties = table();
    return p;
  }
  NetObject object() {
    NetObject o;
    o.viewId = i32();
    o.templateName = str();
    o.ownerActor = i32();
    o.position = vec3();
    o.rotation = quat();
    return o;
  }
  // Takes the byte as valid from 0 to `last`, so the enumerators must run from 0 without gaps and
  // `last` must be raised when one is added. After a failure the result may lie outside the enum
  // and must not be used until ok() has been checked.
  template <class E>
  E enumOf(std::uint8_t last, const char* what) {
    const std::uint8_t v = u8();
    if (v > last) fail(std::string("unknown ") + what);
    return static_cast<E>(v);
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t pos_ = 0;
  std::string error_;
};

// Requests.
struct EncodeRequest {
  // std::visit needs an overload for each request, so a new one without an encoder does not
  // compile. Nothing similar checks the order of fields: compare each overload with its case in
  // decodeRequest when changing it.
  Out& o;
  void operator()(const req::Hello& m) {
    o.str(m.gameVersion);
    o.str(m.nickname);
    o.flag(m.allowMasterKick);
  }
  void operator()(const req::Rejoin& m) {
    o.str(m.token);
    o.str(m.gameVersion);
    o.u32(m.lastEvent);
  }
  // The kind byte alone carries the request; the body has length 0.
  void operator()(const req::Bye&) {}
  void operator()(const req::SetNickname& m) { o.str(m.nickname); }
  void operator()(const req::JoinLobby& m) { o.str(m.lobby); }
  void operator()(const req::LeaveLobby&) {}
  void operator()(const req::CreateRoom& m) {
    o.str(m.name);
    o.u8(m.options.maxPlayers);
    o.flag(m.options.isOpen);
    o.flag(m.options.isListed);
    o.str(m.options.password);
    o.table(m.options.properties);
  }
  void operator()(const req::JoinRoom& m) {
    o.str(m.name);
    o.str(m.password);
  }
  void operator()(const req::JoinRandom& m) { o.table(m.expected); }
  void operator()(const req::LeaveRoom&) {}
  void operator()(const req::SetPlayerProperties& m) { o.table(m.changed); }
  void operator()(const req::SetRoomProperties& m) { o.table(m.changed); }
  void operator()(const req::SetRoomOpen& m) { o.flag(m.open); }
  void operator()(const req::SetRoomListed& m) { o.flag(m.listed); }
  void operator()(const req::Kick& m) { o.i32(m.actor); }
  void operator()(const req::LoadScene& m) { o.str(m.scene); }
  void operator()(const req::RaiseEvent& m) {
    o.u8(m.code);
    o.u8(static_cast<std::uint8_t>(m.options.target));
    o.flag(m.options.reliable);
    o.value(m.value);
  }
  void operator()(const req::CreateObject& m) {
    o.object(m.object);
    o.flag(m.roomObject);
  }
  void operator()(const req::DestroyObject& m) { o.i32(m.viewId); }
  void operator()(const req::SendState& m) {
    // The view id goes as a varint here, while the other messages with a view id use four fixed
    // bytes. The matching case must read it with varint().
    o.varint(m.viewId);
    o.sample(m.values);
  }
};

// The case numbers are the indices of ClientMessage, because Add writes index() as the kind.
// Inserting an alternative in the middle renumbers the ones after it and changes the protocol; the
// compiler does not compare these numbers with the variant.
ClientMessage decodeRequest(std::uint8_t kind, In& in) {
  switch (kind) {
    case 0: {
      req::Hello m;
      m.gameVersion = in.str();
      m.nickname = in.str();
      m.allowMasterKick = in.flag();
      return m;
    }
    case 1: {
      req::Rejoin m;
      m.token = in.str();
      m.gameVersion = in.str();
      m.lastEvent = in.u32();
      return m;
    }
    case 2:
      return req::Bye{};
    case 3:
      return req::SetNickname{in.str()};
    case 4:
      return req::JoinLobby{in.str()};
    case 5:
      return req::LeaveLobby{};
    case 6: {
      req::CreateRoom m;
      m.name = in.str();
      m.options.maxPlayers = in.u8();
      m.options.isOpen = in.flag();
      m.options.isListed = in.flag();
      m.options.password = in.str();
      m.options.properties = in.table();
      return m;
    }
    case 7: {
      req::JoinRoom m;
      m.name = in.str();
      m.password = in.str();
      return m;
    }
    case 8:
      return req::JoinRandom{in.table()};
    case 9:
      return req::LeaveRoom{};
    case 10:
      return req::SetPlayerProperties{in.table()};
    case 11:
      return req::SetRoomProperties{in.table()};
    case 12:
      return req::SetRoomOpen{in.flag()};
    case 13:
      return req::SetRoomListed{in.flag()};
    case 14:
      return req::Kick{in.i32()};
    case 15:
      return req::LoadScene{in.str()};
    case 16: {
      req::RaiseEvent m;
      m.code = in.u8();
      m.options.target = in.enumOf<EventTarget>(2, "event target");
      m.options.reliable = in.flag();
      m.value = in.value();
      return m;
    }
    case 17: {
      req::CreateObject m;
      m.object = in.object();
      m.roomObject = in.flag();
      return m;
    }
    case 18:
      return req::DestroyObject{in.i32()};
    case 19: {
      req::SendState m;
      m.viewId = in.varint();
      m.values = in.sample();
      return m;
    }
    default:
      in.fail("unknown message kind " + std::to_string(kind));
      // A return value is needed, but this one never reaches the caller of the packet decoder,
      // since the failure is already recorded.
      return req::Bye{};
  }
}

// Server messages.
struct EncodeServer {
  Out& o;
  void room(const NetRoom& r) {
    o.str(r.name);
    o.str(r.lobby);
    o.u8(r.maxPlayers);
    o.flag(r.isOpen);
    o.flag(r.isListed);
    o.table(r.properties);
    // decodeRoom refuses more than 255 players, so the count is capped here and the loop below
    // stops at the same number.
    o.u16(static_cast<std::uint16_t>(std::min<std::size_t>(r.players.size(), 255)));
    std::size_t i = 0;
    for (const auto& [actor, p] : r.players) {
      if (i++ == 255) break;
      o.player(p);
    }
    o.i32(r.masterActor);
    o.str(r.scene);
    o.u16(static_cast<std::uint16_t>(std::min<std::size_t>(r.objects.size(), 0xffff)));
    for (const auto& [id, object] : r.objects) o.object(object);
  }
  void operator()(const msg::Connected& m) { o.f64(m.serverTime); }
  void operator()(const msg::Disconnected& m) {
    o.u8(static_cast<std::uint8_t>(m.cause));
    o.str(m.reason);
  }
  void operator()(const msg::LobbyJoined& m) { o.str(m.lobby); }
  void operator()(const msg::LobbyLeft&) {}
  void operator()(const msg::RoomList& m) {
    o.u16(static_cast<std::uint16_t>(std::min<std::size_t>(m.entries.size(), 0xffff)));
    for (const RoomListEntry& e : m.entries) {
      o.str(e.name);
      o.i32(e.playerCount);
      o.u8(e.maxPlayers);
      o.flag(e.isOpen);
      o.flag(e.removed);
    }
  }
  void operator()(const msg::RoomJoined& m) {
    room(m.room);
    o.i32(m.localActor);
    o.str(m.rejoinToken);
    o.flag(m.rejoined);
    o.u32(m.eventsReceived);
  }
  void operator()(const msg::RoomLeft&) {}
  void operator()(const msg::RoomFailed& m) {
    o.u8(static_cast<std::uint8_t>(m.request));
    o.u8(static_cast<std::uint8_t>(m.refusal));
    o.str(m.message);
  }
  void operator()(const msg::PlayerEntered& m) { o.player(m.player); }
  void operator()(const msg::PlayerLeft& m) { o.i32(m.actor); }
  void operator()(const msg::MasterSwitched& m) { o.i32(m.actor); }
  void operator()(const msg::PlayerPropertiesChanged& m) {
    o.i32(m.actor);
    o.table(m.changed);
  }
  void operator()(const msg::RoomPropertiesChanged& m) { o.table(m.changed); }
  void operator()(const msg::RoomStateChanged& m) {
    o.flag(m.isOpen);
    o.flag(m.isListed);
  }
  void operator()(const msg::EventReceived& m) {
    o.u8(m.event.code);
    o.value(m.event.value);
    o.i32(m.event.senderActor);
    o.f64(m.event.serverTime);
    o.u32(m.sequence);
  }
  void operator()(const msg::ObjectCreated& m) { o.object(m.object); }
  void operator()(const msg::ObjectDestroyed& m) { o.i32(m.viewId); }
  // PacketWriter::Add puts samples into states messages; this is a sample's part of one.
  void operator()(const msg::StateReceived& m) {
    o.varint(m.viewId);
    o.sample(m.values);
  }
  void operator()(const msg::SceneLoad& m) { o.str(m.scene); }
};

NetRoom decodeRoom(In& in) {
  NetRoom r;
  r.name = in.str();
  r.lobby = in.str();
  r.maxPlayers = in.u8();
  r.isOpen = in.flag();
  r.isListed = in.flag();
  r.properties = in.table();
  const std::size_t n = in.u16();
  if (n > 255) in.fail("a room holds more than 255 players");
  for (std::size_t i = 0; i < n && in.ok(); ++i) {
    NetPlayer p = in.player();
    // The map key is taken from the player itself, so it always equals actorNumber; a number that
    // appears twice leaves the later player in the room.
    r.players[p.actorNumber] = std::move(p);
  }
  r.masterActor = in.i32();
  r.scene = in.str();
  const std::size_t objects = in.u16();
  // Testing ok() each time ends the loop soon after a cut-off message, even if the count promises
  // 65535 objects.
  for (std::size_t i = 0; i < objects && in.ok(); ++i) {
    NetObject o = in.object();
    r.objects[o.viewId] = std::move(o);
  }
  return r;
}

ServerMessage decodeServer(std::uint8_t kind, In& in) {
  // The subtraction is done in int, so a kind below 64, such as 3, gives -61 and falls to the
  // default. 17 has no case because DecodeServerPacket takes states messages apart itself.
  switch (kind - SERVER_KIND_BASE) {
    case 0:
      return msg::Connected{in.f64()};
    case 1: {
      msg::Disconnected m;
      m.cause = in.enumOf<DisconnectCause>(3, "disconnect cause");
      m.reason = in.str();
      return m;
    }
    case 2:
      return msg::LobbyJoined{in.str()};
    case 3:
      return msg::LobbyLeft{};
    case 4: {
      msg::RoomList m;
      const std::size_t n = in.u16();
      for (std::size_t i = 0; i < n && in.ok(); ++i) {
        RoomListEntry e;
        e.name = in.str();
        e.playerCount = in.i32();
        e.maxPlayers = in.u8();
        e.isOpen = in.flag();
        e.removed = in.flag();
        m.entries.push_back(std::move(e));
      }
      return m;
    }
    case 5: {
      msg::RoomJoined m;
      m.room = decodeRoom(in);
      m.localActor = in.i32();
      m.rejoinToken = in.str();
      m.rejoined = in.flag();
      m.eventsReceived = in.u32();
      return m;
    }
    case 6:
      return msg::RoomLeft{};
    case 7: {
      msg::RoomFailed m;
      m.request = in.enumOf<msg::RoomRequest>(2, "room request");
      m.refusal = in.enumOf<RoomRefusal>(6, "room refusal");
      m.message = in.str();
      return m;
    }
    case 8:
      return msg::PlayerEntered{in.player()};
    case 9:
      return msg::PlayerLeft{in.i32()};
    case 10:
      return msg::MasterSwitched{in.i32()};
    case 11: {
      msg::PlayerPropertiesChanged m;
      m.actor = in.i32();
      m.changed = in.table();
      return m;
    }
    case 12:
      return msg::RoomPropertiesChanged{in.table()};
    case 13: {
      msg::RoomStateChanged m;
      m.isOpen = in.flag();
      m.isListed = in.flag();
      return m;
    }
    case 14: {
      msg::EventReceived m;
      m.event.code = in.u8();
      m.event.value = in.value();
      m.event.senderActor = in.i32();
      m.event.serverTime = in.f64();
      m.sequence = in.u32();
      // Reliability has no byte of its own. A sequence of 0 stands for an unreliable event, so the
      // sender must number reliable events from 1 up.
      m.reliable = m.sequence != 0;
      return m;
    }
    case 15:
      return msg::ObjectCreated{in.object()};
    case 16:
      return msg::ObjectDestroyed{in.i32()};
    case 18:
      return msg::SceneLoad{in.str()};
    default:
      in.fail("unknown message kind " + std::to_string(kind));
      return msg::LobbyLeft{};
  }
}

Error headerError(std::span<const std::uint8_t> packet) {
  if (packet.size() < HEADER_SIZE) return Error{"packet shorter than its header"};
  if (packet[0] != 'C' || packet[1] != 'W') return Error{"not a room protocol packet"};
  // Meant for a packet that headerOk has refused: with length and letters ruled out, only the
  // version can be the cause.
  return Error{"protocol version " + std::to_string(packet[2]) + " is not spoken here, only " +
               std::to_string(PROTOCOL_VERSION)};
}

bool headerOk(std::span<const std::uint8_t> packet) {
  // The size test comes first because && stops there, so a short packet is never indexed.
  return packet.size() >= HEADER_SIZE && packet[0] == 'C' && packet[1] == 'W' && packet[2] == PROTOCOL_VERSION;
}

// Decode(kind, in, messages) appends what one message holds: a states message holds many.
template <class Message, class Decode>
Result<std::vector<Message>> decodePacket(std::span<const std::uint8_t> packet, std::size_t maxBody,
                                          std::size_t maxMessages, Decode decode) {
  // A packet that is only a header gives an empty list and no error.
  if (!headerOk(packet)) return headerError(packet);
  std::vector<Message> messages;
  std::size_t pos = HEADER_SIZE;
  std::size_t count = 0;
  while (pos < packet.size()) {
    // The count is compared before it is raised: with a limit of 2 the third message sees 2 and is
    // refused, while exactly two pass.
    if (count++ == maxMessages) return Error{"more than " + std::to_string(maxMessages) + " messages in a packet"};
    if (pos + MESSAGE_HEAD_SIZE > packet.size()) return Error{"message head cut off"};
    const std::uint8_t kind = packet[pos];
    const std::size_t length = packet[pos + 1] | (packet[pos + 2] << 8);
    pos += MESSAGE_HEAD_SIZE;
    if (length > maxBody) return Error{"message of " + std::to_string(length) + " bytes is over the limit"};
    // subspan below requires a range inside the packet, so this test has to come before it. The In
    // then sees one body only and cannot read into the next message.
    if (pos + length > packet.size()) return Error{"message body runs past the packet"};
    In in(packet.subspan(pos, length));
    decode(kind, in, messages);
    // ok() must come before atEnd(), because a failed reader also stands at the end. Bytes left
    // over are an error too, so an encoder that gains a field shows up against an older decoder.
    if (!in.ok()) return Error{in.error()};
    if (!in.atEnd()) return Error{"message has bytes left over"};
    pos += length;
  }
  return messages;
}

const char* const REQUEST_NAMES[] = {"hello", "rejoin", "bye", "set_nickname", "join_lobby", "leave_lobby",
                                     "create_room", "join_room", "join_random", "leave_room",
                                     "set_player_properties", "set_room_properties", "set_room_open",
                                     "set_room_listed", "kick", "load_scene", "raise_event", "create_object",
                                     "destroy_object", "send_state"};
// Compares the number of names only; their order has to be kept in step with the variant by hand.
static_assert(std::size(REQUEST_NAMES) == std::variant_size_v<ClientMessage>);

}  // namespace

void PacketWriter::begin(std::uint8_t kind) {
  // The header is written with the first message, so a writer without messages stays empty. The
  // two zeros below hold the place of the length until end() knows it.
  if (bytes_.empty()) bytes_ = {'C', 'W', PROTOCOL_VERSION};
  // Any new message closes the open states message, since samples can only be appended to the last
  // message of the buffer. AddState sets the flag again after its own begin().
  statesOpen_ = false;
  bytes_.push_back(kind);
  bytes_.push_back(0);
  bytes_.push_back(0);
  bodyAt_ = bytes_.size();
}

void PacketWriter::end() {
  // Works from bodyAt_ each time, so it may be called again after the body has grown; AddState
  // does this for each sample. A length of 300 is stored as 2C 01.
  const std::size_t length = std::min<std::size_t>(bytes_.size() - bodyAt_, MAX_BODY);
  bytes_.resize(bodyAt_ + length);
  bytes_[bodyAt_ - 2] = static_cast<std::uint8_t>(length);
  bytes_[bodyAt_ - 1] = static_cast<std::uint8_t>(length >> 8);
}

void PacketWriter::Add(const ClientMessage& message) {
  begin(static_cast<std::uint8_t>(message.index()));
  Out out(bytes_);
  std::visit(EncodeRequest{out}, message);
  end();
}

void PacketWriter::Add(const ServerMessage& message) {
  if (const auto* state = std::get_if<msg::StateReceived>(&message)) {
    // The sample is encoded aside first, because AddState has to know its size to decide whether
    // it still fits the open message. scratch_ is cleared, not replaced, so its memory serves the
    // next sample.
    scratch_.clear();
    EncodeState(state->viewId, state->values, scratch_);
    AddState(state->serverTime, scratch_);
    return;
  }
  begin(static_cast<std::uint8_t>(SERVER_KIND_BASE + message.index()));
  Out out(bytes_);
  std::visit(EncodeServer{out}, message);
  end();
}

void PacketWriter::AddState(double serverTime, std::span<const std::uint8_t> encoded) {
  // Without this, an empty sample could open a message holding a stamp alone, which
  // DecodeServerPacket refuses.
  if (encoded.empty()) return;
  const std::uint32_t stamp = ClockStamp(serverTime);
  // A sample joins the open message only if its stamp is the same and the body stays within 65535
  // bytes. Times 12.0001 and 12.0004 both give stamp 12000 and share one message. statesOpen_ is
  // tested first, as bodyAt_ belongs to a states message only while it is set.
  if (!statesOpen_ || stamp != statesStamp_ || bytes_.size() - bodyAt_ + encoded.size() > MAX_BODY) {
    begin(STATES_KIND);
    Out(bytes_).u32(stamp);
    statesOpen_ = true;
    statesStamp_ = stamp;
  }
  bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
  end();
}

// Appends to `out` without clearing it. The bytes hold neither kind nor time, so one encoding can
// be passed to AddState of several writers.
void EncodeState(int viewId, const std::vector<NetValue>& values, std::vector<std::uint8_t>& out) {
  Out o(out);
  o.varint(viewId);
  o.sample(values);
}

std::uint32_t ClockStamp(double serverTime) {
  // Written as !(x > 0) so that NaN is caught as well. Infinity has to go too, because fmod of it
  // is NaN, which has no defined conversion to an integer.
  if (!(serverTime > 0.0) || !std::isfinite(serverTime)) return 0;
  // Whole milliseconds modulo 2^32, so the stamp starts again from 0 after about 49.7 days:
  // 12.3456 s gives 12346.
  return static_cast<std::uint32_t>(std::fmod(std::round(serverTime * 1000.0), 4294967296.0));
}

// Undoes ClockStamp by picking the time with this stamp that lies closest to `near`. The guess
// must be within half a wrap, just under 25 days, of the true time, or the wrong wrap is chosen.
double ClockFromStamp(std::uint32_t stamp, double near) {
  constexpr double WRAP = 4294967296.0;
  const double nearMs = std::max(near, 0.0) * 1000.0;
  // The wraps below `near`, and the one above if that is nearer.
  double wraps = std::floor((nearMs - stamp) / WRAP);
  // A stamp slightly ahead of `near` in the first wrap gives -1 here: 12400 against 12.3 s. Server
  // time does not go below 0, so the result stays 12.4 s.
  if (wraps < 0) wraps = 0;
  double ms = stamp + wraps * WRAP;
  // Covers a stamp that has just wrapped. With near = 4294967 s and stamp 500, the candidates are
  // 0.5 s and 4294967.796 s; the second is only 0.796 s away and wins.
  if (std::abs(ms + WRAP - nearMs) < std::abs(ms - nearMs)) ms += WRAP;
  return ms / 1000.0;
}

std::vector<std::uint8_t> PacketWriter::Take() {
  bodyAt_ = 0;
  // Without the reset, the next AddState with the same stamp would append a sample to an empty
  // buffer, with neither header nor message head before it.
  statesOpen_ = false;
  // Hands the buffer over and leaves an empty one, so the writer can start its next packet at
  // once. If nothing was added, the result is empty and lacks even a header.
  return std::exchange(bytes_, {});
}

void PacketWriter::Clear() {
  bodyAt_ = 0;
  statesOpen_ = false;
  // Drops the packet but keeps the allocated memory, unlike Take, which gives it away.
  bytes_.clear();
}

Result<std::vector<ClientMessage>> DecodeClientPacket(std::span<const std::uint8_t> packet) {
  // The size is checked before anything is parsed; decodePacket then applies the tighter limits on
  // body size and message count.
  if (packet.size() > MAX_CLIENT_PACKET) return Error{"packet of " + std::to_string(packet.size()) + " bytes is over the limit"};
  return decodePacket<ClientMessage>(packet, MAX_CLIENT_MESSAGE, MAX_CLIENT_MESSAGES_PER_PACKET,
                                     [](std::uint8_t kind, In& in, std::vector<ClientMessage>& out) {
                                       out.push_back(decodeRequest(kind, in));
                                     });
}

// Server packets have no cap on the number of messages, and any length two bytes can express is
// accepted. `clockNear` is the caller's estimate of the server's clock in seconds, used only to
// complete the short stamps of states messages.
Result<std::vector<ServerMessage>> DecodeServerPacket(std::span<const std::uint8_t> packet, double clockNear) {
  return decodePacket<ServerMessage>(
      packet, MAX_BODY, std::numeric_limits<std::size_t>::max(),
      [clockNear](std::uint8_t kind, In& in, std::vector<ServerMessage>& out) {
        if (kind != STATES_KIND) {
          out.push_back(decodeServer(kind, in));
          return;
        }
        const double time = ClockFromStamp(in.u32(), clockNear);
        // ok() is tested first because a stamp that was cut off also leaves the reader at the end,
        // and that failure already has its reason.
        if (in.ok() && in.atEnd()) in.fail("a states message without samples");
        // No count is sent: samples follow each other until the body ends. The loop must finish,
        // as each round either consumes bytes or fails, and a failure moves the reader to the end.
        while (in.ok() && !in.atEnd()) {
          msg::StateReceived m;
          m.viewId = in.varint();
          m.values = in.sample();
          m.serverTime = time;
          out.push_back(std::move(m));
        }
      });
}

// The text comes from a constant table, so it stays valid and the caller does not free it.
const char* KindName(const ClientMessage& message) { return REQUEST_NAMES[message.index()]; }

}  // namespace cw::wire
