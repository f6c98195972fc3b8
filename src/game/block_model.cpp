#include "game/block_model.hpp"

#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "world/asset_json.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "world/voxel_data.hpp"

namespace cw {
namespace {

using nlohmann::json;

constexpr int kMaxDepth = 64;
constexpr int kMaxBoxes = 4096;
constexpr int kMaxColliders = 4096;

bool readVec3(const json& j, const char* key, glm::vec3& out) { return ReadOptionalVec3(j, key, out); }

bool readCollider(const json& c, ModelCollider& out) {
  if (!c.is_object()) return false;
  const bool box = c.contains("box");
  if (box == c.contains("sphere")) return false;
  const json& shape = box ? c["box"] : c["sphere"];
  if (!shape.is_object() || !readVec3(shape, "center", out.center)) return false;
  if (box) {
    out.shape = ModelCollider::Shape::Box;
    if (!readVec3(shape, "size", out.size) || glm::any(glm::lessThan(out.size, glm::vec3(0.0f)))) return false;
  } else {
    out.shape = ModelCollider::Shape::Sphere;
    if (shape.contains("radius") && !shape["radius"].is_number()) return false;
    out.radius = shape.value("radius", out.radius);
    if (!(out.radius >= 0.0f)) return false;
  }
  if (c.contains("trigger") && !c["trigger"].is_boolean()) return false;
  out.trigger = c.value("trigger", false);
  return true;
}

bool readNode(const json& j, ModelNode& node, int depth, int& boxes, int& colliders, std::string& error) {
  if (!j.is_object()) return error = "a model node must be an object", false;
  if (depth > kMaxDepth) return error = "model nested too deeply", false;
  node.name = j.value("name", std::string("Part"));
  node.tag = j.value("tag", std::string());
  if (!readVec3(j, "pivot", node.pivot) || !readVec3(j, "rotation", node.rotation)) {
    return error = node.name + ": pivot and rotation must be [x, y, z]", false;
  }
  for (const json& b : j.value("boxes", json::array())) {
    if (++boxes > kMaxBoxes) return error = "model has too many boxes", false;
    ModelBox box;
    if (!b.is_object() || !readVec3(b, "from", box.from) || !readVec3(b, "to", box.to)) {
      return error = node.name + ": a box needs from and to as [x, y, z]", false;
    }
    if (b.contains("color")) {
      const json& c = b["color"];
      if (!c.is_array() || (c.size() != 3 && c.size() != 4)) return error = node.name + ": bad colour", false;
      for (std::size_t i = 0; i < c.size(); ++i) box.color[static_cast<int>(i)] = c[i].get<float>();
    }
    node.boxes.push_back(box);
  }
  for (const json& c : j.value("colliders", json::array())) {
    if (++colliders > kMaxColliders) return error = "model has too many colliders", false;
    ModelCollider collider;
    if (!readCollider(c, collider)) {
      return error = node.name + ": a collider needs a box (center, size) or a sphere (center, radius)", false;
    }
    node.colliders.push_back(collider);
  }
  for (const json& c : j.value("children", json::array())) {
    node.children.emplace_back();
    if (!readNode(c, node.children.back(), depth + 1, boxes, colliders, error)) return false;
  }
  return true;
}

}  // namespace

Result<ModelNode> ParseBlockModel(const std::string& jsonText) {
  const json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded()) return Error{"model is not valid JSON"};
  ModelNode root;
  int boxes = 0;
  int colliders = 0;
  std::string error;
  try {
    if (!readNode(doc, root, 0, boxes, colliders, error)) return Error{error};
  } catch (const json::exception& e) {
    return Error{std::string("model has a value of the wrong type: ") + e.what()};
  }
  return root;
}

std::shared_ptr<Mesh> MakeBoxMesh(const std::vector<ModelBox>& boxes, std::vector<glm::vec4>& subMeshColors) {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<std::vector<int>> lists;
  subMeshColors.clear();
  for (const ModelBox& box : boxes) {
    std::size_t list = 0;
    while (list < subMeshColors.size() && subMeshColors[list] != box.color) ++list;
    if (list == subMeshColors.size()) {
      subMeshColors.push_back(box.color);
      lists.emplace_back();
    }
    const glm::vec3 lo = glm::min(box.from, box.to);
    const glm::vec3 size = glm::abs(box.to - box.from);
    // The unit cube's corner table, face by face, stretched over the box.
    for (int f = 0; f < 6; ++f) {
      const int base = static_cast<int>(vertices.size());
      for (int i = 0; i < 4; ++i) {
        vertices.push_back(lo + VoxelData::voxelVerts[VoxelData::voxelTris[f][i]] * size);
        uvs.push_back(VoxelData::voxelUvs[i]);
      }
      for (int t : {0, 1, 2, 2, 1, 3}) lists[list].push_back(base + t);
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(std::move(uvs));
  mesh->SetSubMeshCount(static_cast<int>(lists.size()));
  for (std::size_t i = 0; i < lists.size(); ++i) mesh->SetTriangles(std::move(lists[i]), static_cast<int>(i));
  mesh->RecalculateNormals();
  return mesh;
}

GameObject* BuildBlockModel(Engine& engine, const ModelNode& node, GameObject* parent) {
  GameObject* obj = engine.CreateObject(node.name, parent);
  if (!node.tag.empty()) obj->SetTag(node.tag);
  obj->transform().SetLocalPosition(node.pivot);
  obj->transform().SetLocalEulerAngles(node.rotation);
  if (!node.boxes.empty()) {
    std::vector<glm::vec4> colors;
    auto* filter = obj->AddComponent<MeshFilter>();
    filter->mesh = MakeBoxMesh(node.boxes, colors);
    auto* renderer = obj->AddComponent<MeshRenderer>();
    for (const glm::vec4& c : colors) {
      auto material = std::make_shared<Material>();
      material->color = c;
      material->transparent = c.a < 1.0f;
      renderer->materials.push_back(material);
    }
  }
  for (const ModelCollider& c : node.colliders) {
    if (c.shape == ModelCollider::Shape::Box) {
      auto* box = obj->AddComponent<BoxCollider>();
      box->center = c.center;
      box->size = c.size;
      box->isTrigger = c.trigger;
    } else {
      auto* sphere = obj->AddComponent<SphereCollider>();
      sphere->center = c.center;
      sphere->radius = c.radius;
      sphere->isTrigger = c.trigger;
    }
  }
  for (const ModelNode& child : node.children) BuildBlockModel(engine, child, obj);
  return obj;
}

}  // namespace cw
