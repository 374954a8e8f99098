/*
 * Clips a region of interest to a bitmap, then copies the region's pixels into or out of a packed
 * ArgbImage through the bitmap's lock in 32bppARGB. RegionOfInterest gives the region that
 * ReadRegion and WriteRegion expect, and each of them unlocks the bitmap after copying its rows.
 */
#include "platform/gdiplus/effects/bitmap_region.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/objects/bitmap_lock.h"

namespace vantrel::platform::gdiplus {

// Clipping in 64 bits keeps right - left from overflowing for extreme rectangles. For example,
// {-5, 10, 300, 20} on a 200 by 100 bitmap gives x 0, y 10, width 200, height 10. An inverted
// rectangle, or one outside the bitmap, gives nothing.
std::optional<GpRect> RegionOfInterest(const RECT* roi, int width, int height) {
  if (roi == nullptr) return GpRect{0, 0, width, height};
  const std::int64_t left = std::max<std::int64_t>(roi->left, 0);
  const std::int64_t top = std::max<std::int64_t>(roi->top, 0);
  const std::int64_t right = std::min<std::int64_t>(roi->right, width);
  const std::int64_t bottom = std::min<std::int64_t>(roi->bottom, height);
  if (left >= right || top >= bottom) return std::nullopt;
  return GpRect{static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(right - left),
                static_cast<INT>(bottom - top)};
}

GpStatus ReadRegion(Bitmap& bitmap, const GpRect& region, ArgbImage& image) {
  BitmapData data;
  const GpStatus status =
      LockBitmap(bitmap, &region, ImageLockModeRead, PixelFormat32bppARGB, data);
  if (status != Ok) return status;
  image = ArgbImage(region.Width, region.Height);
  const auto* scan0 = static_cast<const std::uint8_t*>(data.Scan0);
  // The copy goes row by row because the lock's stride can exceed width * 4, while ArgbImage rows
  // have no padding.
  for (int y = 0; y < region.Height; ++y) {
    std::memcpy(&image.At(0, y), scan0 + std::ptrdiff_t{data.Stride} * y,
                static_cast<std::size_t>(region.Width) * sizeof(ARGB));
  }
  return UnlockBitmap(bitmap, data);
}

GpStatus WriteRegion(Bitmap& bitmap, const GpRect& region, const ArgbImage& image) {
  BitmapData data;
  const GpStatus status =
      LockBitmap(bitmap, &region, ImageLockModeWrite, PixelFormat32bppARGB, data);
  if (status != Ok) return status;
  auto* scan0 = static_cast<std::uint8_t*>(data.Scan0);
  for (int y = 0; y < region.Height; ++y) {
    std::memcpy(scan0 + std::ptrdiff_t{data.Stride} * y,
                image.pixels.data() + static_cast<std::size_t>(y) * region.Width,
                static_cast<std::size_t>(region.Width) * sizeof(ARGB));
  }
  return UnlockBitmap(bitmap, data);
}

}  // namespace vantrel::platform::gdiplus
