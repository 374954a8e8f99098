// Images read from files and streams.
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

}  // namespace vantrel::platform::gdiplus
