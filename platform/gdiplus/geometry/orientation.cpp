#include "platform/gdiplus/geometry/orientation.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/geometry/hit_test.h"

namespace vantrel::platform::gdiplus {
namespace {

// A point just inside the polygon's own area, next to its first edge, on the side the
// polygon's turn puts its inside; it lies inside exactly the polygons that contain this one.
GpPointF SampleNear(const Polygon& polygon) {
  const auto& p = polygon.points;
  const double area = SignedArea(p);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const GpPointF a = p[i], b = p[(i + 1) % p.size()];
    const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y;
    const double length = std::hypot(dx, dy);
    if (length == 0) continue;
    // Clockwise (positive area) on a y-down surface: the inside is to the right of travel.
    const double side = area > 0 ? 1 : -1;
    const double step = std::min(1e-3, length / 4);
    return {static_cast<REAL>((a.X + b.X) / 2.0 - side * dy / length * step),
            static_cast<REAL>((a.Y + b.Y) / 2.0 + side * dx / length * step)};
  }
  return p.empty() ? GpPointF{} : p.front();
}

}  // namespace

double SignedArea(const std::vector<GpPointF>& points) {
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const GpPointF a = points[i], b = points[(i + 1) % points.size()];
    twice += double{a.X} * b.Y - double{b.X} * a.Y;
  }
  return twice / 2;
}

void OrientByNesting(std::vector<Polygon>& polygons) {
  std::vector<int> depth(polygons.size(), 0);
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const GpPointF sample = SampleNear(polygons[i]);
    for (std::size_t j = 0; j < polygons.size(); ++j) {
      if (j != i &&
          InsideFigures(std::span(&polygons[j], 1), FillModeAlternate, sample.X, sample.Y)) {
        ++depth[i];
      }
    }
  }
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const bool clockwise = SignedArea(polygons[i].points) > 0;
    if (clockwise != (depth[i] % 2 == 0)) {
      std::reverse(polygons[i].points.begin(), polygons[i].points.end());
    }
    polygons[i].closed = true;
  }
}

}  // namespace vantrel::platform::gdiplus
