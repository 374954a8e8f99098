#pragma once
// What a pixel-format code says about itself: which codes the library knows, their bits per
// pixel and their flags.
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

constexpr bool IsKnownPixelFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat16bppGrayScale:
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
    case PixelFormat48bppRGB:
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB:
      return true;
    default:
      return false;
  }
}

constexpr int BitsPerPixelOf(PixelFormat format) { return (format >> 8) & 0xFF; }
constexpr bool IsIndexedFormat(PixelFormat format) { return (format & PixelFormatIndexed) != 0; }
constexpr bool HasAlphaChannel(PixelFormat format) { return (format & PixelFormatAlpha) != 0; }

// Rows of the library's own memory start on 4-byte boundaries.
constexpr std::ptrdiff_t OwnStrideOf(int width, PixelFormat format) {
  return ((static_cast<std::ptrdiff_t>(width) * BitsPerPixelOf(format) + 31) / 32) * 4;
}

}  // namespace vantrel::platform::gdiplus
