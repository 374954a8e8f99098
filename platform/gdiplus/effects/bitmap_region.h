#pragma once
// Moving a bitmap's region of interest into and out of the straight ARGB an effect works on,
// through the bitmap's lock, so every pixel format the lock serves works.
#include <optional>

#include "platform/gdiplus/effects/argb_image.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

// The region (null: the whole bitmap) clipped to the bitmap; nothing when that leaves no pixel.
std::optional<GpRect> RegionOfInterest(const RECT* roi, int width, int height);

GpStatus ReadRegion(Bitmap& bitmap, const GpRect& region, ArgbImage& image);
// `image` has the region's size.
GpStatus WriteRegion(Bitmap& bitmap, const GpRect& region, const ArgbImage& image);

}  // namespace vantrel::platform::gdiplus
