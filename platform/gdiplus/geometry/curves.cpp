/*
 * Turns a cardinal spline through the given points into cubic Béziers, one for each requested
 * segment, each running from at(s) to at(s + 1).
 */
#include "platform/gdiplus/geometry/curves.h"

namespace vantrel::platform::gdiplus {

std::vector<GpPointF> CardinalBeziers(std::span<const GpPointF> points, double tension,
                                      bool closed, std::size_t first, std::size_t count) {
  const auto n = static_cast<std::ptrdiff_t>(points.size());
  const auto at = [&](std::ptrdiff_t i) -> const GpPointF& {
    // The double modulo keeps negative indices in range: with i = -1 and n = 4, ((-1 % 4) + 4) % 4
    // = 3.
    if (closed) return points[static_cast<std::size_t>(((i % n) + n) % n)];
    // Open curves clamp indices to the ends, so the end tangents use a repeated end point.
    return points[static_cast<std::size_t>(i < 0 ? 0 : (i >= n ? n - 1 : i))];
  };
  // Tension 0 puts both controls on the segment's ends, which gives a straight line.
  const double scale = tension / 3.0;
  std::vector<GpPointF> beziers;
  beziers.reserve(1 + 3 * count);
  // The start point is emitted once; each segment then adds two controls and its end point.
  beziers.push_back(at(static_cast<std::ptrdiff_t>(first)));
  for (std::size_t s = first; s < first + count; ++s) {
    const auto i = static_cast<std::ptrdiff_t>(s);
    const GpPointF& p0 = at(i - 1);
    const GpPointF& p1 = at(i);
    const GpPointF& p2 = at(i + 1);
    const GpPointF& p3 = at(i + 2);
    beziers.push_back({static_cast<REAL>(p1.X + scale * (double{p2.X} - p0.X)),
                       static_cast<REAL>(p1.Y + scale * (double{p2.Y} - p0.Y))});
    beziers.push_back({static_cast<REAL>(p2.X - scale * (double{p3.X} - p1.X)),
                       static_cast<REAL>(p2.Y - scale * (double{p3.Y} - p1.Y))});
    beziers.push_back(p2);
  }
  return beziers;
}

}  // namespace vantrel::platform::gdiplus
