#pragma once
// One reader per format, behind DecodePicture.
#include "platform/picture/decode_picture.h"

namespace vantrel::platform {

using PictureReader = std::optional<DecodedPicture> (*)(std::span<const std::uint8_t> file);

std::optional<DecodedPicture> ReadPng(std::span<const std::uint8_t> file);
std::optional<DecodedPicture> ReadJpeg(std::span<const std::uint8_t> file);
std::optional<DecodedPicture> ReadGif(std::span<const std::uint8_t> file);
std::optional<DecodedPicture> ReadTiff(std::span<const std::uint8_t> file);
std::optional<DecodedPicture> ReadBmp(std::span<const std::uint8_t> file);

// Whether a width x height picture may be read: both sides positive, at most 2^28 pixels.
inline bool AcceptableSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width * height <= (std::int64_t{1} << 28);
}

// A picture of that size with every pixel 0.
inline DecodedPicture BlankPicture(std::int32_t width, std::int32_t height) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
}

}  // namespace vantrel::platform
