#pragma once
// A fill the recorder does not take (any path that is not rectangles only, any fill under a
// world transform): whatever the bitmap has recorded is painted first, so fills keep their
// order, then the figures directly.
#include <span>

#include "platform/gdiplus/fill/scanline_rasterizer.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

// Throws std::bad_alloc.
inline void FillFiguresDirectly(Bitmap& bitmap, std::span<const Figure> figures,
                                GpFillMode fillMode, Premultiplied colour, bool antiAlias) {
  PaintFigures(bitmap.Pixels(), figures, fillMode, colour, antiAlias);
}

}  // namespace vantrel::platform::gdiplus
