// Solid brushes.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  return Call([&](HandleTable& objects) {
    // A null output pointer is rejected before anything is inserted into the table.
    if (brush == nullptr) return InvalidParameter;
    *brush = nullptr;
    *brush = AsHandle<GpSolidFill>(objects.Insert(SolidBrush{color}));
    return Ok;
  });
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  return Call([&](HandleTable& objects) {
    // Erase reports whether a solid brush was removed. A handle that names none, such as one
    // already deleted, gives InvalidParameter.
    return objects.Erase<SolidBrush>(HandleOf(brush)) ? Ok : InvalidParameter;
  });
}

// The clone is a separate SolidBrush built from the source's value under a new handle. Setting the
// colour on one later leaves the other as it was.
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone) {
  return Call([&](HandleTable& objects) {
    if (clone == nullptr) return InvalidParameter;
    *clone = nullptr;
    const SolidBrush* source = objects.Find<SolidBrush>(HandleOf(brush));
    if (source == nullptr) return InvalidParameter;
    *clone = AsHandle<GpBrush>(objects.Insert(SolidBrush{*source}));
    return Ok;
  });
}

GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type) {
  return Call([&](HandleTable& objects) {
    // Every brush these calls create is a SolidBrush, so any handle found as one reports the
    // solid-colour type.
    if (type == nullptr || objects.Find<SolidBrush>(HandleOf(brush)) == nullptr) {
      return InvalidParameter;
    }
    *type = BrushTypeSolidColor;
    return Ok;
  });
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  return Call([&](HandleTable& objects) {
    SolidBrush* fill = objects.Find<SolidBrush>(HandleOf(brush));
    if (fill == nullptr || color == nullptr) return InvalidParameter;
    *color = fill->colour;
    return Ok;
  });
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  return Call([&](HandleTable& objects) {
    SolidBrush* fill = objects.Find<SolidBrush>(HandleOf(brush));
    if (fill == nullptr) return InvalidParameter;
    fill->colour = color;
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus
