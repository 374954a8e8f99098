#pragma once
// Geometry the core borrows from the toolkit: stroking lines with a pen, and reducing figures
// to the outline of their filled area. Both answer closed polygons that do not cross one
// another, turned by nesting (outer ones clockwise on a y-down surface, holes the other way),
// so they fill the same under either fill mode.
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/geometry/flattening.h"
#include "platform/gdiplus/objects/pen.h"

namespace vantrel::platform::gdiplus {

class OutlineGeometry {
 public:
  virtual ~OutlineGeometry() = default;
  // The area the pen paints along the polygons (lines; closed ones joined all round), its
  // curves (round caps and joins) flattened within `flatness`. Nothing when a dash pattern
  // would cut the lines into more than 100,000 dashes.
  virtual std::optional<std::vector<Polygon>> Stroke(std::span<const Polygon> polygons,
                                                     const Pen& pen, double flatness) = 0;
  // The outline of the area the polygons fill (every one closed) under `mode`.
  virtual std::optional<std::vector<Polygon>> Simplify(std::span<const Polygon> polygons,
                                                       GpFillMode mode) = 0;
};

// The toolkit's geometry, made on first use; null when it cannot be had.
OutlineGeometry* ToolkitGeometry();

}  // namespace vantrel::platform::gdiplus
