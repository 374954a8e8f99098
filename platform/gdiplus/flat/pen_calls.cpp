// Pens.
#include <algorithm>
#include <cmath>

#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

// Runs body on the Pen the handle names, inside Call. A handle that finds no Pen answers
// InvalidParameter and body never runs, so the setters and getters below share this lookup and its
// failure path.
template <class Body>
GpStatus WithPen(GpPen* handle, Body&& body) {
  return Call([&](HandleTable& objects) -> GpStatus {
    Pen* pen = objects.Find<Pen>(HandleOf(handle));
    if (pen == nullptr) return InvalidParameter;
    return body(*pen);
  });
}

// Only world and pixel units are accepted. UnitPoint (3) or UnitInch (4), for example, make pen
// creation answer InvalidParameter.
bool ValidUnit(GpUnit unit) { return unit == UnitWorld || unit == UnitPixel; }
// Zero is allowed. Negative, infinite and NaN widths fail; NaN already fails width >= 0.
bool ValidWidth(REAL width) { return width >= 0 && std::isfinite(width); }

// LineCapCustom (0xFF) is not listed, so it answers InvalidParameter along with any value outside
// the named caps.
bool ValidCap(GpLineCap cap) {
  switch (cap) {
    case LineCapFlat: case LineCapSquare: case LineCapRound: case LineCapTriangle:
    case LineCapNoAnchor: case LineCapSquareAnchor: case LineCapRoundAnchor:
    case LineCapDiamondAnchor: case LineCapArrowAnchor: return true;
    default: return false;
  }
}

// Dash cap value 1 is not one of the three accepted values, so it fails.
bool ValidDashCap(GpDashCap cap) {
  return cap == DashCapFlat || cap == DashCapRound || cap == DashCapTriangle;
}

// Both create calls end here. The out pointer is cleared before the checks, so a failing call
// leaves null rather than an earlier handle. Fields not set here keep Pen's defaults.
GpStatus MakePen(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  return Call([&](HandleTable& objects) {
    if (pen == nullptr) return InvalidParameter;
    *pen = nullptr;
    if (!ValidUnit(unit) || !ValidWidth(width)) return InvalidParameter;
    Pen made;
    made.colour = color;
    made.width = width;
    made.unit = unit;
    *pen = AsHandle<GpPen>(objects.Insert(std::move(made)));
    return Ok;
  });
}

// Copies the member that the member pointer field names into out. The pen lookup runs first, so a
// bad handle is reported before a null out.
template <class Value, class Field>
GpStatus Read(GpPen* handle, Value* out, Field field) {
  return WithPen(handle, [&](Pen& pen) {
    if (out == nullptr) return InvalidParameter;
    *out = pen.*field;
    return Ok;
  });
}

}  // namespace

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  return MakePen(color, width, unit, pen);
}

// Only a SolidBrush supplies a colour. A handle of any other brush kind finds no SolidBrush and
// answers InvalidParameter.
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen) {
  return Call([&](HandleTable& objects) {
    // Clearing the output before the brush lookup means a failed lookup also leaves null. MakePen
    // checks pen for null itself.
    if (pen != nullptr) *pen = nullptr;
    const SolidBrush* fill = objects.Find<SolidBrush>(HandleOf(brush));
    if (fill == nullptr) return InvalidParameter;
    return MakePen(fill->colour, width, unit, pen);
  });
}

// The clone is a separate copy under a new handle, so later changes to either pen never reach the
// other.
GpStatus GdipClonePen(GpPen* pen, GpPen** clone) {
  return Call([&](HandleTable& objects) {
    if (clone == nullptr) return InvalidParameter;
    *clone = nullptr;
    const Pen* source = objects.Find<Pen>(HandleOf(pen));
    if (source == nullptr) return InvalidParameter;
    *clone = AsHandle<GpPen>(objects.Insert(Pen{*source}));
    return Ok;
  });
}

GpStatus GdipDeletePen(GpPen* pen) {
  return Call([&](HandleTable& objects) {
    // Erase reports whether a Pen was stored under the handle, so deleting the same handle twice
    // answers InvalidParameter the second time.
    return objects.Erase<Pen>(HandleOf(pen)) ? Ok : InvalidParameter;
  });
}

GpStatus GdipSetPenWidth(GpPen* pen, REAL width) {
  return WithPen(pen, [&](Pen& target) {
    if (!ValidWidth(width)) return InvalidParameter;
    target.width = width;
    return Ok;
  });
}

GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) { return Read(pen, width, &Pen::width); }

GpStatus GdipSetPenColor(GpPen* pen, ARGB argb) {
  return WithPen(pen, [&](Pen& target) {
    target.colour = argb;
    return Ok;
  });
}

GpStatus GdipGetPenColor(GpPen* pen, ARGB* argb) { return Read(pen, argb, &Pen::colour); }

// All three caps are checked before any is assigned, so one bad cap leaves every cap as it was.
GpStatus GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap,
                                 GpDashCap dashCap) {
  return WithPen(pen, [&](Pen& target) {
    if (!ValidCap(startCap) || !ValidCap(endCap) || !ValidDashCap(dashCap)) {
      return InvalidParameter;
    }
    target.startCap = startCap;
    target.endCap = endCap;
    target.dashCap = dashCap;
    return Ok;
  });
}

GpStatus GdipSetPenStartCap(GpPen* pen, GpLineCap startCap) {
  return WithPen(pen, [&](Pen& target) {
    if (!ValidCap(startCap)) return InvalidParameter;
    target.startCap = startCap;
    return Ok;
  });
}

