/*
 * Turns JSON model text into scene objects in two separate steps. ParseBlockModel walks the
 * document recursively through readNode into a plain ModelNode tree, and the first bad value stops
 * it, its message passed back up in the error string. BuildBlockModel then walks the finished tree
 * and makes an object with mesh, colliders and lights for each node, so nothing enters the scene
 * from a model that failed to parse.
 */
#include "game/block_model.hpp"

#include "platform/engine.hpp"
#include "platform/json/json_value.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/point_light.hpp"
#include "world/voxel_data.hpp"

namespace cw {
namespace {

// Bounds the recursion of readNode. The root is at depth 0, so a node at depth 64 still passes and
// one at 65 is refused.
constexpr int kMaxDepth = 64;
constexpr int kMaxBoxes = 4096;
constexpr int kMaxColliders = 4096;
constexpr int kMaxLights = 64;

bool readCollider(const JsonValue& c, ModelCollider& out) {
  if (!c.isObject()) return false;
  const bool box = c.has("box");
  // The flags are equal when both shapes are given and when neither is: a collider has exactly
  // one.
  if (box == c.has("sphere")) return false;
  const JsonValue shape = box ? c["box"] : c["sphere"];
  if (!shape.isObject() || !shape["center"].readOptional(out.center)) return false;
  if (box) {
    out.shape = ModelCollider::Shape::Box;
    if (!shape["size"].readOptional(out.size) || glm::any(glm::lessThan(out.size, glm::vec3(0.0f)))) return false;
  } else {
    out.shape = ModelCollider::Shape::Sphere;
    // The negated comparison also refuses a NaN, which "radius < 0" would let through.
    if (!shape["radius"].readOptional(out.radius) || !(out.radius >= 0.0f)) return false;
  }
  return c["trigger"].readOptional(out.trigger);
}

bool readLight(const JsonValue& l, ModelLight& out) {
  if (!l.isObject() || !l["center"].readOptional(out.center) || !l["color"].readOptional(out.color)) return false;
  if (!l["intensity"].readOptional(out.intensity) || !l["range"].readOptional(out.range)) return false;
  // An intensity of 0 passes but a range of 0 does not; a NaN in either fails the comparison.
  return out.intensity >= 0.0f && out.range > 0.0f && out.range <= 64.0f;
}

// With three channels the alpha in `out` is left as the caller set it. A new ModelBox starts at 1,
// so [1, 0.8, 0.1] comes out opaque.
bool readColor(const JsonValue& c, glm::vec4& out) {
  if (c.size() != 3 && c.size() != 4) return false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto channel = c[i].as<float>();
    if (!channel) return false;
    out[static_cast<int>(i)] = *channel;
  }
  return true;
}

// Running totals handed by reference through the whole recursion, so the limits hold for the model
// and not for each node.
struct ModelCounts {
  int boxes = 0;
  int colliders = 0;
  int lights = 0;
};

bool readNode(const JsonValue& j, ModelNode& node, int depth, ModelCounts& counts, std::string& error) {
  // The comma expression sets the message and then yields false, here and in the refusals below.
  if (!j.isObject()) return error = "a model node must be an object", false;
  if (depth > kMaxDepth) return error = "model nested too deeply", false;
  node.name = "Part";
  if (!j["name"].readOptional(node.name, &error) || !j["tag"].readOptional(node.tag, &error)) return false;
  if (!j["pivot"].readOptional(node.pivot) || !j["rotation"].readOptional(node.rotation)) {
    return error = node.name + ": pivot and rotation must be [x, y, z]", false;
  }
  const auto boxList = j["boxes"].optionalArray();
  const auto colliderList = j["colliders"].optionalArray();
  const auto childList = j["children"].optionalArray();
  const auto lightList = j["lights"].optionalArray();
  // Each of the four holds a list or an error. The loops below dereference them, so all are
  // checked first.
  for (const auto* list : {&boxList, &colliderList, &childList, &lightList}) {
    if (!*list) return error = node.name + ": " + list->error(), false;
  }
  for (const JsonValue& b : *boxList) {
    // Counted before it is compared: box 4096 passes, box 4097 is refused.
    if (++counts.boxes > kMaxBoxes) return error = "model has too many boxes", false;
    ModelBox box;
    if (!b.isObject() || !b["from"].readOptional(box.from) || !b["to"].readOptional(box.to)) {
      return error = node.name + ": a box needs from and to as [x, y, z]", false;
    }
    if (b.has("color") && !readColor(b["color"], box.color)) return error = node.name + ": bad colour", false;
    node.boxes.push_back(box);
  }
  for (const JsonValue& c : *colliderList) {
    if (++counts.colliders > kMaxColliders) return error = "model has too many colliders", false;
    ModelCollider collider;
    if (!readCollider(c, collider)) {
      return error = node.name + ": a collider needs a box (center, size) or a sphere (center, radius)", false;
    }
    node.colliders.push_back(collider);
  }
  for (const JsonValue& l : *lightList) {
    if (++counts.lights > kMaxLights) return error = "model has too many lights", false;
    ModelLight light;
    if (!readLight(l, light)) {
      return error = node.name + ": a light needs center and color as [x, y, z], intensity 0 or more and range in 0..64", false;
    }
    node.lights.push_back(light);
  }
  for (const JsonValue& c : *childList) {
    // The child is parsed in place. The reference to it stays valid because the recursion adds
    // only to the child's own lists, not to this one.
    node.children.emplace_back();
    if (!readNode(c, node.children.back(), depth + 1, counts, error)) return false;
  }
  return true;
}

}  // namespace

