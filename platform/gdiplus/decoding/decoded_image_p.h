#pragma once
// What every decoder shares: the size a bitmap may have, making the bitmap only once the
// file's size was found acceptable, and the flags and resolution the file gives.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

inline constexpr std::int64_t kMaxDecodedSide = 65535;
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 28;

// Whether a file's picture fits the library's bitmaps. Checked before any pixel memory is
// taken, so a file that claims a huge picture costs nothing.
constexpr bool DecodedSizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
         width * height <= kMaxDecodedPixels;
}

// A damaged file; OutOfMemory stays for pictures beyond the library's limits.
inline constexpr GpStatus kDamagedFile = InvalidParameter;
inline constexpr GpStatus kTooLarge = OutOfMemory;

// Every decoded image is read-only and knows its real size in pixels, as GDI+ marks them.
inline constexpr UINT kDecodedFlags = ImageFlagsReadOnly | ImageFlagsHasRealPixelSize;

// The resolution a file gives in dots per metre; nothing given keeps 96 dpi.
inline void SetDotsPerMetre(ImageInfo& info, double x, double y) {
  if (!(x > 0) || !(y > 0)) return;
  info.dpiX = static_cast<REAL>(x * 0.0254);
  info.dpiY = static_cast<REAL>(y * 0.0254);
  info.fileFlags |= ImageFlagsHasRealDPI;
}

inline void SetDotsPerInch(ImageInfo& info, double x, double y) {
  if (!(x > 0) || !(y > 0)) return;
  info.dpiX = static_cast<REAL>(x);
  info.dpiY = static_cast<REAL>(y);
  info.fileFlags |= ImageFlagsHasRealDPI;
}

// A property of ASCII type: the text's bytes and a terminating zero.
inline PropertyValue TextProperty(PROPID id, std::string_view text) {
  PropertyValue property{id, PropertyTagTypeASCII, {text.begin(), text.end()}};
  property.value.push_back(0);
  return property;
}

// Latin-1 text (PNG's tEXt and zTXt) in UTF-8, the library's text encoding.
inline std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 | byte >> 6));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

// Converts the picture (or the palette of an indexed one) from the colours an embedded ICC
// profile describes to sRGB, through the companion module. A profile the module cannot use
// (damaged, or not RGB) leaves the picture as it is; GenericError without the module.
GpStatus ConvertToSrgb(std::span<const std::uint8_t> profile, Bitmap& bitmap);

}  // namespace vantrel::platform::gdiplus
