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
  std::erase_if(polygons, [](const Polygon& polygon) { return polygon.points.empty(); });
  // Boxes first: most polygons are far from most others.
  std::vector<GpRectF> boxes;
  for (const Polygon& polygon : polygons) {
    GpRectF box{polygon.points.front().X, polygon.points.front().Y, 0, 0};
    REAL right = box.X, bottom = box.Y;
    for (const GpPointF& p : polygon.points) {
      box.X = std::min(box.X, p.X);
      box.Y = std::min(box.Y, p.Y);
      right = std::max(right, p.X);
      bottom = std::max(bottom, p.Y);
    }
    box.Width = right - box.X;
    box.Height = bottom - box.Y;
    boxes.push_back(box);
  }
  const auto inBox = [](const GpRectF& box, GpPointF p) {
    return p.X >= box.X && p.X <= box.X + box.Width && p.Y >= box.Y && p.Y <= box.Y + box.Height;
  };
  std::vector<int> depth(polygons.size(), 0);
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const GpPointF sample = SampleNear(polygons[i]);
    for (std::size_t j = 0; j < polygons.size(); ++j) {
      if (j != i && inBox(boxes[j], sample) &&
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
