#pragma once
// A pen: how an outline is stroked. Defaults are GDI+'s: flat caps, miter joins with a limit
// of 10, solid, centred on the line.
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

struct Pen {
  ARGB colour = 0xFF000000;
  REAL width = 1;
  GpUnit unit = UnitWorld;
  GpLineCap startCap = LineCapFlat;
  GpLineCap endCap = LineCapFlat;
  GpDashCap dashCap = DashCapFlat;
  GpLineJoin join = LineJoinMiter;
  REAL miterLimit = 10;
  GpPenAlignment alignment = PenAlignmentCenter;
  GpDashStyle dashStyle = DashStyleSolid;
  REAL dashOffset = 0;
  // Dash and gap lengths in widths; empty for a solid pen.
  std::vector<REAL> dashPattern;

  // The pattern each named style stands for.
  static std::vector<REAL> PatternOf(GpDashStyle style);
  // How far from the line the pen paints at most (half the width, more where a miter or a
  // square cap reaches out).
  double Reach() const;
};

}  // namespace vantrel::platform::gdiplus
