/*
 * Keeps GL textures in step with the engine's Texture objects, keyed by address. Bind serves the
 * whole picture on unit 0 and BindTiles serves an atlas as a layered array on unit 1; both go
 * through entryFor, which drops stale entries, and re-upload only when the version or grid has
 * changed. Sampler settings are tracked apart from pixels, so changing a filter costs no upload.
 * Sweep frees the copies of textures that no longer exist and has to be called regularly by the
 * owner. Everything, the destructor included, needs the GL context current.
 */
#include "platform/sdl/gl_texture_cache.hpp"

#include "platform/log.hpp"

namespace cw::sdl {

GlTextureCache::GlTextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps, and without this call the single-level texture
  // would be incomplete and not sample as white.
  applySampler(FilterMode::Point, TextureWrapMode::Repeat);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [key, entry] : textures_) {
    glDeleteTextures(1, &entry.name);
    if (entry.tiles) glDeleteTextures(1, &entry.tiles);
  }
  glDeleteTextures(1, &white_);
}

void GlTextureCache::Bind(const std::shared_ptr<Texture>& texture) {
  glActiveTexture(GL_TEXTURE0);
  if (!texture) {
    glBindTexture(GL_TEXTURE_2D, white_);
    return;
  }
  Entry& entry = entryFor(texture);
  if (entry.name == 0) glGenTextures(1, &entry.name);
  glBindTexture(GL_TEXTURE_2D, entry.name);
  // Versions are stored plus one so that 0 can mean never uploaded: a new texture at version 0
  // compares 0 with 1 and is uploaded, then stores 1 and matches next time.
  const bool upload = entry.version != texture->version() + 1;
  if (upload) {
    entry.version = texture->version() + 1;
    // Rows are tightly packed, so no padding may be assumed, whatever alignment other code has
    // left set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    ++uploads_;
  }
  // An upload forces the sampler settings too, because a new entry's Point and Repeat may equal
  // the texture's while the GL object still has GL's own defaults.
  if (upload || entry.filter != texture->filterMode || entry.wrap != texture->wrapMode) {
    applySampler(texture->filterMode, texture->wrapMode);
    entry.filter = texture->filterMode;
    entry.wrap = texture->wrapMode;
  }
}

GlTextureCache::Entry& GlTextureCache::entryFor(const std::shared_ptr<Texture>& texture) {
  // A missing key gets an empty entry here; its owner counts as expired, so it takes the same
  // reset path as a reused address.
  Entry& entry = textures_[texture.get()];
  // A freed texture's address may come back as a new texture: start that one afresh.
  if (entry.owner.expired() || entry.owner.lock() != texture) {
    if (entry.name) glDeleteTextures(1, &entry.name);
    if (entry.tiles) glDeleteTextures(1, &entry.tiles);
    entry = Entry{};
    entry.owner = texture;
  }
  return entry;
}

// Works in three steps: refuse what is not an atlas, rebuild the array if the pixels or grid
// changed, otherwise just bind it and refresh its filter. Each path that returns true leaves unit
// 0 active again, as other binding code may rely on it.
bool GlTextureCache::BindTiles(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->tileGrid < 2) return false;
  Entry& entry = entryFor(texture);
  const int grid = texture->tileGrid;
  const bool upload = entry.tiles == 0 || entry.tilesVersion != texture->version() + 1 || entry.tilesGrid != grid;
  if (upload) {
    const std::vector<std::uint8_t> layers = SplitIntoTiles(*texture, grid);
    if (layers.empty()) {
      // The flag only mutes repeats of the message; a later successful split clears it, so a new
      // failure is logged again.
      if (!entry.unsplittable) {
        Log::Write("Texture: a " + std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
                   " picture does not split into " + std::to_string(grid) + "x" + std::to_string(grid) + " square tiles");
      }
      entry.unsplittable = true;
      return false;
    }
    entry.unsplittable = false;
    if (entry.tiles == 0) glGenTextures(1, &entry.tiles);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, entry.tiles);
    const int tile = texture->width() / grid;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 64-pixel-wide atlas with a grid of 4 becomes 16 layers of 16x16 pixels.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, tile, tile, grid * grid, 0, GL_RGBA, GL_UNSIGNED_BYTE, layers.data());
    // Each layer's chain averages its own tile only, down to one pixel.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    applyTileSampler(texture->filterMode);
    entry.tilesVersion = texture->version() + 1;
    entry.tilesGrid = grid;
    entry.tilesFilter = texture->filterMode;
    ++uploads_;
  } else {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, entry.tiles);
    if (entry.tilesFilter != texture->filterMode) {
      applyTileSampler(texture->filterMode);
      entry.tilesFilter = texture->filterMode;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  return true;
}

void GlTextureCache::applyTileSampler(FilterMode filter) {
  // Pixel art stays crisp up close; far away the mipmaps blend, so distant faces do not shimmer.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, filter == FilterMode::Bilinear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER,
                  filter == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
  // Clamping stops filtering at a tile's border from blending in its opposite edge.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlTextureCache::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      // The name is 0 if the texture was only ever used through BindTiles; GL ignores a 0 here.
      glDeleteTextures(1, &it->second.name);
      if (it->second.tiles) glDeleteTextures(1, &it->second.tiles);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlTextureCache::applySampler(FilterMode filter, TextureWrapMode wrap) {
  const GLint glFilter = filter == FilterMode::Bilinear ? GL_LINEAR : GL_NEAREST;
  const GLint glWrap = wrap == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap);
}

}  // namespace cw::sdl
