/*
 * Keeps a GPU copy of each mesh drawn, keyed by the mesh's address and checked against a weak
 * owner and a version number. Get is the way in: it reuses the stored copy or has upload
 * interleave the vertices, compute a tile point per triangle and join the sub-mesh indices into
 * one buffer. Sweep and the destructor hand copies to release, which deletes their GL objects. The
 * two scratch vectors are shared by successive uploads to save allocations, and every call that
 * creates or deletes copies needs the GL context current.
 */
#include "platform/sdl/gl_mesh_cache.hpp"

namespace cw::sdl {
namespace {

// position 3, uv 2, normal 3, tile uv 2: the middle of the vertex's triangle in texture space,
// which lies inside the atlas tile the triangle shows even where its corners sit on tile borders.
constexpr int FLOATS_PER_VERTEX = 10;

}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [key, mesh] : meshes_) release(mesh);
}

const GlMesh& GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  // Creates an empty entry for an unseen address; its vertexArray of 0 then forces an upload.
  // References into an unordered_map survive rehashing, so the returned one holds until its entry
  // is erased.
  GlMesh& entry = meshes_[mesh.get()];
  // A freed mesh's address may come back as a new mesh: an expired owner means "not this one".
  const bool sameMesh = !entry.owner.expired() && entry.owner.lock() == mesh;
  if (!sameMesh || entry.version != mesh->version() || entry.vertexArray == 0) {
    entry.owner = mesh;
    upload(*mesh, entry);
  }
  return entry;
}

void GlMeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      // GlMesh has no destructor that frees GL objects, so their names must be released before the
      // entry holding them is erased.
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t GlMeshCache::gpuBytes() const {
  std::size_t total = 0;
  for (const auto& [key, mesh] : meshes_) total += mesh.gpuBytes;
  return total;
}

void GlMeshCache::upload(const Mesh& mesh, GlMesh& target) {
  // The vertex array records the attribute layout and its source buffer, so this runs once per
  // copy. Later uploads replace the buffer's contents under the same names.
  if (target.vertexArray == 0) {
    glGenVertexArrays(1, &target.vertexArray);
    glGenBuffers(1, &target.vertexBuffer);
    glGenBuffers(1, &target.indexBuffer);
    glBindVertexArray(target.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, target.vertexBuffer);
    const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
  }
  const auto& positions = mesh.vertices();
  const auto& uv = mesh.uv();
  const auto& normals = mesh.normals();
  // Zero filling supplies the defaults: a vertex beyond the end of the uv or normal list keeps
  // zeros, and the scene shader leaves a zero normal unlit.
  vertexScratch_.assign(positions.size() * FLOATS_PER_VERTEX, 0.0f);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    float* v = &vertexScratch_[i * FLOATS_PER_VERTEX];
    v[0] = positions[i].x;
    v[1] = positions[i].y;
    v[2] = positions[i].z;
    if (i < uv.size()) {
      v[3] = uv[i].x;
      v[4] = uv[i].y;
    }
    if (i < normals.size()) {
      v[5] = normals[i].x;
      v[6] = normals[i].y;
      v[7] = normals[i].z;
    }
  }
  indexScratch_.clear();
  // Every range starts with count 0, which the device skips when drawing.
  target.subMeshes.assign(static_cast<std::size_t>(mesh.subMeshCount()), {});
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    // A sub-mesh whose indices outlived its vertices stays empty rather than read past the buffer.
    if (!mesh.IsSubMeshDrawable(s)) continue;
    const auto& triangles = mesh.GetTriangles(s);
    if (!uv.empty()) writeTileUvs(triangles, uv);
    // The start must be taken before the indices are appended: sub-meshes of 6 and 12 indices
    // become ranges {0, 6} and {6, 12}.
    target.subMeshes[static_cast<std::size_t>(s)] = {indexScratch_.size(), static_cast<GLsizei>(triangles.size())};
    indexScratch_.insert(indexScratch_.end(), triangles.begin(), triangles.end());
  }
  glBindVertexArray(target.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, target.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)),
               vertexScratch_.data(), GL_STATIC_DRAW);
  // The index buffer binding is part of the vertex array's state, so the vertex array has to be
  // bound here and unbound before anything else binds an index buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, target.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  target.version = mesh.version();
  target.gpuBytes = vertexScratch_.size() * sizeof(float) + indexScratch_.size() * sizeof(std::uint32_t);
  ++uploads_;
}

void GlMeshCache::writeTileUvs(const std::vector<int>& triangles, const std::vector<glm::vec2>& uv) {
  // Block faces own their corners, so a vertex's triangles all lie in one tile; any of them will do.
  const auto uvAt = [&](int index) {
    const auto i = static_cast<std::size_t>(index);
    return i < uv.size() ? uv[i] : glm::vec2(0.0f);
  };
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    // With four tiles per row, corners at u 0, 0.25 and 0.25 average to about 0.167, and
    // floor(0.167 * 4) gives tile 0; the corner at 0.25 alone would give tile 1.
    const glm::vec2 middle = (uvAt(triangles[t]) + uvAt(triangles[t + 1]) + uvAt(triangles[t + 2])) / 3.0f;
    for (std::size_t k = 0; k < 3; ++k) {
      float* v = &vertexScratch_[static_cast<std::size_t>(triangles[t + k]) * FLOATS_PER_VERTEX];
      v[8] = middle.x;
      v[9] = middle.y;
    }
  }
}

void GlMeshCache::release(GlMesh& mesh) {
  if (mesh.vertexArray == 0) return;
  glDeleteVertexArrays(1, &mesh.vertexArray);
  glDeleteBuffers(1, &mesh.vertexBuffer);
  glDeleteBuffers(1, &mesh.indexBuffer);
  // Zeroed names turn a second release into a no-op and make upload generate new objects.
  mesh = GlMesh{};
}

}  // namespace cw::sdl
