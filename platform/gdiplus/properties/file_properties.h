#pragma once
// The metadata of JPEG and TIFF files as property items (EXIF and TIFF tags), read when the
// file is decoded and written back into the file when such an image is saved.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

// Adds the file's EXIF and TIFF tags to `bitmap.Info().properties`. A file whose metadata
// cannot be read keeps its pixels: nothing is added.
void AttachFileProperties(std::span<const std::uint8_t> file, Bitmap& bitmap);

}  // namespace vantrel::platform::gdiplus
