#include "platform/sdl/gl_texture_cache.hpp"

namespace cw::sdl {

GlTextureCache::GlTextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  applySampler(FilterMode::Point, TextureWrapMode::Repeat);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.name);
  glDeleteTextures(1, &white_);
}

void GlTextureCache::Bind(const std::shared_ptr<Texture>& texture) {
  glActiveTexture(GL_TEXTURE0);
  if (!texture) {
    glBindTexture(GL_TEXTURE_2D, white_);
    return;
  }
  Entry& entry = textures_[texture.get()];
  const bool sameTexture = !entry.owner.expired() && entry.owner.lock() == texture;
  if (entry.name == 0) glGenTextures(1, &entry.name);
  glBindTexture(GL_TEXTURE_2D, entry.name);
  const bool upload = !sameTexture || entry.version != texture->version();
  if (upload) {
    entry.owner = texture;
    entry.version = texture->version();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    ++uploads_;
  }
  if (upload || entry.filter != texture->filterMode || entry.wrap != texture->wrapMode) {
    applySampler(texture->filterMode, texture->wrapMode);
    entry.filter = texture->filterMode;
    entry.wrap = texture->wrapMode;
  }
}

void GlTextureCache::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.name);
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
