/*
 * Turns a bitmap's pixels into rows the encoders read. EncodablePixels hands back the bitmap's own
 * memory when it is drawable, and otherwise converts every row into a caller-owned buffer.
 * SameAsRowAbove lets encoders skip repeated rows, and the two row readers unpack any stored
 * format through RawToArgb into straight byte order.
 */
#include "platform/gdiplus/codecs/pixel_rows.h"

#include <cstring>

#include "platform/gdiplus/objects/bitmap.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/pixels/row_conversion.h"

namespace vantrel::platform::gdiplus {

PixelView EncodablePixels(Bitmap& bitmap, std::vector<std::uint8_t>& converted) {
  if (bitmap.Drawable()) return bitmap.Pixels();
  const HeldPixels pixels = bitmap.Memory();
  const std::vector<ARGB>& palette = bitmap.Info().palette;
  bool alpha = HasAlphaChannel(pixels.format);
  if (IsIndexedFormat(pixels.format)) {
    // An indexed picture counts as transparent when any palette entry's top byte (its alpha) is
    // below 0xFF; for example, an entry of 0x80FF0000 makes the output 32bppARGB.
    for (const ARGB entry : palette) alpha = alpha || (entry >> 24) != 0xFF;
  }
  const StoredFormat stored = alpha ? StoredFormat::Argb32 : StoredFormat::Rgb32;
  const PixelView view{nullptr, pixels.width, pixels.height,
                       std::ptrdiff_t{pixels.width} * 4, stored};
  // Rows are packed tight at width*4 bytes, so a 10 x 3 picture takes 120 bytes. The returned view
  // points into `converted`, which must outlive it.
  converted.resize(static_cast<std::size_t>(view.stride) * static_cast<std::size_t>(pixels.height));
  RowConverter converter({pixels.format, palette}, {PixelFormatOf(stored), {}});
  PixelView out = view;
  out.scan0 = converted.data();
  for (int y = 0; y < pixels.height; ++y) {
    converter.Convert(pixels.Row(y), 0, out.At(0, y), 0, pixels.width);
  }
  return out;
}

bool SameAsRowAbove(const PixelView& pixels, int y) {
  // Compares the raw stored bytes of the two rows; y must be at least 1, because row y-1 is read.
  return std::memcmp(pixels.At(0, y), pixels.At(0, y - 1),
                     static_cast<std::size_t>(pixels.width) * BytesPerPixel(pixels.format)) == 0;
}

void ReadRgbaRow(const PixelView& pixels, int y, std::uint8_t* out) {
  for (int x = 0; x < pixels.width; ++x, out += 4) {
    const ARGB colour = RawToArgb(pixels.Read(x, y), pixels.format);
    // ARGB keeps red in bits 16 to 23, so shifts of 16, 8, 0 and 24 give R, G, B and A in byte
    // order.
    out[0] = static_cast<std::uint8_t>(colour >> 16);
    out[1] = static_cast<std::uint8_t>(colour >> 8);
    out[2] = static_cast<std::uint8_t>(colour);
    out[3] = static_cast<std::uint8_t>(colour >> 24);
  }
}

void ReadRgbRow(const PixelView& pixels, int y, std::uint8_t* out) {
  for (int x = 0; x < pixels.width; ++x, out += 3) {
    const ARGB colour = RawToArgb(pixels.Read(x, y), pixels.format);
    out[0] = static_cast<std::uint8_t>(colour >> 16);
    out[1] = static_cast<std::uint8_t>(colour >> 8);
    out[2] = static_cast<std::uint8_t>(colour);
  }
}

}  // namespace vantrel::platform::gdiplus
