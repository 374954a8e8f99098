/*
 * Lends the caller a rectangle of a bitmap's pixels and takes them back. LockBitmap checks the
 * request, then uses the caller's buffer, the bitmap's memory in place, or a zeroed buffer of its
 * own. The lock stays in the bitmap until UnlockBitmap, whose data.Scan0 must match; it converts a
 * copy back when writing was allowed. Only one lock may be held at a time.
 */
#include "platform/gdiplus/objects/bitmap_lock.h"

#include <cstdlib>

#include "platform/gdiplus/pixels/palettes.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/pixels/row_conversion.h"

namespace vantrel::platform::gdiplus {
namespace {

std::uint8_t* LockedRow(const BitmapLock& lock, int y) {
  // Widened first, so a large stride times the row number does not overflow int.
  return static_cast<std::uint8_t*>(lock.scan0) + std::ptrdiff_t{y} * lock.stride;
}

void CopyOut(const HeldPixels& pixels, std::span<const ARGB> palette, const BitmapLock& lock) {
  RowConverter converter({pixels.format, palette}, {lock.format, lock.palette});
  for (int y = 0; y < lock.rect.Height; ++y) {
    converter.Convert(pixels.Row(lock.rect.Y + y), lock.rect.X, LockedRow(lock, y), 0,
                      lock.rect.Width);
  }
}

void CopyBack(const BitmapLock& lock, const HeldPixels& pixels, std::span<const ARGB> palette) {
  RowConverter converter({lock.format, lock.palette}, {pixels.format, palette});
  for (int y = 0; y < lock.rect.Height; ++y) {
    converter.Convert(LockedRow(lock, y), 0, pixels.Row(lock.rect.Y + y), lock.rect.X,
                      lock.rect.Width);
  }
}

}  // namespace

GpStatus LockBitmap(Bitmap& bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                    BitmapData& data) {
  if (bitmap.Lock()) return WrongState;
  if (!IsKnownPixelFormat(format) || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0) {
    return InvalidParameter;
  }
  BitmapLock lock;
  lock.rect = rect ? *rect : GpRect{0, 0, bitmap.Width(), bitmap.Height()};
  const GpRect& r = lock.rect;
  // Compared by subtraction so that X + Width cannot overflow: a bitmap 100 wide with X 90 and
  // Width 20 fails, as 20 > 10.
  if (r.X < 0 || r.Y < 0 || r.Width < 1 || r.Height < 1 || r.Width > bitmap.Width() - r.X ||
      r.Height > bitmap.Height() - r.Y) {
    return InvalidParameter;
  }
  lock.flags = flags;
  lock.format = format;
  // Memory() paints pending fills first, so the caller sees them.
  const HeldPixels pixels = bitmap.Memory();
  const std::int64_t bits = BitsPerPixelOf(format);
  // For example, 10 pixels at 4 bits: (40 + 7) / 8 = 5 bytes.
  const std::int64_t rowBytes = (std::int64_t{r.Width} * bits + 7) / 8;
  // Packed pixels lie in place only when the rectangle starts on a byte.
  const bool inPlace = format == pixels.format && (std::int64_t{r.X} * bits) % 8 == 0;
  if (flags & ImageLockModeUserInputBuf) {
    // The caller's buffer is always a copy, even in the stored format. Only its stride's magnitude
    // must cover a row, so a negative stride is accepted.
    if (data.Scan0 == nullptr || std::llabs(data.Stride) < rowBytes) return InvalidParameter;
    lock.scan0 = data.Scan0;
    lock.stride = data.Stride;
  } else if (inPlace) {
    lock.direct = true;
    lock.scan0 = pixels.Row(r.Y) + std::int64_t{r.X} * bits / 8;
    lock.stride = static_cast<INT>(pixels.stride);
  } else {
    lock.stride = static_cast<INT>(OwnStrideOf(r.Width, format));
    // Zeroed so that a write-only lock, which copies nothing out, starts from defined bytes.
    lock.buffer.assign(static_cast<std::size_t>(lock.stride) * r.Height, 0);
    lock.scan0 = lock.buffer.data();
  }
  if (!lock.direct) {
    lock.palette = format == pixels.format ? bitmap.Info().palette
                                           : PaletteForFormat(format, bitmap.Info().palette);
    if (flags & ImageLockModeRead) CopyOut(pixels, bitmap.Info().palette, lock);
  }
  data.Width = static_cast<UINT>(r.Width);
  data.Height = static_cast<UINT>(r.Height);
  data.Stride = lock.stride;
  data.PixelFormat = format;
  data.Scan0 = lock.scan0;
  data.Reserved = 0;
  bitmap.Lock() = std::move(lock);
  return Ok;
}

GpStatus UnlockBitmap(Bitmap& bitmap, BitmapData& data) {
  if (!bitmap.Lock()) return WrongState;
  const BitmapLock& lock = *bitmap.Lock();
  if (data.Scan0 != lock.scan0) return InvalidParameter;
  if (!lock.direct && (lock.flags & ImageLockModeWrite)) {
    CopyBack(lock, bitmap.Memory(), bitmap.Info().palette);
  }
  bitmap.Lock().reset();
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
