#pragma once
// The Windows handle and record types that the graphics library's bitmap, icon and DIB calls
// take. Our platform has no system bitmaps, icons or palettes of its own: the stand-in in this
// folder makes and checks these handles. Handles are opaque; a stale or foreign one is refused.
#include <cstdint>

namespace vantrel::platform::gdi {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;

struct HBITMAP__;
struct HICON__;
struct HPALETTE__;
struct HINSTANCE__;
struct HDC__;
using HBITMAP = HBITMAP__*;
using HICON = HICON__*;
using HPALETTE = HPALETTE__*;
using HINSTANCE = HINSTANCE__*;
using HDC = HDC__*;
// Any object DeleteObject and GetObject take: a bitmap or a palette.
using HGDIOBJ = void*;
using HANDLE = void*;

// biCompression values.
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

// How a BITMAPINFO's colour table is meant.
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

// BITMAP::bmType of every bitmap.
inline constexpr LONG kBitmapType = 0;

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

// A device-independent bitmap's header; a positive height means rows bottom-up.
struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

// The header, then the colour table (its declared length of 1 runs on).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// What GetObject tells of any bitmap. bmBits is the pixel memory of a DIB section, null
// otherwise; bmHeight is positive whatever the row order.
struct BITMAP {
  LONG bmType = kBitmapType;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};

// What GetObject tells of a DIB section: dsBmih is the header it was made from (biHeight keeps
// its sign, biSizeImage is filled in), dsBitfields the red, green and blue masks of 16 and 32
// bits per pixel.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3] = {0, 0, 0};
  HANDLE dshSection = nullptr;
  DWORD dsOffset = 0;
};

// An icon's two bitmaps: the AND mask (1 = the background shows) and the colour bitmap, or no
// colour bitmap and a mask of twice the height whose lower half is the XOR image.
struct ICONINFO {
  BOOL fIcon = 1;  // 0: a cursor, whose hotspot counts
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

inline constexpr WORD kLogPaletteVersion = 0x300;

// The version (0x300), the count, then the entries (the array runs past its declared length).
struct LOGPALETTE {
  WORD palVersion = kLogPaletteVersion;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};

}  // namespace vantrel::platform::gdi
