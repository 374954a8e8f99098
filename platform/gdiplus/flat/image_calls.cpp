// Images as a whole: clones, areas, thumbnails, turns, palettes, resolution.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdiplus/flat/flat_arguments_p.h"
#include "platform/gdiplus/pixels/area_average.h"
#include "platform/gdiplus/pixels/palettes.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/pixels/rotate_flip.h"
#include "platform/gdiplus/pixels/row_conversion.h"

namespace vantrel::platform::gdiplus {
namespace {

// As GDI+: a thumbnail side given as 0 is this many pixels.
constexpr UINT kDefaultThumbnailSide = 120;
// A ColorPalette record begins with two 4-byte fields, Flags and Count, before the 4-byte ARGB
// entries, so a 256-entry palette takes 8 + 1024 = 1032 bytes.
constexpr std::size_t kPaletteHeaderBytes = 8;

// The handle is resolved inside Call and the body runs only when it names a Bitmap; an unknown
// handle returns InvalidParameter before the body, so calls that must clear an output pointer on
// every failure do it before calling this.
template <class Body>
GpStatus WithBitmap(GpImage* image, Body&& body) {
  return Call([&](HandleTable& objects) -> GpStatus {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr) return InvalidParameter;
    return body(*bitmap, objects);
  });
}

// Moves the new bitmap into the table and writes its handle; out must already have been checked
// for null by the caller.
GpStatus Hand(HandleTable& objects, std::unique_ptr<Bitmap> made, GpBitmap** out) {
  *out = AsHandle<GpBitmap>(objects.Insert(std::move(made)));
  return Ok;
}

PackedRows Packed(const HeldPixels& pixels) {
  // The row layout the rotate and flip code works on: memory, stride in bytes, size and bits per
  // pixel.
  return {pixels.scan0, pixels.stride, pixels.width, pixels.height, BitsPerPixelOf(pixels.format)};
}

std::size_t RowBytesOf(int width, PixelFormat format) {
  // Bits are rounded up to whole bytes in 64-bit arithmetic so width times depth cannot overflow
  // int: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes, 3 pixels at 24 bits take 9.
  return static_cast<std::size_t>((std::int64_t{width} * BitsPerPixelOf(format) + 7) / 8);
}

// HasAlpha comes from the pixels: formats with an alpha channel, and indexed ones whose
// palette holds a colour that is not opaque. Everything else is what the file said.
UINT FlagsOf(const Bitmap& bitmap) {
  const PixelFormat format = bitmap.PixelFormatCode();
  bool alpha = HasAlphaChannel(format);
  if (IsIndexedFormat(format)) {
    // Any palette entry whose top byte is not 0xFF counts, so a single 0x00FFFFFF entry sets
    // HasAlpha even if no pixel uses it. The file's flags are OR'd in, so a HasAlpha they already
    // carry stays set.
    for (const ARGB entry : bitmap.Info().palette) alpha = alpha || (entry >> 24) != 0xFF;
  }
  return bitmap.Info().fileFlags | (alpha ? ImageFlagsHasAlpha : ImageFlagsNone);
}

// The area (x, y, width, height) of the bitmap converted into `format` (0 keeps the
// bitmap's), in a bitmap of its own with the source's resolution.
GpStatus CloneArea(HandleTable& objects, INT x, INT y, INT width, INT height, PixelFormat format,
                   GpBitmap* source, GpBitmap** out) {
  if (out == nullptr) return InvalidParameter;
  *out = nullptr;
  Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(source));
  if (bitmap == nullptr) return InvalidParameter;
  // PixelFormatDontCare is replaced by the source's format before the format check, so it passes
  // that check.
  if (format == PixelFormatDontCare) format = bitmap->PixelFormatCode();
  // Bounds are compared as width > Width - x rather than x + width > Width so large values cannot
  // overflow: on a 100-pixel-wide bitmap x = 90 allows widths up to 10, and 11 is refused.
  if (!IsKnownPixelFormat(format) || x < 0 || y < 0 || width < 1 || height < 1 ||
      width > bitmap->Width() - x || height > bitmap->Height() - y) {
    return InvalidParameter;
  }
  if (bitmap->Lock()) return WrongState;
  const HeldPixels from = bitmap->Memory();
  const ImageInfo& info = bitmap->Info();
  auto made = std::make_unique<Bitmap>(width, height, format);
  ImageInfo& madeInfo = made->Info();
  madeInfo.dpiX = info.dpiX;
  madeInfo.dpiY = info.dpiY;
  // The same format copies palette and flags; an indexed target gets a palette from
  // PaletteForFormat, keeping the source's flags only if the source was indexed and the palette
  // came back unchanged; a non-indexed target keeps the palette the new bitmap starts with.
  if (format == from.format) {
    madeInfo.palette = info.palette;
    madeInfo.paletteFlags = info.paletteFlags;
  } else if (IsIndexedFormat(format)) {
    madeInfo.palette = PaletteForFormat(format, info.palette);
    if (IsIndexedFormat(from.format) && madeInfo.palette == info.palette) {
      madeInfo.paletteFlags = info.paletteFlags;
    }
  }
  const HeldPixels to = made->Memory();
  RowConverter converter({from.format, info.palette}, {format, madeInfo.palette});
  for (int row = 0; row < height; ++row) {
    // Each source row is read from column x and written from column 0, converting width pixels
    // between the two formats and palettes.
    converter.Convert(from.Row(y + row), x, to.Row(row), 0, width);
  }
  return Hand(objects, std::move(made), out);
}

