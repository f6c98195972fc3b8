#pragma once
// PNG reading and writing for textures and screenshots.
#include <filesystem>
#include <optional>

#include "platform/file_system.hpp"
#include "platform/render/texture.hpp"

namespace cw::sdl {

// Decodes PNG (and the other formats the decoder knows) to RGBA8, top row first. Pictures
// larger than MAX_TEXTURE_SIZE on a side are refused before their pixels are allocated.
Result<Image> DecodePng(const Bytes& fileBytes);
std::optional<Bytes> EncodePng(const Image& image);
// Encodes and writes atomically; false (and a log line) on any failure.
bool WritePng(const std::filesystem::path& file, const Image& image);

}  // namespace cw::sdl
