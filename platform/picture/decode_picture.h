#pragma once
// A picture file (PNG, JPEG, GIF, TIFF or BMP, told by its first bytes) read back into
// 8-bit RGBA pixels by the format's own library. The first frame or page only.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantrel::platform {

struct DecodedPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;  // row-major, 4 bytes a pixel, alpha not premultiplied
};

// Nothing for an unknown format, a damaged file or more than 2^28 pixels.
std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> file);

}  // namespace vantrel::platform
