/*
 * Fills figures the slow, exact way, as a check on the fast fill. PaintReference snaps the figures
 * once to the view's guard box. For each pixel, MaskAtPixel tests a 4 by 4 grid of samples and the
 * centre with Covers, which sums signed edge crossings over all figures. Pixels whose mask gives
 * zero coverage are left untouched.
 */
#pragma once
// The slow reference for figure fills: every sample of every pixel tested against every edge
// with exact integer arithmetic, straight from the sample positions of fill_model.h.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdiplus/fill/figure.h"
#include "platform/gdiplus/fill/pixel_view.h"
#include "platform/gdiplus/fill/snapped_figures.h"

namespace vantrel::platform::gdiplus::testing {

// Whether the snapped figures cover the point (x, y), in 1/256 pixel.
inline bool Covers(const SnappedFigures& figures, std::int64_t x, std::int64_t y,
                   GpFillMode fillMode) {
  std::int64_t winding = 0;
  std::size_t begin = 0;
  // Each entry of ends is one past a figure's last point, and the edge from the last point back to
  // begin closes the figure.
  for (const std::size_t end : figures.ends) {
    for (std::size_t i = begin; i < end; ++i) {
      SnappedPoint from = figures.points[i];
      SnappedPoint to = figures.points[i + 1 == end ? begin : i + 1];
      if (from.y == to.y) continue;
      const int direction = to.y > from.y ? 1 : -1;
      if (direction < 0) std::swap(from, to);
      // Half-open in y, so where two edges meet the vertex counts once, or not at all at a peak or
      // valley.
      if (y < from.y || y >= to.y) continue;
      // Since to.y > from.y, left >= right means the point lies on or right of the edge at height
      // y. For edge (0,0)-(256,512) and point (128,256), both sides are 65536, so it counts.
      const __int128 left = static_cast<__int128>(x - from.x) * (to.y - from.y);
      const __int128 right = static_cast<__int128>(y - from.y) * (to.x - from.x);
      if (left >= right) winding += direction;
    }
    begin = end;
  }
  return fillMode == FillModeWinding ? winding != 0 : (winding & 1) != 0;
}

inline SampleMask MaskAtPixel(const SnappedFigures& figures, int px, int py,
                              GpFillMode fillMode) {
  constexpr std::int64_t kOffsets[4] = {-96, -32, 32, 96};  // -3/8 .. 3/8 of a pixel
  const std::int64_t cx = std::int64_t{px} * 256;
  const std::int64_t cy = std::int64_t{py} * 256;
  SampleMask mask = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      // Samples are a quarter pixel apart, in row-major bits: offset (-96,-96) is bit 0 and
      // (96,96) is bit 15.
      if (Covers(figures, cx + kOffsets[i], cy + kOffsets[j], fillMode)) mask |= 1u << (4 * j + i);
    }
  }
  if (Covers(figures, cx, cy, fillMode)) mask |= kCentreSample;
  return mask;
}

inline void PaintReference(const PixelView& pixels, std::span<const Figure> figures,
                           GpFillMode fillMode, Premultiplied colour, bool antiAlias) {
  const SnappedFigures snapped = SnapFigures(figures, GuardBoxFor(pixels.width, pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const int coverage = CoverageOf(MaskAtPixel(snapped, x, y, fillMode), antiAlias);
      if (coverage == 0) continue;
      pixels.Write(x, y, FillStep(pixels.Read(x, y), colour, coverage, pixels.format));
    }
  }
}

}  // namespace vantrel::platform::gdiplus::testing
