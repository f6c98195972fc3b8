/*
 * Converts between encoded picture bytes and RGBA8 Images in memory, using the stb libraries,
 * whose stdio support is compiled out. DecodePng checks the header before it decodes; WritePng
 * runs EncodePng and hands the finished bytes to WriteFileAtomically, so a failed encode never
 * touches the file. Failures come back as an Error, an empty optional or false.
 */
#include "platform/sdl/png_codec.hpp"

#include <climits>
#include <string>

#include "platform/log.hpp"

// The decoder's and encoder's bodies live in this one unit; their own code is not ours to warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace cw::sdl {

Result<Image> DecodePng(const Bytes& fileBytes) {
  if (fileBytes.empty()) return Error{"empty file"};
  // The decoder takes its length as an int, so a larger size would not survive the cast below.
  if (fileBytes.size() > static_cast<std::size_t>(INT_MAX)) return Error{"file too large"};
  const int length = static_cast<int>(fileBytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // Reads the dimensions without decoding pixels, so the size limit can be applied first.
  if (!stbi_info_from_memory(fileBytes.data(), length, &width, &height, &channels)) {
    return Error{stbi_failure_reason()};
  }
  if (width < 1 || height < 1 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE) {
    return Error{"picture of " + std::to_string(width) + "x" + std::to_string(height) + " is too large"};
  }
  // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count, so
  // the copy below must use 4 instead.
  stbi_uc* pixels = stbi_load_from_memory(fileBytes.data(), length, &width, &height, &channels, 4);
  if (!pixels) return Error{stbi_failure_reason()};
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // The decoder's buffer is freed by hand once copied; a return added before this would leak it.
  stbi_image_free(pixels);
  return image;
}

std::optional<Bytes> EncodePng(const Image& image) {
  // The encoder reads width * height * 4 bytes without knowing the buffer's size, so a 2x3 picture
  // must hold exactly 24.
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return std::nullopt;
  }
  Bytes out;
  // The library calls this through a plain function pointer, so the lambda cannot capture and gets
  // the output vector through context.
  const auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<Bytes*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
  };
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    return std::nullopt;
  }
  return out;
}

bool WritePng(const std::filesystem::path& file, const Image& image) {
  const auto bytes = EncodePng(image);
  if (!bytes) {
    Log::Write("PNG: cannot encode a " + std::to_string(image.width) + "x" + std::to_string(image.height) + " picture");
    return false;
  }
  if (!WriteFileAtomically(file, bytes->data(), bytes->size())) {
    Log::Write("PNG: cannot write " + file.string());
    return false;
  }
  return true;
}

}  // namespace cw::sdl
