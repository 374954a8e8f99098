// The frames of an image: time for GIF, pages for TIFF, one page for a bitmap made in memory.
#include "platform/gdiplus/decoding/frame_set.h"
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {

GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
  return Call([&](HandleTable& objects) {
    // Every known bitmap reports exactly one frame dimension.
    if (objects.Find<Bitmap>(HandleOf(image)) == nullptr || count == nullptr) {
      return InvalidParameter;
    }
    *count = 1;
    return Ok;
  });
}

GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count) {
  return Call([&](HandleTable& objects) {
    const Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    // The caller must ask for exactly the one dimension that every bitmap has.
    if (bitmap == nullptr || dimensionIDs == nullptr || count != 1) return InvalidParameter;
    dimensionIDs[0] = FrameDimensionOf(*bitmap);
    return Ok;
  });
}

GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count) {
  return Call([&](HandleTable& objects) {
    const Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || dimensionID == nullptr || count == nullptr) return InvalidParameter;
    // A GUID other than the bitmap's own dimension answers InvalidParameter rather than a count of
    // 0.
    if (*dimensionID != FrameDimensionOf(*bitmap)) return InvalidParameter;
    *count = FrameCountOf(*bitmap);
    return Ok;
  });
}

GpStatus GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex) {
  return Call([&](HandleTable& objects) {
    Bitmap* bitmap = objects.Find<Bitmap>(HandleOf(image));
    if (bitmap == nullptr || dimensionID == nullptr) return InvalidParameter;
    // SelectFrame checks the dimension and the frame index against the bitmap.
    return SelectFrame(*bitmap, *dimensionID, frameIndex);
  });
}

}  // namespace vantrel::platform::gdiplus
