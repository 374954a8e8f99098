// PNG through libpng's simplified reading interface.
#include <png.h>

#include "platform/picture/readers_p.h"

namespace vantrel::platform {

std::optional<DecodedPicture> ReadPng(std::span<const std::uint8_t> file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Reads only the header, so the size is checked before any pixel buffer is allocated.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
  if (!AcceptableSize(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  DecodedPicture picture =
      BlankPicture(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
  // A row stride of 0 asks for packed rows of width × 4 bytes, the layout BlankPicture allocates,
  // e.g. 40 bytes a row at width 10.
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

}  // namespace vantrel::platform
