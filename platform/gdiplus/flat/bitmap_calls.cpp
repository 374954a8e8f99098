// Bitmap creation, disposal, queries and pixel access.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gdiplus/codecs/multi_page_save.h"
#include "platform/gdiplus/flat/call_boundary.h"
#include "platform/gdiplus/objects/bitmap_lock.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/pixels/row_conversion.h"

namespace vantrel::platform::gdiplus {
namespace {

// The range is half-open on both axes. On a 4 by 3 bitmap, (3, 2) is the last pixel that passes,
// while x = 4 or y = -1 gives false.
bool InBitmap(const Bitmap& bitmap, INT x, INT y) {
  return x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height();
}

}  // namespace

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                   BYTE* scan0, GpBitmap** bitmap) {
  return Call([&](HandleTable& objects) {
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    // These checks run after *bitmap is cleared, so a rejected format or size leaves the caller's
    // handle null.
    if (!IsKnownPixelFormat(format) || !AllowedBitmapSize(width, height)) {
      return InvalidParameter;
    }
    std::unique_ptr<Bitmap> made;
    // Without memory the stride is not read: the library lays out rows its own way.
    if (scan0 == nullptr) {
      made = std::make_unique<Bitmap>(width, height, format);
    } else {
      // This is the least number of bytes one row needs, rounded up to whole bytes. The product is
      // taken in 64 bits so a large width cannot overflow. For example, width 10 at 1 bit gives
      // (10 + 7) / 8 = 2, and width 3 at 24 bits gives 79 / 8 = 9.
      const std::int64_t rowBytes = (std::int64_t{width} * BitsPerPixelOf(format) + 7) / 8;
      // The stride's magnitude is compared, so a negative stride is accepted. With width 3 at 24
      // bits, 12 and -12 pass, 8 fails for being below 9 bytes, and 10 fails for not being a
      // multiple of 4.
      if (stride % 4 != 0 || std::llabs(stride) < rowBytes) return InvalidParameter;
      made = std::make_unique<Bitmap>(width, height, format, stride, scan0);
    }
    *bitmap = AsHandle<GpBitmap>(objects.Insert(std::move(made)));
    return Ok;
  });
}

GpStatus GdipDisposeImage(GpImage* image) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr) return InvalidParameter;
    // Released even when the caller's memory could not get its last fills.
    const GpStatus status = PaintLentMemory(*bitmap);
    objects.Erase<Bitmap>(HandleOf(image));
    // The status returned is the painting's. The handle is already erased whatever that status is,
    // so the caller must not use it again.
    return status;
  });
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  return Call([&](HandleTable& objects) {
    // A handle that finds no Bitmap in the table gives InvalidParameter, as does a null output
    // pointer.
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || width == nullptr) return InvalidParameter;
    *width = static_cast<UINT>(bitmap->Width());
    return Ok;
  });
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || height == nullptr) return InvalidParameter;
    *height = static_cast<UINT>(bitmap->Height());
    return Ok;
  });
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || format == nullptr) return InvalidParameter;
    *format = bitmap->PixelFormatCode();
    return Ok;
  });
}

GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || format == nullptr) return InvalidParameter;
    *format = bitmap->Info().rawFormat;
    return Ok;
  });
}

GpStatus GdipBitmapGetPixel(GpBitmap* handle, INT x, INT y, ARGB* color) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(handle));
    if (bitmap == nullptr || color == nullptr || !InBitmap(*bitmap, x, y)) return InvalidParameter;
    // While the bitmap reports a lock, single-pixel reads are refused with WrongState, and no
    // pixel memory is touched.
    if (bitmap->Lock()) return WrongState;
    const HeldPixels pixels = bitmap->Memory();
    // The row converter reads a run of one pixel starting at column x. The bitmap's palette is
    // passed so that indexed formats come out as ARGB.
    ReadArgbRow({pixels.format, bitmap->Info().palette}, pixels.Row(y), x, 1, color);
    return Ok;
  });
}

GpStatus GdipBitmapSetPixel(GpBitmap* handle, INT x, INT y, ARGB color) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(handle));
    if (bitmap == nullptr || !InBitmap(*bitmap, x, y)) return InvalidParameter;
    // As GDI+: an indexed bitmap takes no colours one pixel at a time.
    if (IsIndexedFormat(bitmap->PixelFormatCode())) return InvalidParameter;
    if (bitmap->Lock()) return WrongState;
    const HeldPixels pixels = bitmap->Memory();
    // No palette is passed to the writer; indexed formats were already turned away above.
    WriteArgbRow(pixels.format, nullptr, &color, 1, pixels.Row(y), x);
    return Ok;
  });
}

GpStatus GdipBitmapLockBits(GpBitmap* handle, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* lockedData) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(handle));
    if (bitmap == nullptr || lockedData == nullptr) return InvalidParameter;
    // Checking the rectangle, flags and requested format is left to LockBitmap.
    return LockBitmap(*bitmap, rect, flags, format, *lockedData);
  });
}

GpStatus GdipBitmapUnlockBits(GpBitmap* handle, BitmapData* lockedData) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(handle));
    if (bitmap == nullptr || lockedData == nullptr) return InvalidParameter;
    return UnlockBitmap(*bitmap, *lockedData);
  });
}

}  // namespace vantrel::platform::gdiplus
