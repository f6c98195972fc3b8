#pragma once
// Shrinking a rendered frame to icon size.
#include "platform/render/texture.hpp"

namespace cw::tools {

// Each output pixel is the mean of a factor × factor block, taken as light (sRGB decoded to
// linear and back) rather than as the stored numbers, so thin bright edges such as glass rims
// keep their weight instead of darkening. Alpha is averaged as it is. The size must divide.
Image Downsample(const Image& image, int factor);

}  // namespace cw::tools
