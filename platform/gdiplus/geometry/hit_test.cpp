/*
 * Tests flattened polygons against a point and measures a path's bounds. InsideFigures casts a ray
 * toward +x and counts the edges it crosses, taking the fill mode into account. NearOutline checks
 * whether any segment lies within a half width of the point. BoundsOf adds each Bézier's interior
 * extremes, found from the roots of its derivative, instead of its control points.
 */
#include "platform/gdiplus/geometry/hit_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::platform::gdiplus {
namespace {

template <class Visit>
void ForEachEdge(const Polygon& polygon, bool closeAlways, Visit&& visit) {
  const auto& p = polygon.points;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) visit(p[i], p[i + 1]);
  // The closing edge runs from the last point back to the first. A one-point polygon has no edges.
  if ((closeAlways || polygon.closed) && p.size() > 1) visit(p.back(), p.front());
}

double SegmentDistance(GpPointF a, GpPointF b, double x, double y) {
  const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((x - a.X) * dx + (y - a.Y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (a.X + t * dx), y - (a.Y + t * dy));
}

struct Extent {
  // Starts inverted so that the first Add sets both ends.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// The extremes of one coordinate of a cubic Bézier inside (0, 1).
void AddBezierExtremes(double p0, double p1, double p2, double p3, Extent& extent) {
  // Derivative / 3: a t^2 + b t + c.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  const auto at = [&](double t) {
    const double s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
  };
  const auto consider = [&](double t) {
    // The ends t = 0 and t = 1 are left out because the caller adds those points itself.
    if (t > 0 && t < 1) extent.Add(at(t));
  };
  // When the quadratic term is near zero, the derivative is linear with the single root -c / b.
  if (std::fabs(a) < 1e-12) {
    if (b != 0) consider(-c / b);
    return;
  }
  const double discriminant = b * b - 4 * a * c;
  // With no real roots the coordinate is monotonic, so the end points bound it.
  if (discriminant < 0) return;
  const double root = std::sqrt(discriminant);
  consider((-b + root) / (2 * a));
  consider((-b - root) / (2 * a));
}

}  // namespace

bool InsideFigures(std::span<const Polygon> polygons, GpFillMode mode, double x, double y) {
  // Both counts run over all polygons, so the figures fill as one shape.
  int winding = 0;
  int crossings = 0;
  for (const Polygon& polygon : polygons) {
    ForEachEdge(polygon, true, [&](GpPointF a, GpPointF b) {
      // A horizontal edge runs parallel to the ray and never crosses it.
      if (a.Y == b.Y) return;
      const bool down = a.Y < b.Y;
      const double top = down ? a.Y : b.Y, bottom = down ? b.Y : a.Y;
      // The half-open range [top, bottom) counts a vertex shared by two edges only once.
      if (!(y >= top && y < bottom)) return;
      const double crossX = a.X + (y - a.Y) * (double{b.X} - a.X) / (double{b.Y} - a.Y);
      // Only crossings strictly right of x count; a NaN crossing fails the test too.
      if (!(crossX > x)) return;
      ++crossings;
      winding += down ? 1 : -1;
    });
  }
  // Winding fills where the signed count is non-zero; the other mode fills where the number of
  // crossings is odd.
  return mode == FillModeWinding ? winding != 0 : (crossings % 2) != 0;
}

bool NearOutline(std::span<const Polygon> polygons, double halfWidth, double x, double y) {
  bool near = false;
  for (const Polygon& polygon : polygons) {
    // A lone point has no edges, so its distance is taken to a zero-length segment at that point.
    if (polygon.points.size() == 1) {
      near = near || SegmentDistance(polygon.points[0], polygon.points[0], x, y) <= halfWidth;
    }
    ForEachEdge(polygon, false, [&](GpPointF a, GpPointF b) {
      // Once near is true, || skips the remaining distance computations.
      near = near || SegmentDistance(a, b, x, y) <= halfWidth;
    });
  }
  return near;
}

GpRectF BoundsOf(const Figures& figures) {
  const auto& points = figures.Points();
  const auto& types = figures.Types();
  // An empty path gives an all-zero rectangle.
  if (points.empty()) return {};
  Extent xs, ys;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Control points bound the curve but need not lie on it: only the curve's extremes count.
    if (KindOf(types[i]) != PathPointTypeBezier || i == 0 || i + 2 >= points.size()) {
      xs.Add(points[i].X);
      ys.Add(points[i].Y);
    } else {
      const GpPointF &p0 = points[i - 1], &p1 = points[i], &p2 = points[i + 1], &p3 = points[i + 2];
      AddBezierExtremes(p0.X, p1.X, p2.X, p3.X, xs);
      AddBezierExtremes(p0.Y, p1.Y, p2.Y, p3.Y, ys);
      // The end point p3 is added here; p0 was added as the previous point.
      xs.Add(p3.X);
      ys.Add(p3.Y);
      // Skips the two points of the triple already covered.
      i += 2;
    }
  }
  // Width and height are the spans hi - lo of the two extents.
  return {static_cast<REAL>(xs.lo), static_cast<REAL>(ys.lo), static_cast<REAL>(xs.hi - xs.lo),
          static_cast<REAL>(ys.hi - ys.lo)};
}

}  // namespace vantrel::platform::gdiplus
