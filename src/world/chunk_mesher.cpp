#include "world/chunk_mesher.hpp"

namespace cw {

void MeshBuffers::Clear() {
  vertexIndex = 0;
  vertices.clear();
  uvs.clear();
  normals.clear();
  triangles.clear();
  transparentTriangles.clear();
  lavaTriangles.clear();
}

}  // namespace cw
