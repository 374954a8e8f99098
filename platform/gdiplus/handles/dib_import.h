#pragma once
// Bitmaps made from device-independent bitmaps: a DIB section read through its handle, or a
// caller's BITMAPINFO and bits. The pixel format follows the DIB's, as GDI+ reads one:
// 1, 4 and 8 bits give the indexed formats, their palette the colour table made opaque and
// padded with black to 2^bits entries; 16 bits give 16bppRGB555 or, with 5-6-5 masks,
// 16bppRGB565; 24 bits 24bppRGB; 32 bits 32bppRGB (the fourth byte is not taken as alpha).
// Other BI_BITFIELDS masks are widened to 8 bits a channel into 32bppRGB.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/dib_layout.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

// `bits` holds layout.ImageBytes() bytes; `table` is the colour table of an indexed DIB.
// Throws std::bad_alloc.
std::unique_ptr<Bitmap> BitmapFromDib(const gdi::DibLayout& layout, const std::uint8_t* bits,
                                      std::span<const gdi::RGBQUAD> table);

}  // namespace vantrel::platform::gdiplus
