/*
 * Wraps one native solid-fill brush handle kept in brushHandle_. Create releases any brush already
 * held, then makes one from an ARGB value. SetColor and GetColor act on that handle, and Delete
 * releases it.
 */
#include "graphics/solid_brush_wrap.h"

#include "graphics/flat_functions.h"

namespace vantrel::graphics {

bool SolidBrushWrap::Delete() {
  // With no handle, nothing is released and false is returned.
  if (brushHandle_ == 0) return false;
  const gp::GpStatus status = Flat().GdipDeleteBrush(AsNative<gp::GpBrush>(brushHandle_));
  SetHandle(0);
  return Report(status);
}

bool SolidBrushWrap::Clone(SolidBrushWrap& target) {
  gp::GpBrush* clone = nullptr;
  const gp::GpStatus status = Flat().GdipCloneBrush(AsNative<gp::GpBrush>(brushHandle_), &clone);
  target.SetHandle(AsHandle(clone));
  return Report(status);
}

std::int32_t SolidBrushWrap::GetBrushType() {
  gp::GpBrushType type = gp::BrushTypeSolidColor;
  Report(Flat().GdipGetBrushType(AsNative<gp::GpBrush>(brushHandle_), &type));
  return type;
}

bool SolidBrushWrap::Create(std::uint32_t argb) {
  // Releases a brush already held before its handle is replaced; the new handle is stored even on
  // failure.
  Delete();
  gp::GpSolidFill* brush = nullptr;
  const gp::GpStatus status = Flat().GdipCreateSolidFill(argb, &brush);
  brushHandle_ = AsHandle(brush);
  SetHandle(brushHandle_);
  return Report(status);
}

bool SolidBrushWrap::SetColor(std::uint32_t argb) {
  return Report(Flat().GdipSetSolidFillColor(AsNative<gp::GpSolidFill>(brushHandle_), argb));
}

std::uint32_t SolidBrushWrap::GetColor() {
  // 0 is returned if the library leaves colour unwritten.
  gp::ARGB colour = 0;
  Report(Flat().GdipGetSolidFillColor(AsNative<gp::GpSolidFill>(brushHandle_), &colour));
  return colour;
}

}  // namespace vantrel::graphics
