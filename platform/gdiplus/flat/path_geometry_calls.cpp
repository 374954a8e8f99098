// Paths: transforming, flattening, warping, measuring and hit-testing their figures.
#include <algorithm>
#include <cmath>

#include "platform/gdiplus/flat/flat_arguments_p.h"
#include "platform/gdiplus/geometry/hit_test.h"
#include "platform/gdiplus/geometry/outline_geometry.h"
#include "platform/gdiplus/geometry/warp.h"

namespace vantrel::platform::gdiplus {
namespace {

Figures Transformed(Figures figures, const Affine& map) {
  // Figures come in by value so callers can move them in. An identity map returns them without
  // visiting any point.
  if (!map.Identity()) figures.MapPoints([&](GpPointF point) { return map.Apply(point); });
  return figures;
}

// The pen an optional handle names: nothing for 0, and `bad` set for a handle that names none.
const Pen* OptionalPen(HandleTable& objects, const GpPen* handle, bool& bad) {
  // The caller must set bad to false first. A null handle returns without touching it.
  if (handle == nullptr) return nullptr;
  const Pen* pen = objects.Find<Pen>(HandleOf(handle));
  bad = pen == nullptr;
  return pen;
}

// Hit tests take a drawing context only to check it; the contexts have no transform.
bool ValidContext(HandleTable& objects, GpGraphics* graphics) {
  // A null context is accepted. Any other handle must name a live GraphicsContext.
  return graphics == nullptr || objects.Find<GraphicsContext>(HandleOf(graphics)) != nullptr;
}

// The recorded fill's own rule for a path of rectangles: a rectangle [x, x+w) x [y, y+h) of
// positive finite size covers the point; alternate wants an odd count, winding any.
bool RectanglesCover(const RectList& rects, GpFillMode mode, double x, double y) {
  // Example: two overlapping rectangles both holding the point give count 2. Alternate then
  // reports outside, winding reports inside.
  int count = 0;
  for (const RectF& r : rects) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height) || !(r.width > 0) || !(r.height > 0)) {
      continue;
    }
    // Edges are half-open and summed in double. Rectangle (0,0,10,10) covers (0,0) but not (10,5).
    if (x >= r.x && x < double{r.x} + r.width && y >= r.y && y < double{r.y} + r.height) ++count;
  }
  return mode == FillModeWinding ? count > 0 : (count % 2) != 0;
}

// Closed figures of lines.
Figures FiguresOf(const std::vector<Polygon>& polygons) {
  Figures figures;
  for (const Polygon& polygon : polygons) {
    figures.AddClosedFigure(polygon.points, BYTE{PathPointTypeLine});
  }
  return figures;
}

// Pens thinner than a pixel still reach half a pixel.
double HalfWidthOf(const Pen& pen) { return std::max(0.5, std::fabs(double{pen.width}) / 2); }

}  // namespace

GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    const auto map = OptionalMatrix(objects, matrix);
    if (!map) return InvalidParameter;
    // An identity map returns before Edit(), leaving the figures as they were.
    if (map->Identity()) return Ok;
    Figures& figures = target.Edit();
    figures = Transformed(std::move(figures), *map);
    return Ok;
  });
}

GpStatus GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    const auto map = OptionalMatrix(objects, matrix);
    if (!map || !ValidFlatness(flatness)) return InvalidParameter;
    // Rectangles have nothing to flatten; they stay on the recorded fill.
    if (target.RectanglesOnly() && map->Identity()) return Ok;
    Figures& figures = target.Edit();
    // The figures are mapped first so flatness is judged on the mapped curves.
    figures = FlattenFigures(Transformed(std::move(figures), *map), flatness);
    return Ok;
  });
}

GpStatus GdipWidenPath(GpPath* path, GpPen* pen, GpMatrix* matrix, REAL flatness) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    const auto map = OptionalMatrix(objects, matrix);
    const Pen* stroke = objects.Find<Pen>(HandleOf(pen));
    // Unlike the bounds call, widening needs a pen that the table resolves.
    if (!map || stroke == nullptr || !ValidFlatness(flatness)) return InvalidParameter;
    OutlineGeometry* geometry = ToolkitGeometry();
    if (geometry == nullptr) return GenericError;  // the companion module cannot be had
    // The path is only read here. Every failure below returns before Edit(), so the figures are
    // kept.
    const auto polygons = FlattenToPolygons(Transformed(target.Read(), *map), flatness);
    const auto widened = geometry->Stroke(polygons, *stroke, flatness);
    if (!widened) return GenericError;
    // On success every figure is replaced by closed line polygons from the stroke.
    target.Edit() = FiguresOf(*widened);
    return Ok;
  });
}

GpStatus GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, REAL flatness) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    const auto map = OptionalMatrix(objects, matrix);
    if (!map || !ValidFlatness(flatness)) return InvalidParameter;
    OutlineGeometry* geometry = ToolkitGeometry();
    if (geometry == nullptr) return GenericError;  // the companion module cannot be had
    const auto polygons = FlattenToPolygons(Transformed(target.Read(), *map), flatness);
    // The outline keeps the area the polygons cover under the winding rule, whatever the path's
    // own fill mode.
    const auto outline = geometry->Simplify(polygons, FillModeWinding);
    if (!outline) return GenericError;
    target.Edit() = FiguresOf(*outline);
    return Ok;
  });
}

