/*
 * Cuts figures to the guard box and rounds them onto the 1/256-pixel grid. SnapFigures checks each
 * figure once for finite points and for lying wholly inside the box; an inside figure is rounded
 * point by point, any other sends each edge, the closing one too, through AppendCut, which adds
 * the edge's start and its border crossings. A figure's end is recorded after its points.
 */
#include "platform/gdiplus/fill/snapped_figures.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vantrel::platform::gdiplus {
namespace {

struct PointD {
  double x;
  double y;
};

bool Inside(const FigurePoint& p, const GuardBox& box) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

PointD Clamped(PointD p, const GuardBox& box) {
  return {std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.top, box.bottom)};
}

// Rounded up after scaling by 256: 1.3 gives 332.8, so 333; -0.5 gives -128 exactly. Within the
// guard box values stay near 2^32 at most.
SnappedPoint Snapped(PointD p) {
  return {static_cast<std::int64_t>(std::ceil(p.x * kSubpixels)),
          static_cast<std::int64_t>(std::ceil(p.y * kSubpixels))};
}

// The edge from p to q cut where it crosses the box's border lines, each piece clamped to the
// box. Appends p's image and the cut points, not q's (the next edge starts there).
void AppendCut(PointD p, PointD q, const GuardBox& box, std::vector<SnappedPoint>& out) {
  out.push_back(Snapped(Clamped(p, box)));
  std::array<std::pair<double, PointD>, 4> cuts;
  int count = 0;
  auto cutX = [&](double line) {
    // Strict tests: an end on a line is no crossing, since clamping puts it there anyway, and the
    // divisor is never zero.
    if ((p.x < line && q.x > line) || (p.x > line && q.x < line)) {
      const double t = (line - p.x) / (q.x - p.x);
      cuts[count++] = {t, {line, p.y + t * (q.y - p.y)}};
    }
  };
  auto cutY = [&](double line) {
    if ((p.y < line && q.y > line) || (p.y > line && q.y < line)) {
      const double t = (line - p.y) / (q.y - p.y);
      cuts[count++] = {t, {p.x + t * (q.x - p.x), line}};
    }
  };
  cutX(box.left);
  cutX(box.right);
  cutY(box.top);
  cutY(box.bottom);
  // Sorting by t keeps the cuts in order from p to q; clamping moves a cut that lies on one line
  // but beyond another onto the box.
  std::sort(cuts.begin(), cuts.begin() + count,
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int k = 0; k < count; ++k) out.push_back(Snapped(Clamped(cuts[k].second, box)));
}

}  // namespace

SnappedFigures SnapFigures(std::span<const Figure> figures, const GuardBox& box) {
  SnappedFigures snapped;
  std::size_t total = 0;
  for (const Figure& figure : figures) total += figure.size();
  snapped.points.reserve(total);
  snapped.ends.reserve(figures.size());
  for (const Figure& figure : figures) {
    bool finite = true;
    bool inside = true;
    for (const FigurePoint& p : figure) {
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      inside = inside && Inside(p, box);
    }
    if (!finite || figure.size() < 2) continue;
    if (inside) {
      for (const FigurePoint& p : figure) snapped.points.push_back(Snapped({p.x, p.y}));
    } else {
      for (std::size_t i = 0; i < figure.size(); ++i) {
        const FigurePoint& p = figure[i];
        // The last point pairs with the first, so the closing edge is cut as well.
        const FigurePoint& q = figure[i + 1 == figure.size() ? 0 : i + 1];
        AppendCut({p.x, p.y}, {q.x, q.y}, box, snapped.points);
      }
    }
    snapped.ends.push_back(snapped.points.size());
  }
  return snapped;
}

}  // namespace vantrel::platform::gdiplus
