/*
 * Gives each named dash style its dash and gap pattern, and bounds how far a stroke can paint from
 * its line: half the width, scaled by the miter limit for miter joins and by at least 2 when
 * either cap reaches out past the end.
 */
#include "platform/gdiplus/objects/pen.h"

#include <algorithm>
#include <cmath>

namespace vantrel::platform::gdiplus {

std::vector<REAL> Pen::PatternOf(GpDashStyle style) {
  switch (style) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    default: return {};
  }
}

double Pen::Reach() const {
  double reach = std::fabs(double{width}) / 2;
  double factor = 1;
  if (join == LineJoinMiter || join == LineJoinMiterClipped) factor = std::max(1.0, double{miterLimit});
  const auto squareish = [](GpLineCap cap) {
    return cap == LineCapSquare || cap == LineCapSquareAnchor || cap == LineCapDiamondAnchor ||
           cap == LineCapArrowAnchor || cap == LineCapRoundAnchor;
  };
  // Example: width 4 with a miter limit of 10 gives 2 * 10 = 20; with a bevel join and a square
  // cap it gives 2 * 2 = 4.
  if (squareish(startCap) || squareish(endCap)) factor = std::max(factor, 2.0);
  return reach * factor;
}

}  // namespace vantrel::platform::gdiplus
