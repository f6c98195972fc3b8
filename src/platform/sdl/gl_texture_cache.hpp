#pragma once
// GPU copies of textures, uploaded again when a texture's pixels change and freed once the
// texture is gone; a 1x1 white texture stands in for materials without one.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/render/texture.hpp"

namespace cw::sdl {

class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // Binds the texture (or the white one) to texture unit 0 with its current sampler settings.
  void Bind(const std::shared_ptr<Texture>& texture);
  // Binds an atlas (tileGrid above 1) as an array of its tiles, one layer each with its own
  // mipmaps and clamped edges, to texture unit 1. False, with nothing bound, when the picture
  // does not split into such tiles (it is logged once); draw it through Bind then.
  bool BindTiles(const std::shared_ptr<Texture>& texture);
  void Sweep();

  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    GLuint name = 0;
    std::uint64_t version = 0;
    FilterMode filter = FilterMode::Point;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    std::weak_ptr<const Texture> owner;
    // The tile array of an atlas, made on its first BindTiles.
    GLuint tiles = 0;
    std::uint64_t tilesVersion = 0;
    int tilesGrid = 0;
    FilterMode tilesFilter = FilterMode::Point;
    bool unsplittable = false;
  };
  Entry& entryFor(const std::shared_ptr<Texture>& texture);
  static void applyTileSampler(FilterMode filter);
  static void applySampler(FilterMode filter, TextureWrapMode wrap);

  std::unordered_map<const Texture*, Entry> textures_;
  GLuint white_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace cw::sdl
