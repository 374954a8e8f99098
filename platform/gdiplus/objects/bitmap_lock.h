#pragma once
// GdipBitmapLockBits / GdipBitmapUnlockBits: the caller sees the pixels of a rectangle in a
// format of its choice, in the bitmap's memory when the format is the stored one, otherwise in
// a converted copy that is written back on unlock when the lock allows writing. Every known
// format works both ways (pixels/row_conversion.h). Packed formats lock in place only from a
// whole byte. Indexed copies use the bitmap's palette when it fits the locked format, else that
// format's default palette (pixels/palettes.h).
#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

GpStatus LockBitmap(Bitmap& bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                    BitmapData& data);
GpStatus UnlockBitmap(Bitmap& bitmap, BitmapData& data);

}  // namespace vantrel::platform::gdiplus
