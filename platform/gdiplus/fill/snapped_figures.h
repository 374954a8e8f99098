#pragma once
// Figures on the integer grid the rasterizer decides on, so every sample test is exact.
//
// Coordinates are counted in 1/256 of a pixel and rounded up (towards +infinity) to that grid.
// Every sample position is a multiple of 1/8, so a sample at s satisfies s >= x exactly when
// it satisfies s >= ceil(256x)/256: rounding up moves no horizontal or vertical edge across a
// sample, and a rectangle given as a polygon covers exactly the samples of the rectangle rule.
// Slanted edges move by less than 1/256 of a pixel.
//
// Before rounding, each figure is cut to a guard box reaching kGuard pixels beyond the bitmap
// on every side, so the grid values stay small: a part that leaves the box is replaced by its
// projection onto the box's border (cut where it crosses a border line, then clamped), which
// keeps the winding number of every point inside the box. Figures inside the box, the usual
// case, are only rounded. A figure with a NaN or infinite coordinate is left out.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/fill/figure.h"

namespace vantrel::platform::gdiplus {

inline constexpr int kSubpixelShift = 8;
inline constexpr std::int64_t kSubpixels = std::int64_t{1} << kSubpixelShift;
inline constexpr double kGuard = 16777216.0;  // 2^24 pixels

struct SnappedPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// Figure k is points[ends[k-1] .. ends[k]) (from 0 for the first), closed implicitly.
struct SnappedFigures {
  std::vector<SnappedPoint> points;
  std::vector<std::size_t> ends;
};

struct GuardBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

inline GuardBox GuardBoxFor(int width, int height) {
  return {-kGuard, -kGuard, width + kGuard, height + kGuard};
}

// Throws std::bad_alloc.
SnappedFigures SnapFigures(std::span<const Figure> figures, const GuardBox& box);

}  // namespace vantrel::platform::gdiplus
