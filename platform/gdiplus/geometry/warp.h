#pragma once
// Warps: the source rectangle onto a quadrilateral given as its images of the rectangle's
// top-left, top-right, bottom-left and bottom-right corners, in that order (three points: a
// parallelogram, the fourth corner completing it).
// - Perspective: the projective map that takes the corners there; lines stay lines.
// - Bilinear: p(u, v) = (1-u)(1-v) P0 + u(1-v) P1 + (1-u) v P2 + u v P3 for the source point
//   at fractions (u, v) of the rectangle; lines bend, so they are cut until the chords lie
//   within the flatness of the warped line.
#include <optional>
#include <span>

#include "platform/gdiplus/geometry/figures.h"

namespace vantrel::platform::gdiplus {

class Warp {
 public:
  // Nothing when the points are not 3 or 4, or the rectangle is empty.
  static std::optional<Warp> Make(std::span<const GpPointF> corners, const GpRectF& source,
                                  WarpMode mode);
  GpPointF Map(GpPointF point) const;
  // The figures (lines only) warped, their lines cut as the mode needs.
  Figures Apply(const Figures& flattened, double flatness) const;

 private:
  Warp() = default;
  GpRectF source_{};
  WarpMode mode_ = WarpModePerspective;
  double p_[4][2]{};
  // Perspective: the unit square onto the quadrilateral, x = (a u + b v + c) / (g u + h v + 1).
  double h_[8]{};
};

}  // namespace vantrel::platform::gdiplus