Result<ModelNode> ParseBlockModel(const std::string& jsonText) {
  const auto doc = ParseJson(jsonText);
  if (!doc) return Error{"model is not valid JSON"};
  ModelNode root;
  ModelCounts counts;
  std::string error;
  if (!readNode(*doc, root, 0, counts, error)) return Error{error};
  return root;
}

// All boxes share one vertex array, 24 vertices each, while the indices go to one list per colour.
// Two red boxes and a blue one give 72 vertices and lists of 72 and 36 indices. `lists` and
// `subMeshColors` grow together, so entry i of both belongs to sub-mesh i.
std::shared_ptr<Mesh> MakeBoxMesh(const std::vector<ModelBox>& boxes, std::vector<glm::vec4>& subMeshColors) {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<std::vector<int>> lists;
  subMeshColors.clear();
  for (const ModelBox& box : boxes) {
    // Colours match only when all four channels are equal; the same colour with another alpha gets
    // its own sub-mesh.
    std::size_t list = 0;
    while (list < subMeshColors.size() && subMeshColors[list] != box.color) ++list;
    if (list == subMeshColors.size()) {
      subMeshColors.push_back(box.color);
      lists.emplace_back();
    }
    // The two corners may come in any order: from [1, 0, 0] to [0, 1, 1] gives lo [0, 0, 0] and
    // size [1, 1, 1]. A negative size could mirror the box and turn its faces inwards.
    const glm::vec3 lo = glm::min(box.from, box.to);
    const glm::vec3 size = glm::abs(box.to - box.from);
    // The unit cube's corner table, face by face, stretched over the box.
    for (int f = 0; f < 6; ++f) {
      // No vertex is shared between faces, so each face can keep its own normal and uvs.
      const int base = static_cast<int>(vertices.size());
      for (int i = 0; i < 4; ++i) {
        vertices.push_back(lo + VoxelData::voxelVerts[VoxelData::voxelTris[f][i]] * size);
        uvs.push_back(VoxelData::voxelUvs[i]);
      }
      // Two triangles over the face's four corners, both wound the same way. With base 24 they are
      // 24, 25, 26 and 26, 25, 27.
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
    // Same order as the sub-meshes, so material i paints sub-mesh i. Each object gets new
    // materials, so recolouring one model leaves the others as they are.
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
  for (const ModelLight& l : node.lights) {
    auto* light = obj->AddComponent<PointLight>();
    light->center = l.center;
    light->color = l.color;
    light->intensity = l.intensity;
    light->range = l.range;
  }
  // The child's pivot and rotation are local, so it has to be built under this object.
  for (const ModelNode& child : node.children) BuildBlockModel(engine, child, obj);
  return obj;
}

}  // namespace cw
