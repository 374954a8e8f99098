/*
 * Turns a DIB into a Bitmap. The pixel format is chosen from the DIB's bit depth and masks. Each
 * row is then either copied byte for byte or converted pixel by pixel. Indexed formats also
 * receive a palette built from the colour table.
 */
#include "platform/gdiplus/handles/dib_import.h"

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/pixels/pixel_format_codes.h"

namespace vantrel::platform::gdiplus {
namespace {

PixelFormat FormatOf(const gdi::DibLayout& layout) {
  switch (layout.bitsPerPixel) {
    case 1:
      return PixelFormat1bppIndexed;
    case 4:
      return PixelFormat4bppIndexed;
    case 8:
      return PixelFormat8bppIndexed;
    case 16:
      if (layout.StandardMasks()) return PixelFormat16bppRGB555;
      if (layout.masks[0] == 0xF800 && layout.masks[1] == 0x07E0 && layout.masks[2] == 0x001F) {
        return PixelFormat16bppRGB565;
      }
      // Any other 16-bit masks fall to 32bppRGB. Its bit count differs from the DIB's, so those
      // pixels are converted one at a time.
      return PixelFormat32bppRGB;
    case 24:
      return PixelFormat24bppRGB;
    default:
      return PixelFormat32bppRGB;
  }
}

}  // namespace

std::unique_ptr<Bitmap> BitmapFromDib(const gdi::DibLayout& layout, const std::uint8_t* bits,
                                      std::span<const gdi::RGBQUAD> table) {
  const PixelFormat format = FormatOf(layout);
  auto bitmap = std::make_unique<Bitmap>(layout.width, layout.height, format);
  const HeldPixels memory = bitmap->Memory();
  // Rows that the format stores as the DIB does are copied; the rest pixel by pixel.
  const bool sameBits = BitsPerPixelOf(format) == layout.bitsPerPixel &&
                        (layout.bitsPerPixel != 32 || layout.StandardMasks());
  // Only the pixel bytes of a row are copied, not its padding. For example, width 10 at 4 bits
  // gives (40 + 7) / 8 = 5 bytes.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(layout.width) * layout.bitsPerPixel + 7) / 8;
  for (int y = 0; y < layout.height; ++y) {
    const std::uint8_t* from = bits + layout.RowOffset(y);
    std::uint8_t* to = memory.scan0 + y * memory.stride;
    if (sameBits) {
      std::memcpy(to, from, rowBytes);
      if (format == PixelFormat32bppRGB) {
        // The DIB's fourth byte is not alpha, so it is overwritten with opaque.
        for (int x = 0; x < layout.width; ++x) to[4 * x + 3] = 0xFF;
      }
      continue;
    }
    for (int x = 0; x < layout.width; ++x) {
      // Only 32bppRGB targets reach this path, so each pixel is written as 4 bytes and forced
      // opaque.
      const std::uint32_t pixel = gdi::ReadDibPixel(layout, from, x, table) | 0xFF000000u;
      std::memcpy(to + 4 * static_cast<std::size_t>(x), &pixel, 4);
    }
  }
  if (IsIndexedFormat(format)) {
    std::vector<ARGB>& palette = bitmap->Info().palette;
    // The palette gets the full number of entries for the bit depth, preset to opaque black.
    // Colour-table entries beyond that count are ignored.
    palette.assign(layout.FullTableEntries(), 0xFF000000u);
    bitmap->Info().paletteFlags = 0;
    const std::size_t given = std::min(table.size(), palette.size());
    for (std::size_t i = 0; i < given; ++i) {
      palette[i] = 0xFF000000u | ARGB{table[i].rgbRed} << 16 | ARGB{table[i].rgbGreen} << 8 |
                   table[i].rgbBlue;
    }
  }
  return bitmap;
}

}  // namespace vantrel::platform::gdiplus
