/*
 * Replaces Béziers with chords by halving them recursively at t = 1/2, then walks a path's points
 * and swaps each Bézier triple for its chord ends. FlattenEach drives this and hands every
 * resulting point, with its type, to a callback. FlattenToPolygons groups the points into one
 * polygon per figure, and FlattenFigures rebuilds a line-only Figures from them.
 */
#include "platform/gdiplus/geometry/flattening.h"

#include <algorithm>
#include <cmath>

namespace vantrel::platform::gdiplus {
namespace {

// Halving stops here whatever the flatness: 2^16 chords per Bézier.
constexpr int kMaxDepth = 16;

struct Vec {
  double x, y;
};

Vec V(GpPointF p) { return {p.X, p.Y}; }
Vec Mid(Vec a, Vec b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The distance from p to the segment a b.
double DistanceToSegment(Vec p, Vec a, Vec b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // When a equals b, t is 0 and the distance is the distance to a.
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void Subdivide(Vec p0, Vec p1, Vec p2, Vec p3, double flatness, int depth,
               std::vector<GpPointF>& out) {
  const bool flat = std::max(DistanceToSegment(p1, p0, p3), DistanceToSegment(p2, p0, p3)) <=
                    flatness;
  // A non-finite curve is not halved forever.
  if (flat || depth >= kMaxDepth || !std::isfinite(p1.x + p1.y + p2.x + p2.y)) {
    // Only the chord's end is appended. Its start is the previous output, or p0, which the caller
    // already has.
    out.push_back({static_cast<REAL>(p3.x), static_cast<REAL>(p3.y)});
    return;
  }
  // These midpoints split the curve at t = 1/2, and middle lies on the curve: for (0,0) (0,4)
  // (4,4) (4,0), middle is (2,3).
  const Vec p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
  const Vec p012 = Mid(p01, p12), p123 = Mid(p12, p23);
  const Vec middle = Mid(p012, p123);
  // The left half goes first, so the chord points come out in curve order.
  Subdivide(p0, p01, p012, middle, flatness, depth + 1, out);
  Subdivide(middle, p123, p23, p3, flatness, depth + 1, out);
}

// Visits each figure's points as lines: emit(point, sourceType) once per resulting point.
template <class Emit>
void FlattenEach(const Figures& figures, double flatness, Emit&& emit) {
  const auto& points = figures.Points();
  const auto& types = figures.Types();
  std::vector<GpPointF> chords;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A Bézier point is taken as a curve only with its previous point and two points after it. A
    // shorter tail is passed through as plain points.
    if (KindOf(types[i]) == PathPointTypeBezier && i >= 1 && i + 2 < points.size()) {
      chords.clear();
      FlattenBezier(points[i - 1], points[i], points[i + 1], points[i + 2], flatness, chords);
      // Subdivide always appends at least one point, so chords.back() exists.
      for (std::size_t c = 0; c + 1 < chords.size(); ++c) emit(chords[c], BYTE{PathPointTypeLine});
      // The final chord point takes the flags of the Bézier's end point, so close and marker stay
      // on it.
      emit(chords.back(), static_cast<BYTE>(PathPointTypeLine | (types[i + 2] & ~kPointKind)));
      i += 2;
    } else {
      emit(points[i], types[i]);
    }
  }
}

}  // namespace

void FlattenBezier(GpPointF p0, GpPointF p1, GpPointF p2, GpPointF p3, double flatness,
                   std::vector<GpPointF>& out) {
  Subdivide(V(p0), V(p1), V(p2), V(p3), flatness, 0, out);
}

std::vector<Polygon> FlattenToPolygons(const Figures& figures, double flatness) {
  std::vector<Polygon> polygons;
  FlattenEach(figures, flatness, [&](GpPointF point, BYTE type) {
    // A polygon opens at each start point. The empty check covers points before the first start.
    if (KindOf(type) == PathPointTypeStart || polygons.empty()) polygons.emplace_back();
    polygons.back().points.push_back(point);
    if (type & PathPointTypeCloseSubpath) polygons.back().closed = true;
  });
  return polygons;
}

Figures FlattenFigures(const Figures& figures, double flatness) {
  std::vector<GpPointF> points;
  std::vector<BYTE> types;
  FlattenEach(figures, flatness, [&](GpPointF point, BYTE type) {
    points.push_back(point);
    types.push_back(type);
  });
  // The constructor also turns points after a close into starts and recomputes startNew_.
  return Figures(points, types);
}

}  // namespace vantrel::platform::gdiplus
