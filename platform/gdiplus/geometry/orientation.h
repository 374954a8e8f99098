#pragma once
// Turning polygons that do not cross so that winding and alternate fills agree: a polygon
// inside an even number of others runs clockwise on a y-down surface (positive area), one
// inside an odd number runs the other way.
#include <vector>

#include "platform/gdiplus/geometry/flattening.h"

namespace vantrel::platform::gdiplus {

// Positive for clockwise on a y-down surface.
double SignedArea(const std::vector<GpPointF>& points);

void OrientByNesting(std::vector<Polygon>& polygons);

}  // namespace vantrel::platform::gdiplus
