// Bitmaps to and from Windows handles.
// NOT YET BUILT: every call here answers NotImplemented until its owner builds it.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

template <class... T>
void Unused(const T&...) {}

}  // namespace

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap) {
  Unused(hbm, hpal, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background) {
  Unused(bitmap, hbmReturn, background);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap) {
  Unused(hicon, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hbmReturn) {
  Unused(bitmap, hbmReturn);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* gdiBitmapInfo, void* gdiBitmapData, GpBitmap** bitmap) {
  Unused(gdiBitmapInfo, gdiBitmapData, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateBitmapFromResource(HINSTANCE hInstance, const WCHAR* lpBitmapName, GpBitmap** bitmap) {
  Unused(hInstance, lpBitmapName, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

}  // namespace vantrel::platform::gdiplus
