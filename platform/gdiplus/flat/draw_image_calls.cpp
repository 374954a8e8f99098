// Drawing images, and the world transform of a context.
// NOT YET BUILT: every call here answers NotImplemented until its owner builds it.
#include "platform/gdiplus/flat/call_boundary.h"

namespace vantrel::platform::gdiplus {
namespace {

template <class... T>
void Unused(const T&...) {}

}  // namespace

GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  Unused(graphics, image, x, y);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  Unused(graphics, image, x, y);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  Unused(graphics, image, x, y, width, height);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  Unused(graphics, image, x, y, width, height);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* dstpoints, INT count) {
  Unused(graphics, image, dstpoints, count);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* dstpoints, INT count) {
  Unused(graphics, image, dstpoints, count);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  Unused(graphics, matrix);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
  Unused(graphics);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  Unused(graphics, matrix);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, GpMatrixOrder order) {
  Unused(graphics, matrix, order);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
  Unused(graphics, dx, dy, order);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
  Unused(graphics, sx, sy, order);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order) {
  Unused(graphics, angle, order);
  return Call([](HandleTable&) { return NotImplemented; });
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  Unused(graphics, brush, x, y, width, height);
  return Call([](HandleTable&) { return NotImplemented; });
}

}  // namespace vantrel::platform::gdiplus
