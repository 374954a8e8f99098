// The frames of an image: time for GIF, pages for TIFF.
// NOT YET BUILT: every call here answers NotImplemented until its owner builds it.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

template <class... T>
void Unused(const T&...) {}

}  // namespace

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
