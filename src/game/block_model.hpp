#pragma once
// Models made of boxes, described as data: a node has a name, a pivot (its position in the
// parent), a rotation in degrees, boxes in its own space and child nodes. Each node becomes a
// scene object; its boxes become one mesh with a sub-mesh per colour.
//
//   {"name": "Finish", "tag": "Finish", "pivot": [0, 0, 0], "rotation": [0, 0, 0],
//    "boxes": [{"from": [-0.5, 0, -0.5], "to": [0.5, 0.2, 0.5], "color": [1, 0.8, 0.1, 1]}],
//    "colliders": [{"box": {"center": [0, 1, 0], "size": [1.2, 2.5, 1.2]}, "trigger": true},
//                  {"sphere": {"center": [0, 0.5, 0], "radius": 0.5}}],
//    "children": [ ...nodes... ]}
//
// Colliders are in the node's own space, like its boxes; without "trigger" they are solid.
// "lights": [{"center": [0, 2.4, 0], "color": [1, 0.8, 0.5], "intensity": 1, "range": 5}] gives
// the node small point lights (lamps, torches), drawn at the quality presets that allow them.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.hpp"
#include "platform/result.hpp"

namespace cw {

class Engine;
class GameObject;

struct ModelBox {
  glm::vec3 from{0.0f};
  glm::vec3 to{1.0f};
  glm::vec4 color{1.0f};
};

struct ModelCollider {
  enum class Shape { Box, Sphere };
  Shape shape = Shape::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  bool trigger = false;
};

struct ModelLight {
  glm::vec3 center{0.0f};
  glm::vec3 color{1.0f, 0.72f, 0.42f};
  float intensity = 1.0f;
  float range = 5.0f;
};

struct ModelNode {
  std::string name;
  std::string tag;
  glm::vec3 pivot{0.0f};
  glm::vec3 rotation{0.0f};
  std::vector<ModelBox> boxes;
  std::vector<ModelCollider> colliders;
  std::vector<ModelLight> lights;
  std::vector<ModelNode> children;
};

// Bounded: at most 64 levels of nesting, 4096 boxes, 4096 colliders and 64 lights in all.
Result<ModelNode> ParseBlockModel(const std::string& jsonText);

// Builds the node tree as scene objects; returns the root.
GameObject* BuildBlockModel(Engine& engine, const ModelNode& root, GameObject* parent = nullptr);

// The mesh of a list of boxes, one sub-mesh per distinct colour (in order of first use).
std::shared_ptr<Mesh> MakeBoxMesh(const std::vector<ModelBox>& boxes, std::vector<glm::vec4>& subMeshColors);

}  // namespace cw
