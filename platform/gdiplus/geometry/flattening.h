#pragma once
// Curves replaced by lines. The flatness of a set of lines is the largest distance between the
// curve and the chords that replace it; a Bézier is halved until both its control points lie
// within the flatness of its chord, which bounds that distance (the curve stays inside the
// hull of its control points). Every point produced lies on the curve.
#include <vector>

#include "platform/gdiplus/geometry/figures.h"

namespace vantrel::platform::gdiplus {

inline constexpr double kDefaultFlatness = 0.25;

// One figure as lines; closed figures end where they start implicitly.
struct Polygon {
  std::vector<GpPointF> points;
  bool closed = false;
};

// Appends the points after p0 of the Bézier p0 p1 p2 p3 (p3 last).
void FlattenBezier(GpPointF p0, GpPointF p1, GpPointF p2, GpPointF p3, double flatness,
                   std::vector<GpPointF>& out);

std::vector<Polygon> FlattenToPolygons(const Figures& figures, double flatness);

// The same figures with lines only; closing and markers stay on the points that carried them.
Figures FlattenFigures(const Figures& figures, double flatness);

}  // namespace vantrel::platform::gdiplus