GpStatus GdipWarpPath(GpPath* path, GpMatrix* matrix, const GpPointF* points, INT count,
                      REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, WarpMode warpMode,
                      REAL flatness) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    const auto map = OptionalMatrix(objects, matrix);
    const auto corners = ArrayArgument(points, count, 3);
    if (!map || !corners || !ValidFlatness(flatness)) return InvalidParameter;
    // The warp is built and checked before Edit(), so a refused warp leaves the path unchanged.
    const auto warp = Warp::Make(*corners, {srcx, srcy, srcwidth, srcheight}, warpMode);
    if (!warp) return InvalidParameter;
    Figures& figures = target.Edit();
    // The order is map, flatten, then warp, with flatness passed on to the warp as well.
    figures = warp->Apply(FlattenFigures(Transformed(std::move(figures), *map), flatness),
                          flatness);
    return Ok;
  });
}

GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                                const GpPen* pen) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    bool badPen = false;
    const auto map = OptionalMatrix(objects, matrix);
    const Pen* stroke = OptionalPen(objects, pen, badPen);
    if (bounds == nullptr || !map || badPen) return InvalidParameter;
    const Figures figures = target.Read();
    GpRectF box = BoundsOf(Transformed(figures, *map));
    // Reach is added after the matrix, so the matrix does not scale it, and an empty path gets no
    // pen growth. Box (0,0,10,10) with reach 2 becomes (-2,-2,14,14).
    if (stroke != nullptr && !figures.Empty()) {
      const auto reach = static_cast<REAL>(stroke->Reach());
      box = {box.X - reach, box.Y - reach, box.Width + 2 * reach, box.Height + 2 * reach};
    }
    *bounds = box;
    return Ok;
  });
}

GpStatus GdipGetPathWorldBoundsI(GpPath* path, GpRect* bounds, const GpMatrix* matrix,
                                 const GpPen* pen) {
  return Call([&](HandleTable&) {
    if (bounds == nullptr) return InvalidParameter;
    GpRectF box;
    const GpStatus status = GdipGetPathWorldBounds(path, &box, matrix, pen);
    if (status != Ok) return status;
    // The smallest whole box that holds the float one.
    const double left = std::floor(box.X), top = std::floor(box.Y);
    const double right = std::ceil(double{box.X} + box.Width);
    const double bottom = std::ceil(double{box.Y} + box.Height);
    *bounds = {RoundToInt(left), RoundToInt(top), RoundToInt(right - left),
               RoundToInt(bottom - top)};
    return Ok;
  });
}

GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics,
                                BOOL* result) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    if (result == nullptr || !ValidContext(objects, graphics)) return InvalidParameter;
    // Rectangle-only paths use RectanglesCover. The point is tested in path space, untransformed.
    if (target.RectanglesOnly()) {
      *result = RectanglesCover(*target.Rectangles(), target.fillMode, x, y) ? 1 : 0;
      return Ok;
    }
    // Other paths are flattened at kDefaultFlatness and tested under the path's own fill mode.
    const auto polygons = FlattenToPolygons(target.Read(), kDefaultFlatness);
    *result = InsideFigures(polygons, target.fillMode, x, y) ? 1 : 0;
    return Ok;
  });
}

GpStatus GdipIsVisiblePathPointI(GpPath* path, INT x, INT y, GpGraphics* graphics,
                                 BOOL* result) {
  return GdipIsVisiblePathPoint(path, static_cast<REAL>(x), static_cast<REAL>(y), graphics,
                                result);
}

GpStatus GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen,
                                       GpGraphics* graphics, BOOL* result) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    const Pen* stroke = objects.Find<Pen>(HandleOf(pen));
    if (result == nullptr || stroke == nullptr || !ValidContext(objects, graphics)) {
      return InvalidParameter;
    }
    const auto polygons = FlattenToPolygons(target.Read(), kDefaultFlatness);
    // Within the area the pen paints (caps, joins, dashes, alignment), a pixel wide at least;
    // without the toolkit, within half its width of a line.
    Pen hitPen = *stroke;
    // Example: pen width 0.4 is hit-tested at width 1.0, while width 6 stays 6.
    hitPen.width = static_cast<REAL>(2 * HalfWidthOf(*stroke));
    OutlineGeometry* geometry = ToolkitGeometry();
    // With no toolkit, or when Stroke fails, the test falls back to NearOutline within half the
    // pen width.
    const auto painted = geometry ? geometry->Stroke(polygons, hitPen, kDefaultFlatness)
                                  : std::nullopt;
    const bool inside = painted ? InsideFigures(*painted, FillModeWinding, x, y)
                                : NearOutline(polygons, HalfWidthOf(*stroke), x, y);
    *result = inside ? 1 : 0;
    return Ok;
  });
}

GpStatus GdipIsOutlineVisiblePathPointI(GpPath* path, INT x, INT y, GpPen* pen,
                                        GpGraphics* graphics, BOOL* result) {
  return GdipIsOutlineVisiblePathPoint(path, static_cast<REAL>(x), static_cast<REAL>(y), pen,
                                       graphics, result);
}

}  // namespace vantrel::platform::gdiplus
