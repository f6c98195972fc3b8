#pragma once

namespace cw {

// A chunk column's place in the 10 x 10 grid; compared by value.
struct ChunkCoord {
  int x = 0;
  int z = 0;

  ChunkCoord() = default;
  ChunkCoord(int xIn, int zIn) : x(xIn), z(zIn) {}

  bool Equals(const ChunkCoord* other) const { return other && other->x == x && other->z == z; }
  bool Equals(const ChunkCoord& other) const { return Equals(&other); }
  bool operator==(const ChunkCoord&) const = default;
};

}  // namespace cw