GpStatus GdipSetPenEndCap(GpPen* pen, GpLineCap endCap) {
  return WithPen(pen, [&](Pen& target) {
    if (!ValidCap(endCap)) return InvalidParameter;
    target.endCap = endCap;
    return Ok;
  });
}

GpStatus GdipGetPenStartCap(GpPen* pen, GpLineCap* startCap) {
  return Read(pen, startCap, &Pen::startCap);
}

GpStatus GdipGetPenEndCap(GpPen* pen, GpLineCap* endCap) { return Read(pen, endCap, &Pen::endCap); }

GpStatus GdipSetPenDashCap197819(GpPen* pen, GpDashCap dashCap) {
  return WithPen(pen, [&](Pen& target) {
    if (!ValidDashCap(dashCap)) return InvalidParameter;
    target.dashCap = dashCap;
    return Ok;
  });
}

GpStatus GdipGetPenDashCap197819(GpPen* pen, GpDashCap* dashCap) {
  return Read(pen, dashCap, &Pen::dashCap);
}

GpStatus GdipSetPenLineJoin(GpPen* pen, GpLineJoin lineJoin) {
  return WithPen(pen, [&](Pen& target) {
    // The range test works because the join values run without gaps from 0 to 3.
    if (lineJoin < LineJoinMiter || lineJoin > LineJoinMiterClipped) return InvalidParameter;
    target.join = lineJoin;
    return Ok;
  });
}

GpStatus GdipGetPenLineJoin(GpPen* pen, GpLineJoin* lineJoin) {
  return Read(pen, lineJoin, &Pen::join);
}

GpStatus GdipSetPenMiterLimit(GpPen* pen, REAL miterLimit) {
  return WithPen(pen, [&](Pen& target) {
    // NaN must be rejected here: std::max(NaN, 1) returns its first argument, because NaN < 1 is
    // false, so NaN would be stored.
    if (std::isnan(miterLimit)) return InvalidParameter;
    // Limits below 1 are raised to 1; for example, 0.5 is stored as 1. Infinity is accepted and
    // stored as given.
    target.miterLimit = std::max(miterLimit, REAL{1});
    return Ok;
  });
}

GpStatus GdipGetPenMiterLimit(GpPen* pen, REAL* miterLimit) {
  return Read(pen, miterLimit, &Pen::miterLimit);
}

GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment penMode) {
  return WithPen(pen, [&](Pen& target) {
    if (penMode != PenAlignmentCenter && penMode != PenAlignmentInset) return InvalidParameter;
    target.alignment = penMode;
    return Ok;
  });
}

GpStatus GdipGetPenMode(GpPen* pen, GpPenAlignment* penMode) {
  return Read(pen, penMode, &Pen::alignment);
}

GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashStyle) {
  return WithPen(pen, [&](Pen& target) {
    // Dash styles run without gaps from Solid (0) to Custom (5), so this single range test covers
    // every named style.
    if (dashStyle < DashStyleSolid || dashStyle > DashStyleCustom) return InvalidParameter;
    target.dashStyle = dashStyle;
    // A custom style keeps the pattern it has; a named one brings its own.
    if (dashStyle != DashStyleCustom) target.dashPattern = Pen::PatternOf(dashStyle);
    return Ok;
  });
}

GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashStyle) {
  return Read(pen, dashStyle, &Pen::dashStyle);
}

GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset) {
  return WithPen(pen, [&](Pen& target) {
    // NaN and infinity are rejected. Negative offsets are accepted.
    if (!std::isfinite(offset)) return InvalidParameter;
    target.dashOffset = offset;
    return Ok;
  });
}

GpStatus GdipGetPenDashOffset(GpPen* pen, REAL* offset) {
  return Read(pen, offset, &Pen::dashOffset);
}

GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dash, INT count) {
  return WithPen(pen, [&](Pen& target) {
    // At least one entry is required; an empty array never replaces the pattern.
    if (dash == nullptr || count < 1) return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
      // !(x > 0) rejects NaN as well as zero and negatives. Any bad entry fails before the pattern
      // is touched.
      if (!(dash[i] > 0) || !std::isfinite(dash[i])) return InvalidParameter;
    }
    target.dashPattern.assign(dash, dash + count);
    // Switching the style to Custom means a later SetPenDashStyle(DashStyleCustom) keeps this
    // array.
    target.dashStyle = DashStyleCustom;
    return Ok;
  });
}

// The count is the size of the current pattern, which is also set by a named style through
// PatternOf.
GpStatus GdipGetPenDashCount(GpPen* pen, INT* count) {
  return WithPen(pen, [&](Pen& target) {
    if (count == nullptr) return InvalidParameter;
    *count = static_cast<INT>(target.dashPattern.size());
    return Ok;
  });
}

GpStatus GdipGetPenDashArray(GpPen* pen, REAL* dash, INT count) {
  return WithPen(pen, [&](Pen& target) {
    if (dash == nullptr || count < 0) return InvalidParameter;
    // A buffer smaller than the pattern answers InsufficientBuffer; a larger one is accepted. With
    // a 4-entry pattern, count 2 answers InsufficientBuffer, while count 6 gets 4 entries written
    // and the last 2 left untouched.
    if (static_cast<std::size_t>(count) < target.dashPattern.size()) return InsufficientBuffer;
    std::copy(target.dashPattern.begin(), target.dashPattern.end(), dash);
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus
