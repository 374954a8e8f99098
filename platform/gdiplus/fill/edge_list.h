#pragma once
// The edges of snapped figures, stepped exactly from one sample row to the next.
//
// A sample lattice lays the samples the fill uses on the 1/256 grid: sample column j sits at
// origin + spacing*j, sample row i likewise. Anti-aliased, that is the 4 x 4 grid of each
// pixel (origin -3/8, spacing 1/4, four a pixel: pixel p holds columns 4p .. 4p+3); otherwise
// it is the pixel centres (origin 0, spacing 1, one a pixel).
//
// An edge from (x0, y0) down to (x1, y1) (y0 < y1 after ordering; direction +1 when the figure
// runs downwards) meets sample row y when y0 <= y < y1: top inclusive, bottom exclusive. The
// samples it counts for on that row are those at or right of the crossing,
//   (sx - x0)(y1 - y0) >= (y - y0)(x1 - x0),
// so a sample exactly on a left edge is inside and one exactly on a right edge outside, as
// with rectangles. An edge keeps its first such column as quotient and remainder of an exact
// division; stepping a row adds a fixed quotient and remainder, with no rounding anywhere.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/fill/snapped_figures.h"

namespace vantrel::platform::gdiplus {

struct SampleLattice {
  std::int64_t origin = 0;   // in 1/256 pixel
  std::int64_t spacing = 0;  // in 1/256 pixel
  int perPixel = 1;          // samples a pixel along each axis
  int shift = 0;             // log2(perPixel)
};

inline constexpr SampleLattice kGridLattice{-96, 64, 4, 2};
inline constexpr SampleLattice kCentreLattice{0, 256, 1, 0};

struct Edge {
  std::int64_t column;  // first sample column at or right of the crossing on the current row
  std::int64_t remainder;      // column*denominator - numerator, in [0, denominator)
  std::int64_t denominator;    // spacing * (y1 - y0)
  std::int64_t stepColumns;    // floor(spacing*(x1 - x0) / denominator)
  std::int64_t stepRemainder;  // the rest of that division, in [0, denominator)
  std::int64_t firstRow;
  std::int64_t lastRow;
  std::int64_t direction;

  void Step() {
    const bool carry = stepRemainder > remainder;
    column += stepColumns + (carry ? 1 : 0);
    remainder += (carry ? denominator : 0) - stepRemainder;
  }
};

// The edges of the figures that meet sample rows 0 .. rows-1, by first row. Throws
// std::bad_alloc.
std::vector<Edge> EdgesOf(const SnappedFigures& figures, const SampleLattice& lattice,
                          std::int64_t rows);

}  // namespace vantrel::platform::gdiplus
