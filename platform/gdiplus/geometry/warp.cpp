/*
 * Maps points of a source rectangle onto a quadrilateral, and warps flattened figures with that
 * map. Make checks the input and fixes the four corners. For perspective it also solves the
 * projective coefficients once. Map turns a point into fractions (u, v) of the source rectangle
 * and blends the corners, bilinearly or projectively. Apply maps every point of the figures. In
 * bilinear mode it also inserts warped midpoints into each line until the chords follow the curve.
 */
#include "platform/gdiplus/geometry/warp.h"

#include <cmath>
#include <vector>

namespace vantrel::platform::gdiplus {
namespace {

// Bilinear lines are cut no finer than this many pieces.
constexpr int kMaxDepth = 12;

}  // namespace

std::optional<Warp> Warp::Make(std::span<const GpPointF> corners, const GpRectF& source,
                               WarpMode mode) {
  if (corners.size() != 3 && corners.size() != 4) return std::nullopt;
  if (mode != WarpModePerspective && mode != WarpModeBilinear) return std::nullopt;
  // A NaN width passes the non-zero test but fails isfinite, so it is rejected too. Negative sizes
  // are accepted.
  if (!(source.Width != 0 && source.Height != 0) || !std::isfinite(source.Width) ||
      !std::isfinite(source.Height)) {
    return std::nullopt;
  }
  Warp warp;
  warp.source_ = source;
  warp.mode_ = mode;
  for (std::size_t i = 0; i < 3; ++i) warp.p_[i][0] = corners[i].X, warp.p_[i][1] = corners[i].Y;
  if (corners.size() == 4) {
    warp.p_[3][0] = corners[3].X;
    warp.p_[3][1] = corners[3].Y;
  } else {
    // With three corners the parallelogram is completed as P3 = P1 + P2 - P0. For example, P0
    // (0,0), P1 (10,0) and P2 (0,5) give P3 (10,5).
    warp.p_[3][0] = warp.p_[1][0] + warp.p_[2][0] - warp.p_[0][0];
    warp.p_[3][1] = warp.p_[1][1] + warp.p_[2][1] - warp.p_[0][1];
  }
  // The square-to-quadrilateral projective map: (0,0) P0, (1,0) P1, (0,1) P2, (1,1) P3.
  const double x0 = warp.p_[0][0], y0 = warp.p_[0][1], x1 = warp.p_[1][0], y1 = warp.p_[1][1];
  const double x2 = warp.p_[2][0], y2 = warp.p_[2][1], x3 = warp.p_[3][0], y3 = warp.p_[3][1];
  // sx and sy are exactly zero for a parallelogram. Then g and h stay 0 and the projective map is
  // affine. In the example above, sx = 0 - 10 - 0 + 10 = 0.
  const double sx = x0 - x1 - x2 + x3, sy = y0 - y1 - y2 + y3;
  double g = 0, h = 0;
  if (sx != 0 || sy != 0) {
    const double dx1 = x1 - x3, dy1 = y1 - y3, dx2 = x2 - x3, dy2 = y2 - y3;
    const double det = dx1 * dy2 - dx2 * dy1;
    // A zero determinant means the corners admit no projective map, so no warp is made.
    if (det == 0) return std::nullopt;
    g = (sx * dy2 - dx2 * sy) / det;
    h = (dx1 * sy - sx * dy1) / det;
  }
  double* m = warp.h_;
  // These coefficients send (1,0) to P1: x = (a + c) / (g + 1) = x1 (1 + g) / (1 + g) = x1.
  m[0] = x1 - x0 + g * x1;  // a
  m[1] = x2 - x0 + h * x2;  // b
  m[2] = x0;                // c
  m[3] = y1 - y0 + g * y1;  // d
  m[4] = y2 - y0 + h * y2;  // e
  m[5] = y0;                // f
  m[6] = g;
  m[7] = h;
  return warp;
}

GpPointF Warp::Map(GpPointF point) const {
  // For example, source {10, 20, 100, 50} and point (60, 45) give u = 0.5 and v = 0.5.
  const double u = (double{point.X} - source_.X) / source_.Width;
  const double v = (double{point.Y} - source_.Y) / source_.Height;
  if (mode_ == WarpModeBilinear) {
    const double w0 = (1 - u) * (1 - v), w1 = u * (1 - v), w2 = (1 - u) * v, w3 = u * v;
    return {static_cast<REAL>(w0 * p_[0][0] + w1 * p_[1][0] + w2 * p_[2][0] + w3 * p_[3][0]),
            static_cast<REAL>(w0 * p_[0][1] + w1 * p_[1][1] + w2 * p_[2][1] + w3 * p_[3][1])};
  }
  const double* m = h_;
  const double w = m[6] * u + m[7] * v + 1;
  return {static_cast<REAL>((m[0] * u + m[1] * v + m[2]) / w),
          static_cast<REAL>((m[3] * u + m[4] * v + m[5]) / w)};
}

Figures Warp::Apply(const Figures& flattened, double flatness) const {
  std::vector<GpPointF> points;
  std::vector<BYTE> types;
  const auto& source = flattened.Points();
  const auto& kinds = flattened.Types();
  // Cuts the source line a b until each warped chord's middle lies within the flatness.
  const auto cut = [&](auto&& self, GpPointF a, GpPointF b, GpPointF wa, GpPointF wb,
                       int depth) -> void {
    const GpPointF middle{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    const GpPointF wm = Map(middle);
    const double off = std::hypot(wm.X - (double{wa.X} + wb.X) / 2, wm.Y - (double{wa.Y} + wb.Y) / 2);
    // The depth cap limits each source line to at most 2^12 - 1 = 4095 inserted points. The
    // negated comparison also stops when the offset is NaN.
    if (depth >= kMaxDepth || !(off > flatness)) return;
    self(self, a, middle, wa, wm, depth + 1);
    // The midpoint is pushed between the two recursive halves, so inserted points stay in order of
    // travel from a to b.
    points.push_back(wm);
    types.push_back(PathPointTypeLine);
    self(self, middle, b, wm, wb, depth + 1);
  };
  for (std::size_t i = 0; i < source.size(); ++i) {
    const GpPointF warped = Map(source[i]);
    // Only bilinear lines bend, so perspective output is never cut. A start point has no line
    // leading into it, so it is not cut either. Cut points go in before the warped end point i.
    if (mode_ == WarpModeBilinear && KindOf(kinds[i]) != PathPointTypeStart && i > 0) {
      cut(cut, source[i - 1], source[i], Map(source[i - 1]), warped, 0);
    }
    points.push_back(warped);
    // Point types are copied unchanged, so a figure's start and close markers carry over. Inserted
    // points are plain line points.
    types.push_back(kinds[i]);
  }
  return Figures(points, types);
}

}  // namespace vantrel::platform::gdiplus
