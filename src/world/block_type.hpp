#pragma once
// Block kinds and the per-face mesh data that chunk meshes copy.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace cw {

struct VertData {
  VertData() = default;
  VertData(glm::vec3 pos, glm::vec2 uvIn) : position(pos), uv(uvIn) {}
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
};

struct FaceMeshData {
  std::string direction;
  glm::vec3 normal{0.0f};
  std::vector<VertData> vertData;
  std::vector<int> triangles;  // indices into vertData, three per triangle
};

struct VoxelMeshData {
  std::string blockName;
  std::vector<FaceMeshData> faces;  // exactly six, in face order
};

struct BlockType {
  std::string blockName;
  bool isSolid = false;
  bool isTransparent = false;
  bool isFatal = false;
  std::shared_ptr<const VoxelMeshData> meshData;
  std::string icon;  // asset path of the toolbar picture
  int backFaceTexture = 0;
  int frontFaceTexture = 0;
  int topFaceTexture = 0;
  int bottomFaceTexture = 0;
  int leftFaceTexture = 0;
  int rightFaceTexture = 0;

  int GetTextureID(int faceIndex) const;
};

}  // namespace cw
