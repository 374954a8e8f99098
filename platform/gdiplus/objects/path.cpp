/*
 * A path holds either a shared list of plain rectangles or general figures, never both in use.
 * Read builds figures from the rectangles only when asked, Edit turns the path into general
 * figures for good, and Clone gives its copy a rectangle list of its own.
 */
#include "platform/gdiplus/objects/path.h"

namespace vantrel::platform::gdiplus {

void AddRectangleFigure(Figures& figures, const RectF& rect) {
  const REAL right = rect.x + rect.width;
  const REAL bottom = rect.y + rect.height;
  // Corners run top-left, top-right, bottom-right, bottom-left, which is clockwise with y pointing
  // down.
  const GpPointF corners[4] = {{rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}};
  figures.AddClosedFigure(corners, BYTE{PathPointTypeLine});
}

void Path::AddRectangle(const RectF& rect) {
  if (rectanglesOnly_) {
    rects_->push_back(rect);
  } else {
    AddRectangleFigure(figures_, rect);
  }
}

Figures Path::Read() const {
  if (!rectanglesOnly_) return figures_;
  Figures figures;
  for (const RectF& rect : *rects_) AddRectangleFigure(figures, rect);
  return figures;
}

Figures& Path::Edit() {
  if (rectanglesOnly_) {
    figures_ = Read();
    // Recorded fills keep the old list.
    rects_ = std::make_shared<RectList>();
    rectanglesOnly_ = false;
  }
  return figures_;
}

Path Path::Clone() const {
  Path copy;
  copy.fillMode = fillMode;
  copy.rectanglesOnly_ = rectanglesOnly_;
  copy.figures_ = figures_;
  // A new list rather than the shared pointer, so adding to the clone leaves the original and the
  // fills recorded from it unchanged.
  copy.rects_ = std::make_shared<RectList>(*rects_);
  return copy;
}

void Path::Reset() { *this = Path{}; }

std::vector<std::vector<GpPointF>> Path::Flattened(double flatness) const {
  std::vector<std::vector<GpPointF>> polygons;
  for (Polygon& polygon : FlattenToPolygons(Read(), flatness)) {
    polygons.push_back(std::move(polygon.points));
  }
  return polygons;
}

}  // namespace vantrel::platform::gdiplus
