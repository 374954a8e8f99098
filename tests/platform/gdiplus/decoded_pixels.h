#pragma once
// Reading what a decoder made, in the bitmap's own format.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdiplus/decoding/image_decoders.h"

namespace vantrel::platform::gdiplus::testing {

inline GpStatus Decode(GpStatus (*decoder)(const DecodeRequest&, std::unique_ptr<Bitmap>&),
                       std::span<const std::uint8_t> file, std::unique_ptr<Bitmap>& bitmap) {
  return decoder(DecodeRequest{file, false}, bitmap);
}

inline const std::uint8_t* RowOf(Bitmap& bitmap, int y) {
  const HeldPixels memory = bitmap.Memory();
  return memory.scan0 + y * memory.stride;
}

// 32-bit formats: the pixel as a little-endian word (0xAARRGGBB).
inline std::uint32_t WordAt(Bitmap& bitmap, int x, int y) {
  std::uint32_t word;
  std::memcpy(&word, RowOf(bitmap, y) + 4 * x, 4);
  return word;
}

// Every pixel of a 32-bit bitmap, row by row.
inline std::vector<std::uint32_t> Words(Bitmap& bitmap) {
  std::vector<std::uint32_t> words;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) words.push_back(WordAt(bitmap, x, y));
  }
  return words;
}

// The stored bytes of each row, without the padding.
inline std::vector<std::uint8_t> RowBytes(Bitmap& bitmap, std::size_t bytesPerRow) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = RowOf(bitmap, y);
    bytes.insert(bytes.end(), row, row + bytesPerRow);
  }
  return bytes;
}

}  // namespace vantrel::platform::gdiplus::testing
