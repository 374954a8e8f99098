/*
 * Builds the palettes that new indexed bitmaps start with and their palette flags. It also picks
 * the palette used when converting into an indexed format, taking the caller's palette when the
 * format's index range can reach every entry.
 */
#include "platform/gdiplus/pixels/palettes.h"

#include "platform/gdiplus/pixels/pixel_format_codes.h"

namespace vantrel::platform::gdiplus {
namespace {

constexpr ARGB kVgaColours[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
    0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

}  // namespace

std::vector<ARGB> DefaultPaletteOf(PixelFormat format) {
  switch (format) {
    case PixelFormat1bppIndexed:
      return {0xFF000000, 0xFFFFFFFF};
    case PixelFormat4bppIndexed:
      return {std::begin(kVgaColours), std::end(kVgaColours)};
    case PixelFormat8bppIndexed: {
      std::vector<ARGB> palette(std::begin(kVgaColours), std::end(kVgaColours));
      for (ARGB r = 0; r < 6; ++r) {
        for (ARGB g = 0; g < 6; ++g) {
          for (ARGB b = 0; b < 6; ++b) {
            // Each channel steps by 0x33 through six levels from 0 to 0xFF, with red changing
            // slowest. That gives 16 + 216 = 232 entries before the resize pads the palette to
            // 256.
            palette.push_back(0xFF000000 | r * 0x330000 | g * 0x3300 | b * 0x33);
          }
        }
      }
      palette.resize(256, 0xFF000000);
      return palette;
    }
    default:
      return {};
  }
}

UINT DefaultPaletteFlagsOf(PixelFormat format) {
  switch (format) {
    case PixelFormat1bppIndexed:
      return PaletteFlagsGrayScale;
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
      return PaletteFlagsHalftone;
    default:
      return 0;
  }
}

std::vector<ARGB> PaletteForFormat(PixelFormat format, std::span<const ARGB> preferred) {
  if (!IsIndexedFormat(format)) return {};
  // Example: an 8 bpp target accepts a preferred palette of up to 256 entries. A 300-entry palette
  // or an empty one falls back to the default.
  if (!preferred.empty() && preferred.size() <= (std::size_t{1} << BitsPerPixelOf(format))) {
    return {preferred.begin(), preferred.end()};
  }
  return DefaultPaletteOf(format);
}

}  // namespace vantrel::platform::gdiplus
