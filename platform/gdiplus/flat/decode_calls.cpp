// Images read from files and streams, and their frames.
// NOT YET BUILT: every call here answers NotImplemented until its owner builds it.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

template <class... T>
void Unused(const T&...) {}

}  // namespace

GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  Unused(filename, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap) {
  Unused(filename, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  Unused(stream, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  Unused(stream, bitmap);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageDecodersSize(UINT* numDecoders, UINT* size) {
  Unused(numDecoders, size);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders) {
  Unused(numDecoders, size, decoders);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
  Unused(image, count);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count) {
  Unused(image, dimensionIDs, count);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count) {
  Unused(image, dimensionID, count);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex) {
  Unused(image, dimensionID, frameIndex);
  return Call([](HandleTable&) { return NotImplemented; });
}

}  // namespace vantrel::platform::gdiplus
