#pragma once
// The palettes indexed bitmaps start with, and the palette a conversion into an indexed format
// uses.
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// As GDI+ gives new bitmaps: 1 bpp black and white (grey scale); 4 bpp the 16 VGA colours;
// 8 bpp those 16, the 216-colour cube of steps 0x33, then opaque black up to 256 (halftone).
// Empty for formats that are not indexed.
std::vector<ARGB> DefaultPaletteOf(PixelFormat format);
UINT DefaultPaletteFlagsOf(PixelFormat format);

// The palette for pixels converted into `format`: `preferred` when it is not empty and the
// format can index all of it, else the format's default palette.
std::vector<ARGB> PaletteForFormat(PixelFormat format, std::span<const ARGB> preferred);

}  // namespace vantrel::platform::gdiplus
