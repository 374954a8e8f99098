// Images as a whole: clones, areas, thumbnails, turns, palettes, resolution.
// NOT YET BUILT: every call here answers NotImplemented until its owner builds it.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

template <class... T>
void Unused(const T&...) {}

}  // namespace

GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage) {
  Unused(image, cloneImage);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit) {
  Unused(image, srcRect, srcUnit);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  Unused(image, width, height);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageType(GpImage* image, ImageType* type) {
  Unused(image, type);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
  Unused(image, resolution);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
  Unused(image, resolution);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageFlags(GpImage* image, UINT* flags) {
  Unused(image, flags);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage, GetThumbnailImageAbort callback, void* callbackData) {
  Unused(image, thumbWidth, thumbHeight, thumbImage, callback, callbackData);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType rfType) {
  Unused(image, rfType);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImagePaletteSize(GpImage* image, INT* size) {
  Unused(image, size);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size) {
  Unused(image, palette, size);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
  Unused(image, palette);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap) {
  Unused(width, height, target, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format, GpBitmap* srcBitmap, GpBitmap** dstBitmap) {
  Unused(x, y, width, height, format, srcBitmap, dstBitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* srcBitmap, GpBitmap** dstBitmap) {
  Unused(x, y, width, height, format, srcBitmap, dstBitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
  Unused(bitmap, xdpi, ydpi);
  return Call([](HandleTable&) { return NotImplemented; });
}

}  // namespace vantrel::platform::gdiplus
