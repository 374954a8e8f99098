/*
 * Keeps a path as parallel arrays of points and type bytes, and builds, checks, reshapes and joins
 * its figures. startNew_ decides whether the next point added starts a figure. Continue, the
 * closing calls and Append read or set it, so points added after a close begin a new figure.
 * Ranges splits the types at start points; CloseAllFigures and Reverse walk the ranges it returns.
 */
#include "platform/gdiplus/geometry/figures.h"

#include <algorithm>

namespace vantrel::platform::gdiplus {
namespace {

bool SamePoint(GpPointF a, GpPointF b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace

bool Figures::ValidTypes(std::span<const BYTE> types) {
  constexpr BYTE kKnownFlags = PathPointTypeDashMode | PathPointTypePathMarker |
                               PathPointTypeCloseSubpath;
  std::size_t bezierRun = 0;
  bool inFigure = false;
  for (const BYTE type : types) {
    // Any bit that is neither a point kind nor one of the three known flags rejects the types.
    if ((type & ~(kPointKind | kKnownFlags)) != 0) return false;
    switch (KindOf(type)) {
      case PathPointTypeStart:
        // A start or a line may only follow whole groups of three Bézier points; for example,
        // Start, Bezier, Bezier, Line fails here.
        if (bezierRun % 3 != 0) return false;
        bezierRun = 0;
        inFigure = true;
        break;
      case PathPointTypeLine:
        // A line needs an open figure: one that comes before any start, or straight after a close,
        // is rejected.
        if (!inFigure || bezierRun % 3 != 0) return false;
        bezierRun = 0;
        break;
      case PathPointTypeBezier:
        if (!inFigure) return false;
        ++bezierRun;
        break;
      default: return false;
    }
    if (type & PathPointTypeCloseSubpath) {
      if (bezierRun % 3 != 0) return false;
      inFigure = false;
    }
  }
  // A trailing Bézier run must also be complete. Empty types pass.
  return bezierRun % 3 == 0;
}

Figures::Figures(std::span<const GpPointF> points, std::span<const BYTE> types)
    : points_(points.begin(), points.end()), types_(types.begin(), types.end()) {
  // A closed figure may be followed by points that continue no figure; they start one.
  for (std::size_t i = 0; i < types_.size(); ++i) {
    // Clearing the kind bits makes the point a start (kind 0) and keeps its flags.
    if (i > 0 && (types_[i - 1] & PathPointTypeCloseSubpath) && KindOf(types_[i]) != 0) {
      types_[i] &= static_cast<BYTE>(~kPointKind);
    }
  }
  // Appending continues the last figure only when it was left open.
  startNew_ = types_.empty() || (types_.back() & PathPointTypeCloseSubpath);
}

std::vector<FigureRange> Figures::Ranges() const {
  std::vector<FigureRange> ranges;
  for (std::size_t i = 0; i < types_.size(); ++i) {
    // Each point joins the range opened by the latest start point, so the first type must be a
    // start.
    if (KindOf(types_[i]) == PathPointTypeStart) ranges.push_back({i, i, false});
    FigureRange& figure = ranges.back();
    figure.last = i;
    // Overwritten on every point, so only the figure's last point decides whether it is closed.
    figure.closed = (types_[i] & PathPointTypeCloseSubpath) != 0;
  }
  return ranges;
}

void Figures::Continue(GpPointF first) {
  // The comparison is exact on floats, so a nearly equal point still gets a joining line.
  if (startNew_ || points_.empty()) {
    Push(first, PathPointTypeStart);
    startNew_ = false;
  } else if (!SamePoint(points_.back(), first)) {
    Push(first, PathPointTypeLine);
  }
}

void Figures::AddLines(std::span<const GpPointF> points) {
  if (points.empty()) return;
  Continue(points.front());
  for (const GpPointF& point : points.subspan(1)) Push(point, PathPointTypeLine);
}

void Figures::AddBeziers(std::span<const GpPointF> points) {
  if (points.empty()) return;
  Continue(points.front());
  // The count of 1 + 3k points is not checked here; the Bézier types are pushed as given.
  for (const GpPointF& point : points.subspan(1)) Push(point, PathPointTypeBezier);
}

void Figures::AddClosedFigure(std::span<const GpPointF> points, BYTE kind) {
  if (points.empty()) return;
  Push(points.front(), PathPointTypeStart);
  for (const GpPointF& point : points.subspan(1)) Push(point, kind);
  // A one-point figure gets start and close on the same type byte.
  types_.back() |= PathPointTypeCloseSubpath;
  startNew_ = true;
}

void Figures::AddClosedFigure(std::span<const GpPointF> points, std::span<const BYTE> kinds) {
  if (points.empty()) return;
  Push(points.front(), PathPointTypeStart);
  // kinds is indexed by point, so kinds[0] is never read, and kinds must be as long as points.
  for (std::size_t i = 1; i < points.size(); ++i) Push(points[i], kinds[i]);
  types_.back() |= PathPointTypeCloseSubpath;
  startNew_ = true;
}

void Figures::CloseFigure() {
  // Only an open figure gets the close flag. startNew_ is set in either case, so the next point
  // starts a figure.
  if (!startNew_ && !types_.empty()) types_.back() |= PathPointTypeCloseSubpath;
  startNew_ = true;
}

void Figures::CloseAllFigures() {
  for (const FigureRange& figure : Ranges()) types_[figure.last] |= PathPointTypeCloseSubpath;
  startNew_ = true;
}

void Figures::SetMarker() {
  if (!types_.empty()) types_.back() |= PathPointTypePathMarker;
}

void Figures::ClearMarkers() {
  for (BYTE& type : types_) type &= static_cast<BYTE>(~PathPointTypePathMarker);
}

void Figures::Reverse() {
  std::vector<BYTE> reversed(types_.size());
  for (const FigureRange& figure : Ranges()) {
    for (std::size_t j = figure.first; j <= figure.last; ++j) {
      // The segment that ended at j + 1 now ends at j.
      BYTE type = j == figure.last ? BYTE{PathPointTypeStart} : KindOf(types_[j + 1]);
      type |= types_[j] & PathPointTypePathMarker;
      // The original first point ends its figure once reversed, so it takes the close flag.
      if (j == figure.first && figure.closed) type |= PathPointTypeCloseSubpath;
      reversed[j] = type;
    }
  }
  // Reversing the whole arrays also reverses the order of the figures.
  std::reverse(points_.begin(), points_.end());
  std::reverse(reversed.begin(), reversed.end());
  types_ = std::move(reversed);
}

void Figures::Append(const Figures& other, bool connect) {
  if (other.Empty()) return;
  std::size_t from = 0;
  // Joining happens only when an open figure is there to continue.
  if (connect && !startNew_ && !points_.empty()) {
    // The first figure joins the open one: its start becomes a line (or goes, when it is
    // already there).
    if (!SamePoint(points_.back(), other.points_.front())) {
      // The other path's start becomes a line and keeps its flags, such as close or marker.
      Push(other.points_.front(), PathPointTypeLine | (other.types_.front() & ~kPointKind));
    } else {
      // The duplicate point is dropped, and its flags move onto the point already there.
      types_.back() |= other.types_.front() & ~kPointKind;
    }
    from = 1;
  }
  points_.insert(points_.end(), other.points_.begin() + from, other.points_.end());
  types_.insert(types_.end(), other.types_.begin() + from, other.types_.end());
  // Whether the next add starts a figure follows the appended path's state.
  startNew_ = other.startNew_;
}

}  // namespace vantrel::platform::gdiplus
