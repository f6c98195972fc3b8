/*
 * Empties the mesh lists and bounds but leaves the last build's counts alone.
 */
#include "world/chunk_mesher.hpp"

namespace cw {

void MeshBuffers::Clear() {
  vertexIndex = 0;
  vertices.clear();
  uvs.clear();
  normals.clear();
  boundsMin = boundsMax = glm::vec3(0.0f);
  triangles.clear();
  transparentTriangles.clear();
  lavaTriangles.clear();
}

}  // namespace cw
