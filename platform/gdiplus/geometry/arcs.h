#pragma once
// Elliptical arcs as Bézier figures.
//
// An angle is GDI+'s: degrees, clockwise (y points down) from the positive x axis to the
// point on the ellipse, not the parametric angle. The point at angle a on the ellipse of
// radii (rx, ry) has parametric angle t = atan2(rx sin a, ry cos a), in the same quadrant as a,
// and lies at (cx + rx cos t, cy + ry sin t). An arc is split into equal pieces of at most 90°
// of t, each one cubic Bézier with handles 4/3 tan(Δt/4) of the radius long. Sweeps beyond
// ±360° are ±360°.
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

struct EllipseBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The point at angle `degrees` on the ellipse inscribed in the box.
GpPointF PointAtAngle(const EllipseBox& box, double degrees);

// The arc's start point, then three points per Bézier piece.
std::vector<GpPointF> ArcBeziers(const EllipseBox& box, double startDegrees, double sweepDegrees);

}  // namespace vantrel::platform::gdiplus
