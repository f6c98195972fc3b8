#pragma once
// Toolbar icons: each block kind drawn as a small isometric picture of its own shape and tiles,
// so an icon always matches what the kind looks like in the world.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "block_tiles.hpp"
#include "world/block_type.hpp"

namespace cw::textures {

struct IconStyle {
  int size = 64;
  int supersample = 4;
};

namespace detail {

struct Premultiplied {
  float r = 0, g = 0, b = 0, a = 0;
};

// The +x face lies to the lower right, the +z face to the lower left, the top above them;
// the unit cube fills the icon with a small margin.
inline glm::vec2 project(glm::vec3 p, float size) {
  const float a = size * 26.0f / 64.0f;
  const float b = size * 15.0f / 64.0f;
  const float c = size * 30.0f / 64.0f;
  return {size * 0.5f + (p.x - p.z) * a, size * 0.5f + (p.x + p.z - 1.0f) * b - (p.y - 0.5f) * c};
}

inline float faceLight(glm::vec3 normal, bool facingViewer) {
  float light = 0.62f + 0.38f * std::max(0.0f, normal.y) + 0.18f * std::max(0.0f, normal.x) +
                0.02f * std::max(0.0f, normal.z);
  return facingViewer ? light : light * 0.7f;
}

inline Rgba sampleTile(const Image& atlas, int tile, glm::vec2 uv) {
  int tx = std::clamp(static_cast<int>(uv.x * TILE), 0, TILE - 1);
  int ty = std::clamp(static_cast<int>((1.0f - uv.y) * TILE), 0, TILE - 1);
  return atlas.at((tile % ATLAS_TILES) * TILE + tx, (tile / ATLAS_TILES) * TILE + ty);
}

inline Rgba sampleWhole(const Image& img, glm::vec2 uv) {
  int tx = std::clamp(static_cast<int>(uv.x * img.width), 0, img.width - 1);
  int ty = std::clamp(static_cast<int>((1.0f - uv.y) * img.height), 0, img.height - 1);
  return img.at(tx, ty);
}

}  // namespace detail

// Faces turned away are drawn first and the visible ones over them, which is exact for the
// convex shapes of the block table and lets glass and leaves show their far side.
inline Image RenderBlockIcon(const BlockType& block, const Image& atlas, const Image& lava, IconStyle style = {}) {
  const int big = style.size * style.supersample;
  std::vector<detail::Premultiplied> canvas(static_cast<std::size_t>(big) * big);
  auto edge = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };

  for (int pass = 0; pass < 2; ++pass) {
    for (int f = 0; f < static_cast<int>(block.meshData->faces.size()); ++f) {
      const FaceMeshData& face = block.meshData->faces[f];
      for (std::size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
        const VertData* v[3] = {&face.vertData[face.triangles[t]], &face.vertData[face.triangles[t + 1]],
                                &face.vertData[face.triangles[t + 2]]};
        glm::vec2 s[3];
        for (int k = 0; k < 3; ++k) s[k] = detail::project(v[k]->position, static_cast<float>(big));
        float area = edge(s[0], s[1], s[2]);
        // Screen y points down, so a counter-clockwise front face has a negative area here.
        bool facing = area < 0.0f;
        if (area == 0.0f || facing != (pass == 1)) continue;
        float light = detail::faceLight(face.normal, facing);
        int minX = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        int maxX = std::min(big - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        int minY = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        int maxY = std::min(big - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = minY; y <= maxY; ++y) {
          for (int x = minX; x <= maxX; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            float w0 = edge(s[1], s[2], p) / area, w1 = edge(s[2], s[0], p) / area, w2 = edge(s[0], s[1], p) / area;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            glm::vec2 uv = v[0]->uv * w0 + v[1]->uv * w1 + v[2]->uv * w2;
            Rgba texel = block.isFatal ? detail::sampleWhole(lava, uv)
                                       : detail::sampleTile(atlas, block.GetTextureID(f), uv);
            float lit = block.isFatal ? 1.0f : light;  // lava glows
            float a = texel.a / 255.0f;
            auto& dst = canvas[static_cast<std::size_t>(y) * big + x];
            dst.r = texel.r / 255.0f * lit * a + dst.r * (1 - a);
            dst.g = texel.g / 255.0f * lit * a + dst.g * (1 - a);
            dst.b = texel.b / 255.0f * lit * a + dst.b * (1 - a);
            dst.a = a + dst.a * (1 - a);
          }
        }
      }
    }
  }

  Image icon(style.size, style.size);
  const float samples = static_cast<float>(style.supersample * style.supersample);
  for (int y = 0; y < style.size; ++y) {
    for (int x = 0; x < style.size; ++x) {
      detail::Premultiplied sum;
      for (int sy = 0; sy < style.supersample; ++sy) {
        for (int sx = 0; sx < style.supersample; ++sx) {
          const auto& c = canvas[static_cast<std::size_t>(y * style.supersample + sy) * big + x * style.supersample + sx];
          sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
        }
      }
      float a = sum.a / samples;
      auto channel = [&](float premultiplied) {
        return a > 0 ? static_cast<int>(std::lround(std::clamp(premultiplied / samples / a, 0.0f, 1.0f) * 255)) : 0;
      };
      icon.at(x, y) = rgb(channel(sum.r), channel(sum.g), channel(sum.b), static_cast<int>(std::lround(a * 255)));
    }
  }
  return icon;
}

}  // namespace cw::textures