// The whole bitmap as premultiplied ARGB rows: its own memory when it holds that format.
PremultipliedRows PremultipliedPixels(Bitmap& bitmap, std::vector<Premultiplied>& converted) {
  const HeldPixels pixels = bitmap.Memory();
  // A PARGB bitmap is returned as a view on its own memory with no copy, the stride divided by 4
  // to count pixels; any other format is converted into converted, which must outlive the rows
  // returned.
  if (pixels.format == PixelFormat32bppPARGB) {
    return {reinterpret_cast<Premultiplied*>(pixels.scan0), pixels.width, pixels.height,
            pixels.stride / 4};
  }
  converted.resize(static_cast<std::size_t>(pixels.width) *
                   static_cast<std::size_t>(pixels.height));
  // The converted buffer is tightly packed, so its row pitch in pixels equals the width.
  const PremultipliedRows rows{converted.data(), pixels.width, pixels.height, pixels.width};
  RowConverter converter({pixels.format, bitmap.Info().palette}, {PixelFormat32bppPARGB, {}});
  for (int y = 0; y < pixels.height; ++y) {
    converter.Convert(pixels.Row(y), 0, reinterpret_cast<std::uint8_t*>(rows.Row(y)), 0,
                      pixels.width);
  }
  return rows;
}

}  // namespace

GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage) {
  // Cleared before the lookup because WithBitmap returns early for an unknown handle, which would
  // otherwise leave the caller's old value in place.
  if (cloneImage != nullptr) *cloneImage = nullptr;
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable& objects) -> GpStatus {
    if (cloneImage == nullptr) return InvalidParameter;
    if (bitmap.Lock()) return WrongState;
    *cloneImage = AsHandle<GpImage>(objects.Insert(bitmap.Copy()));
    return Ok;
  });
}

GpStatus GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit) {
  // Bounds always start at the origin and are given in pixels, whatever the resolution.
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    if (srcRect == nullptr || srcUnit == nullptr) return InvalidParameter;
    *srcRect = {0, 0, static_cast<REAL>(bitmap.Width()), static_cast<REAL>(bitmap.Height())};
    *srcUnit = UnitPixel;
    return Ok;
  });
}

GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    if (width == nullptr || height == nullptr) return InvalidParameter;
    *width = static_cast<REAL>(bitmap.Width());
    *height = static_cast<REAL>(bitmap.Height());
    return Ok;
  });
}

GpStatus GdipGetImageType(GpImage* image, ImageType* type) {
  // Every handle WithBitmap accepts is a Bitmap, so the type is always ImageTypeBitmap.
  return WithBitmap(image, [&](Bitmap&, HandleTable&) -> GpStatus {
    if (type == nullptr) return InvalidParameter;
    *type = ImageTypeBitmap;
    return Ok;
  });
}

GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    if (resolution == nullptr) return InvalidParameter;
    *resolution = bitmap.Info().dpiX;
    return Ok;
  });
}

GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    if (resolution == nullptr) return InvalidParameter;
    *resolution = bitmap.Info().dpiY;
    return Ok;
  });
}

GpStatus GdipGetImageFlags(GpImage* image, UINT* flags) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    if (flags == nullptr) return InvalidParameter;
    *flags = FlagsOf(bitmap);
    return Ok;
  });
}

