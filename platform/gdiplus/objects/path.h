#pragma once
// A path: its figures and fill mode.
//
// While every figure is a rectangle (the Generate pipeline's paths) the path keeps only the
// rectangle list, shared with the fills recorded from it; those keep a count, so growing the
// path, resetting it (a new list) or deleting it never changes them. The first change that is
// not a rectangle turns the list into figures, and the path leaves that fast path for good.
#include <memory>
#include <vector>

#include "platform/gdiplus/fill/fill_request.h"
#include "platform/gdiplus/geometry/figures.h"
#include "platform/gdiplus/geometry/flattening.h"

namespace vantrel::platform::gdiplus {

class Path {
 public:
  Path() = default;
  explicit Path(Figures figures) : figures_(std::move(figures)), rectanglesOnly_(false) {}

  GpFillMode fillMode = FillModeAlternate;

  // The rectangle list while RectanglesOnly(); fills record from it.
  bool RectanglesOnly() const { return rectanglesOnly_; }
  const std::shared_ptr<RectList>& Rectangles() const { return rects_; }

  void AddRectangle(const RectF& rect);
  std::size_t PointCount() const {
    return rectanglesOnly_ ? rects_->size() * 4 : figures_.Size();
  }
  // The figures, read (made from the rectangles when needed; the path stays as it is).
  Figures Read() const;
  // The figures, for changing; the path stops being rectangles only.
  Figures& Edit();
  // A path of its own with the same figures and fill mode.
  Path Clone() const;
  void Reset();

  // Every figure as a closed polygon of lines within `flatness` of its curves, for painting.
  std::vector<std::vector<GpPointF>> Flattened(double flatness) const;

 private:
  std::shared_ptr<RectList> rects_ = std::make_shared<RectList>();
  Figures figures_;
  bool rectanglesOnly_ = true;
};

// A rectangle as a closed clockwise figure (y down): top-left, top-right, bottom-right,
// bottom-left.
void AddRectangleFigure(Figures& figures, const RectF& rect);

}  // namespace vantrel::platform::gdiplus
