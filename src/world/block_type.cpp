/*
 * Maps a face index, in the order back, front, top, bottom, left, right, to its atlas tile; an
 * index outside 0..5 is logged and yields tile 0.
 */
#include "world/block_type.hpp"

#include "platform/log.hpp"

namespace cw {

int BlockType::GetTextureID(int faceIndex) const {
  switch (faceIndex) {
    case 0: return backFaceTexture;
    case 1: return frontFaceTexture;
    case 2: return topFaceTexture;
    case 3: return bottomFaceTexture;
    case 4: return leftFaceTexture;
    case 5: return rightFaceTexture;
    default:
      Log::Write("Error in GetTextureID; invalid face index");
      return 0;
  }
}

}  // namespace cw
