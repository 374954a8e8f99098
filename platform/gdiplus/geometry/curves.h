#pragma once
// Cardinal splines as Béziers. The curve through P0 .. Pn-1 runs from Pi to Pi+1 with the
// control points Pi + (tension/3)(Pi+1 - Pi-1) and Pi+1 - (tension/3)(Pi+2 - Pi). An open
// curve repeats its end points beyond its ends (P-1 = P0, Pn = Pn-1); a closed one wraps
// around and has a last segment from Pn-1 back to P0. Tension 0 gives straight lines; the
// default is 0.5.
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

inline constexpr double kDefaultTension = 0.5;

// The segments first .. first + count - 1 of the curve: their start point, then three points
// per segment. Needs 0 <= first, count >= 1, first + count <= segments of the curve.
std::vector<GpPointF> CardinalBeziers(std::span<const GpPointF> points, double tension,
                                      bool closed, std::size_t first, std::size_t count);

}  // namespace vantrel::platform::gdiplus
