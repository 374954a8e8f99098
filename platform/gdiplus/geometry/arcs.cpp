/*
 * Maps GDI+ angles in degrees to points on the ellipse inscribed in a box, and turns an arc into a
 * chain of cubic Béziers. ParametricAngle converts an angle measured to the point into the
 * ellipse's parametric angle, and OnEllipse evaluates the parametric form at that angle.
 * ArcBeziers converts both arc ends this way, splits the parametric sweep into equal pieces, and
 * builds each piece's control points from the tangent at its ends.
 */
#include "platform/gdiplus/geometry/arcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::platform::gdiplus {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The parametric angle (radians) of the point at `degrees`, continuous in degrees: it lies in
// the same quadrant, so it differs from the angle by less than a quarter turn.
double ParametricAngle(const EllipseBox& box, double degrees) {
  const double a = degrees * kRadiansPerDegree;
  const double rx = box.width / 2;
  const double ry = box.height / 2;
  // With a zero or non-finite radius, atan2 would only give 0 or π and lose the angle's quadrant,
  // so the plain angle is returned instead.
  if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) return a;
  const double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
  // remainder brings t - a into [-π, π], which keeps a's whole turns: 450° is 2.5π, and for a
  // circle atan2 gives π/2, so the remainder is 0 and the result stays 2.5π rather than π/2.
  return a + std::remainder(t - a, 2 * std::numbers::pi);
}

GpPointF OnEllipse(const EllipseBox& box, double t) {
  const double rx = box.width / 2;
  const double ry = box.height / 2;
  return {static_cast<REAL>(box.x + rx + rx * std::cos(t)),
          static_cast<REAL>(box.y + ry + ry * std::sin(t))};
}

}  // namespace

GpPointF PointAtAngle(const EllipseBox& box, double degrees) {
  return OnEllipse(box, ParametricAngle(box, degrees));
}

std::vector<GpPointF> ArcBeziers(const EllipseBox& box, double startDegrees,
                                 double sweepDegrees) {
  sweepDegrees = std::clamp(sweepDegrees, -360.0, 360.0);
  const double t0 = ParametricAngle(box, startDegrees);
  // A whole turn stays a whole turn of t.
  const double t1 = std::fabs(sweepDegrees) == 360.0
                        ? t0 + sweepDegrees * kRadiansPerDegree
                        : ParametricAngle(box, startDegrees + sweepDegrees);
  const double sweep = t1 - t0;
  // The 1e-9 keeps a sweep of exactly a multiple of 90° from gaining a piece through rounding: 2π
  // gives 4 pieces, and π/2 gives 1. A zero sweep still yields 1 piece, with a zero handle.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  const double step = sweep / pieces;
  // For a 90° step this is 4/3 tan(π/8) ≈ 0.5523 of the radius. A negative step makes the handle
  // negative, so the controls follow the sweep's direction.
  const double handle = 4.0 / 3.0 * std::tan(step / 4);
  const double rx = box.width / 2;
  const double ry = box.height / 2;
  const double cx = box.x + rx;
  const double cy = box.y + ry;

  std::vector<GpPointF> points;
  points.reserve(1 + 3 * static_cast<std::size_t>(pieces));
  points.push_back(OnEllipse(box, t0));
  for (int i = 0; i < pieces; ++i) {
    const double a = t0 + step * i;
    // The last piece ends exactly at t1, so rounding in step * i cannot leave a gap at the arc's
    // end.
    const double b = i + 1 == pieces ? t1 : a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // The first control leaves a along the tangent (-sin a, cos a), scaled by each radius.
    points.push_back({static_cast<REAL>(cx + rx * (ca - handle * sa)),
                      static_cast<REAL>(cy + ry * (sa + handle * ca))});
    // The second control lies back from b along the tangent at b.
    points.push_back({static_cast<REAL>(cx + rx * (cb + handle * sb)),
                      static_cast<REAL>(cy + ry * (sb - handle * cb))});
    points.push_back({static_cast<REAL>(cx + rx * cb), static_cast<REAL>(cy + ry * sb)});
  }
  return points;
}

}  // namespace vantrel::platform::gdiplus