// The abort callback is not called, as in GDI+ 1.0.
GpStatus GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight,
                               GpImage** thumbImage, GetThumbnailImageAbort, void*) {
  if (thumbImage != nullptr) *thumbImage = nullptr;
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable& objects) -> GpStatus {
    if (thumbImage == nullptr) return InvalidParameter;
    // Each side of 0 becomes 120 on its own, so 0 by 50 gives a 120 x 50 thumbnail; the source's
    // aspect ratio is not kept.
    const UINT width = thumbWidth ? thumbWidth : kDefaultThumbnailSide;
    const UINT height = thumbHeight ? thumbHeight : kDefaultThumbnailSide;
    // The UINT sides are checked against INT_MAX before the cast to int, so a huge request cannot
    // wrap to a negative size.
    if (width > INT_MAX || height > INT_MAX ||
        !AllowedBitmapSize(static_cast<int>(width), static_cast<int>(height))) {
      return InvalidParameter;
    }
    if (bitmap.Lock()) return WrongState;
    // Declared here so the rows it may back stay valid until AreaAverage has read them.
    std::vector<Premultiplied> converted;
    const PremultipliedRows from = PremultipliedPixels(bitmap, converted);
    auto made = std::make_unique<Bitmap>(static_cast<int>(width), static_cast<int>(height),
                                         PixelFormat32bppPARGB);
    made->Info().dpiX = bitmap.Info().dpiX;
    made->Info().dpiY = bitmap.Info().dpiY;
    const HeldPixels to = made->Memory();
    // Maps the whole source onto the thumbnail's premultiplied rows, whose pitch is stride / 4
    // pixels.
    AreaAverage(from,
                {reinterpret_cast<Premultiplied*>(to.scan0), to.width, to.height, to.stride / 4});
    *thumbImage = AsHandle<GpImage>(objects.Insert(std::move(made)));
    return Ok;
  });
}

// A bitmap over a caller's memory keeps it for turns that keep the size; one that changes it
// moves the pixels into memory of the bitmap's own.
GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType rfType) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    // The range relies on the eight RotateFlipType values running from RotateNoneFlipNone to
    // Rotate270FlipX; the no-op case returns only after the lock check, so a locked bitmap reports
    // WrongState even then.
    if (rfType < RotateNoneFlipNone || rfType > Rotate270FlipX) return InvalidParameter;
    if (bitmap.Lock()) return WrongState;
    if (rfType == RotateNoneFlipNone) return Ok;
    const HeldPixels from = bitmap.Memory();
    const bool swap = SwapsSides(rfType);
    const int width = swap ? from.height : from.width;
    const int height = swap ? from.width : from.height;
    // The turn goes into a separate buffer with the bitmap's own stride, because turning in place
    // would overwrite source pixels still to be read.
    const std::ptrdiff_t stride = OwnStrideOf(width, from.format);
    std::vector<std::uint8_t> turned(static_cast<std::size_t>(stride) *
                                     static_cast<std::size_t>(height));
    RotateFlipRows(Packed(from), rfType,
                   {turned.data(), stride, width, height, BitsPerPixelOf(from.format)});
    // Sides change only when a quarter turn meets a non-square bitmap: 30 x 20 turned 90 degrees
    // becomes 20 x 30 and moves into new memory, while a flip or a square turn writes back into
    // the current memory, a caller's included.
    const HeldPixels to = width == from.width ? from : bitmap.ReplaceMemory(width, height);
    // Only the pixel bytes of each row are copied, leaving any padding at the end of the
    // destination row as it was.
    const std::size_t rowBytes = RowBytesOf(width, from.format);
    for (int y = 0; y < height; ++y) {
      std::memcpy(to.Row(y), turned.data() + y * stride, rowBytes);
    }
    // Resolution follows the sides, so a 72 x 96 dpi bitmap turned a quarter becomes 96 x 72 dpi.
    if (swap) std::swap(bitmap.Info().dpiX, bitmap.Info().dpiY);
    return Ok;
  });
}

GpStatus GdipGetImagePaletteSize(GpImage* image, INT* size) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    if (size == nullptr) return InvalidParameter;
    *size = static_cast<INT>(kPaletteHeaderBytes + 4 * bitmap.Info().palette.size());
    return Ok;
  });
}

GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    const std::vector<ARGB>& entries = bitmap.Info().palette;
    const std::size_t needed = kPaletteHeaderBytes + 4 * entries.size();
    // The size test runs before anything is written, so a short buffer is left untouched; a
    // negative size is refused before the unsigned comparison.
    if (palette == nullptr || size < 0 || static_cast<std::size_t>(size) < needed) {
      return InvalidParameter;
    }
    palette->Flags = bitmap.Info().paletteFlags;
    palette->Count = static_cast<UINT>(entries.size());
    // The entries run past the record's declared array.
    if (!entries.empty()) {
      std::memcpy(reinterpret_cast<std::uint8_t*>(palette) + kPaletteHeaderBytes, entries.data(),
                  4 * entries.size());
    }
    return Ok;
  });
}

// Indexed bitmaps take from 1 up to as many entries as their format indexes; others keep up to
// 256 as a suggestion for encoders.
GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
  return WithBitmap(image, [&](Bitmap& bitmap, HandleTable&) -> GpStatus {
    if (palette == nullptr) return InvalidParameter;
    const PixelFormat format = bitmap.PixelFormatCode();
    // For indexed formats the limit is two to the bits per pixel: 2 entries at 1 bit, 16 at 4, 256
    // at 8. A non-indexed bitmap may take an empty palette, which clears the one it had.
    const UINT most = IsIndexedFormat(format) ? 1u << BitsPerPixelOf(format) : 256u;
    if (palette->Count > most || (IsIndexedFormat(format) && palette->Count == 0)) {
      return InvalidParameter;
    }
    if (bitmap.Lock()) return WrongState;
    std::vector<ARGB> entries(palette->Count);
    if (!entries.empty()) {
      // Count entries are read from just past the 8-byte header, the same place
      // GdipGetImagePalette writes them.
      std::memcpy(entries.data(),
                  reinterpret_cast<const std::uint8_t*>(palette) + kPaletteHeaderBytes,
                  4 * entries.size());
    }
    bitmap.Info().palette = std::move(entries);
    bitmap.Info().paletteFlags = palette->Flags;
    return Ok;
  });
}

GpStatus GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target,
                                      GpBitmap** bitmap) {
  return Call([&](HandleTable& objects) -> GpStatus {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    const GraphicsContext* context = objects.Find<GraphicsContext>(HandleOf(target));
    // The new bitmap has pixels of its own in PARGB at the given size; from the context's target
    // it takes only the resolution.
    if (context == nullptr || !AllowedBitmapSize(width, height)) return InvalidParameter;
    const Bitmap* drawnOn = objects.Find<Bitmap>(context->image);
    if (drawnOn == nullptr) return InvalidParameter;
    auto made = std::make_unique<Bitmap>(width, height, PixelFormat32bppPARGB);
    made->Info().dpiX = drawnOn->Info().dpiX;
    made->Info().dpiY = drawnOn->Info().dpiY;
    return Hand(objects, std::move(made), bitmap);
  });
}

// The area's sides are rounded to whole pixels.
GpStatus GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format,
                             GpBitmap* srcBitmap, GpBitmap** dstBitmap) {
  return Call([&](HandleTable& objects) -> GpStatus {
    // Non-finite values are refused before rounding, and the output is cleared here because
    // CloneArea, which clears it otherwise, is not reached.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
      if (dstBitmap != nullptr) *dstBitmap = nullptr;
      return InvalidParameter;
    }
    return CloneArea(objects, RoundToInt(x), RoundToInt(y), RoundToInt(width), RoundToInt(height),
                     format, srcBitmap, dstBitmap);
  });
}

GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                              GpBitmap* srcBitmap, GpBitmap** dstBitmap) {
  return Call([&](HandleTable& objects) {
    return CloneArea(objects, x, y, width, height, format, srcBitmap, dstBitmap);
  });
}

GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
  return WithBitmap(
      reinterpret_cast<GpImage*>(bitmap), [&](Bitmap& held, HandleTable&) -> GpStatus {
        // The tests are negated so NaN is refused along with zero and negatives; isfinite then
        // refuses infinity.
        if (!(xdpi > 0) || !(ydpi > 0) || !std::isfinite(xdpi) || !std::isfinite(ydpi)) {
          return InvalidParameter;
        }
        held.Info().dpiX = xdpi;
        held.Info().dpiY = ydpi;
        return Ok;
      });
}

}  // namespace vantrel::platform::gdiplus
