#pragma once
// Where a point lies against flattened figures.
//
// Inside: the fill rule at the point, with every figure closed. An edge counts when the point's
// y lies in [lower y, upper y) of the edge and the edge crosses that row right of the point
// (strictly), so a rectangle holds its left and top edges and not its right and bottom ones,
// as the fill's samples do. Alternate: an odd number of crossings; winding: a non-zero sum of
// their directions.
// On the outline: within `halfWidth` of some line of a figure (the closing line too, for a
// closed figure).
#include <span>

#include "platform/gdiplus/geometry/flattening.h"

namespace vantrel::platform::gdiplus {

bool InsideFigures(std::span<const Polygon> polygons, GpFillMode mode, double x, double y);

bool NearOutline(std::span<const Polygon> polygons, double halfWidth, double x, double y);

// The smallest box holding every point of the figures' curves (Bézier extremes included); all
// zero for no points.
GpRectF BoundsOf(const Figures& figures);

}  // namespace vantrel::platform::gdiplus
