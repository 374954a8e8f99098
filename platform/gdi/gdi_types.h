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
using HBITMAP = HBITMAP__*;
using HICON = HICON__*;
using HPALETTE = HPALETTE__*;
using HINSTANCE = HINSTANCE__*;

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

}  // namespace vantrel::platform::gdi
