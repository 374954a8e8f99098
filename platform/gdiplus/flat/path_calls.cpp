// Paths: making, reading and editing their figures.
#include <algorithm>
#include <cstring>

#include "platform/gdiplus/flat/flat_arguments_p.h"
#include "platform/gdiplus/geometry/arcs.h"
#include "platform/gdiplus/geometry/curves.h"

namespace vantrel::platform::gdiplus {
namespace {

// Only alternate and winding pass. The same rule holds at creation and in GdipSetPathFillMode.
bool ValidFillMode(GpFillMode mode) { return mode == FillModeAlternate || mode == FillModeWinding; }

// Moves the built path into the table and returns its key as a handle. It always returns Ok.
GpStatus MakePath(HandleTable& objects, Path made, GpPath** path) {
  *path = AsHandle<GpPath>(objects.Insert(std::move(made)));
  return Ok;
}

// Reads the first `count` points or types into a caller's array of room `room`.
template <class Element, class Source>
GpStatus CopyOut(const Source& source, Element* out, INT room) {
  // Negative room is rejected, and so is a null array when room is positive. Room 0 with a null
  // array passes this check and then succeeds only when the source is empty.
  if (room < 0 || (room > 0 && out == nullptr)) return InvalidParameter;
  // Example: a path of 5 points with room 3 gives InsufficientBuffer and writes nothing. Room 8
  // copies 5 and leaves the last 3 slots untouched.
  if (static_cast<std::size_t>(room) < source.size()) return InsufficientBuffer;
  std::copy(source.begin(), source.end(), out);
  return Ok;
}

GpStatus AddCurve(GpPath* path, std::span<const GpPointF> points, std::size_t first,
                  std::size_t segments, REAL tension) {
  // Tension is checked before the handle, so a non-finite tension is rejected even for a good
  // path.
  if (!std::isfinite(tension)) return InvalidParameter;
  return WithPath(path, [&](Path& target, HandleTable&) {
    // The open curve covers `segments` pieces starting at point `first`, and its Bézier points are
    // added to the path.
    target.Edit().AddBeziers(CardinalBeziers(points, tension, false, first, segments));
    return Ok;
  });
}

GpStatus AddClosedCurve(GpPath* path, std::span<const GpPointF> points, REAL tension) {
  if (!std::isfinite(tension)) return InvalidParameter;
  return WithPath(path, [&](Path& target, HandleTable&) {
    // The closed form uses points.size() pieces, one per point, so the last piece runs from the
    // last point back to the first.
    const auto beziers = CardinalBeziers(points, tension, true, 0, points.size());
    // The last Bézier ends where the figure starts; the close stands for it.
    target.Edit().AddClosedFigure(beziers, BYTE{PathPointTypeBezier});
    return Ok;
  });
}

}  // namespace

GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path) {
  return Call([&](HandleTable& objects) {
    if (path == nullptr) return InvalidParameter;
    *path = nullptr;
    // The output is already null when the fill mode is rejected.
    if (!ValidFillMode(fillMode)) return InvalidParameter;
    Path made;
    made.fillMode = fillMode;
    return MakePath(objects, std::move(made), path);
  });
}

GpStatus GdipCreatePath2(const GpPointF* points, const BYTE* types, INT count,
                         GpFillMode fillMode, GpPath** path) {
  return Call([&](HandleTable& objects) {
    if (path == nullptr) return InvalidParameter;
    *path = nullptr;
    const auto pointList = ArrayArgument(points, count);
    const auto typeList = ArrayArgument(types, count);
    // Points and types share one count. Both arrays must pass ArrayArgument, and the type bytes
    // must pass Figures::ValidTypes before any figure is built.
    if (!pointList || !typeList || !ValidFillMode(fillMode) ||
        !Figures::ValidTypes(*typeList)) {
      return InvalidParameter;
    }
    Path made(Figures(*pointList, *typeList));
    made.fillMode = fillMode;
    return MakePath(objects, std::move(made), path);
  });
}

GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, INT count,
                          GpFillMode fillMode, GpPath** path) {
  return Call([&](HandleTable&) {
    // Cleared here because a bad point array returns before GdipCreatePath2 could clear it. A null
    // path is still passed on for GdipCreatePath2 to reject.
    if (path != nullptr) *path = nullptr;
    const auto pointList = ArrayArgument(points, count);
    if (!pointList) return InvalidParameter;
    // The converted floats live until the nested call returns. That call validates the types and
    // the fill mode.
    const auto converted = ToFloat(*pointList);
    return GdipCreatePath2(converted.data(), types, count, fillMode, path);
  });
}

GpStatus GdipClonePath(GpPath* path, GpPath** clone) {
  return Call([&](HandleTable& objects) {
    if (clone == nullptr) return InvalidParameter;
    *clone = nullptr;
    const Path* source = objects.Find<Path>(HandleOf(path));
    if (source == nullptr) return InvalidParameter;
    // The new entry holds what Clone returns. The source path is not modified.
    return MakePath(objects, source->Clone(), clone);
  });
}

GpStatus GdipDeletePath(GpPath* path) {
  return Call([&](HandleTable& objects) {
    // The status follows Erase alone, so a handle Erase does not find gives InvalidParameter.
    return objects.Erase<Path>(HandleOf(path)) ? Ok : InvalidParameter;
  });
}

GpStatus GdipResetPath(GpPath* path) {
  return WithPath(path, [](Path& target, HandleTable&) {
    target.Reset();
    return Ok;
  });
}

GpStatus GdipGetPointCount(GpPath* path, INT* count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    if (count == nullptr) return InvalidParameter;
    const std::size_t points = target.PointCount();
    // A size above INT_MAX cannot be stored in INT. It gives ValueOverflow and leaves *count
    // untouched.
    if (points > static_cast<std::size_t>(INT_MAX)) return ValueOverflow;
    *count = static_cast<INT>(points);
    return Ok;
  });
}

GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    // The types follow CopyOut's rules: count is the caller's room, not the number wanted.
    return CopyOut(target.Read().Types(), types, count);
  });
}

GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, INT count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    return CopyOut(target.Read().Points(), points, count);
  });
}

GpStatus GdipGetPathPointsI(GpPath* path, GpPoint* points, INT count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    const Figures figures = target.Read();
    // Every point is rounded into a temporary list before room is checked, so CopyOut sees the
    // same size as the float version.
    std::vector<GpPoint> rounded;
    for (const GpPointF& point : figures.Points()) {
      rounded.push_back({RoundToInt(point.X), RoundToInt(point.Y)});
    }
    return CopyOut(rounded, points, count);
  });
}

GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    if (fillMode == nullptr) return InvalidParameter;
    *fillMode = target.fillMode;
    return Ok;
  });
}

GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    if (!ValidFillMode(fillMode)) return InvalidParameter;
    target.fillMode = fillMode;
    return Ok;
  });
}

GpStatus GdipGetPathData(GpPath* path, GpPathData* pathData) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    if (pathData == nullptr) return InvalidParameter;
    const Figures figures = target.Read();
    // Count is the room of both arrays. It is checked before the pointers, so a too-small buffer
    // reports InsufficientBuffer even when the arrays are null.
    if (pathData->Count < 0) return InvalidParameter;
    if (static_cast<std::size_t>(pathData->Count) < figures.Size()) return InsufficientBuffer;
    // An empty path may pass null arrays and still succeed.
    if (!figures.Empty() && (pathData->Points == nullptr || pathData->Types == nullptr)) {
      return InvalidParameter;
    }
    std::copy(figures.Points().begin(), figures.Points().end(), pathData->Points);
    std::copy(figures.Types().begin(), figures.Types().end(), pathData->Types);
    // Count is overwritten with the size written. Room 10 for a 4-point path leaves Count at 4.
    pathData->Count = static_cast<INT>(figures.Size());
    return Ok;
  });
}

GpStatus GdipStartPathFigure(GpPath* path) {
  return WithPath(path, [](Path& target, HandleTable&) {
    // Every rectangle already stands alone.
    if (!target.RectanglesOnly()) target.Edit().StartFigure();
    return Ok;
  });
}

GpStatus GdipClosePathFigure(GpPath* path) {
  return WithPath(path, [](Path& target, HandleTable&) {
    // A rectangle-only path is skipped here too, and nothing on it changes.
    if (!target.RectanglesOnly()) target.Edit().CloseFigure();
    return Ok;
  });
}

GpStatus GdipClosePathFigures(GpPath* path) {
  return WithPath(path, [](Path& target, HandleTable&) {
    // Every figure is closed in one call, except on a rectangle-only path, which is left alone.
    if (!target.RectanglesOnly()) target.Edit().CloseAllFigures();
    return Ok;
  });
}

GpStatus GdipSetPathMarker(GpPath* path) {
  return WithPath(path, [](Path& target, HandleTable&) {
    // Unlike the figure calls around it, this goes through Edit() for every path, rectangle-only
    // ones included.
    target.Edit().SetMarker();
    return Ok;
  });
}

GpStatus GdipClearPathMarkers(GpPath* path) {
  return WithPath(path, [](Path& target, HandleTable&) {
    // Clearing markers skips rectangle-only paths, like the figure calls.
    if (!target.RectanglesOnly()) target.Edit().ClearMarkers();
    return Ok;
  });
}

GpStatus GdipReversePath(GpPath* path) {
  return WithPath(path, [](Path& target, HandleTable&) {
    // Reversal goes through Edit() for every path, whatever it holds.
    target.Edit().Reverse();
    return Ok;
  });
}

GpStatus GdipGetPathLastPoint(GpPath* path, GpPointF* lastPoint) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    if (lastPoint == nullptr) return InvalidParameter;
    const Figures figures = target.Read();
    // An empty path has no last point and gives InvalidParameter, with *lastPoint unchanged.
    if (figures.Empty()) return InvalidParameter;
    *lastPoint = figures.Points().back();
    return Ok;
  });
}

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  const GpPointF points[2] = {{x1, y1}, {x2, y2}};
  // Single lines go through GdipAddPathLine2 so they share its handle and list checks.
  return GdipAddPathLine2(path, points, 2);
}

GpStatus GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2) {
  return GdipAddPathLine(path, static_cast<REAL>(x1), static_cast<REAL>(y1),
                         static_cast<REAL>(x2), static_cast<REAL>(y2));
}

GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    const auto list = ArrayArgument(points, count, 1);
    if (!list) return InvalidParameter;
    // The whole validated list is handed to AddLines in order.
    target.Edit().AddLines(*list);
    return Ok;
  });
}

GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count) {
  return Call([&](HandleTable&) {
    // The list is checked here so ToFloat only sees a validated span. The converted vector lasts
    // until GdipAddPathLine2 returns.
    const auto list = ArrayArgument(points, count, 1);
    if (!list) return InvalidParameter;
    return GdipAddPathLine2(path, ToFloat(*list).data(), count);
  });
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                        REAL sweepAngle) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    // Only the angles are tested for finiteness. The box goes to ArcBeziers as given.
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return InvalidParameter;
    target.Edit().AddBeziers(ArcBeziers({x, y, width, height}, startAngle, sweepAngle));
    return Ok;
  });
}

GpStatus GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                         REAL sweepAngle) {
  return GdipAddPathArc(path, static_cast<REAL>(x), static_cast<REAL>(y),
                        static_cast<REAL>(width), static_cast<REAL>(height), startAngle,
                        sweepAngle);
}

GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                           REAL x4, REAL y4) {
  const GpPointF points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  // One Bézier is four points: start, two control points and end.
  return GdipAddPathBeziers(path, points, 4);
}

GpStatus GdipAddPathBezierI(GpPath* path, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3,
                            INT x4, INT y4) {
  const GpPoint points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return GdipAddPathBeziersI(path, points, 4);
}

GpStatus GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    const auto list = ArrayArgument(points, count, 4);
    // A Bézier list is one start point plus three points per segment. Counts 4, 7 and 10 pass; 5
    // and 6 give InvalidParameter.
    if (!list || (count - 1) % 3 != 0) return InvalidParameter;
    target.Edit().AddBeziers(*list);
    return Ok;
  });
}

GpStatus GdipAddPathBeziersI(GpPath* path, const GpPoint* points, INT count) {
  return Call([&](HandleTable&) {
    const auto list = ArrayArgument(points, count, 4);
    if (!list) return InvalidParameter;
    return GdipAddPathBeziers(path, ToFloat(*list).data(), count);
  });
}

GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* points, INT count) {
  // The default tension comes from kDefaultTension and is then handled like any caller-given
  // tension.
  return GdipAddPathCurve2(path, points, count, static_cast<REAL>(kDefaultTension));
}

GpStatus GdipAddPathCurveI(GpPath* path, const GpPoint* points, INT count) {
  return GdipAddPathCurve2I(path, points, count, static_cast<REAL>(kDefaultTension));
}

GpStatus GdipAddPathCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension) {
  // The whole list is used: offset 0 and count - 1 segments, so 5 points make 4 segments.
  return GdipAddPathCurve3(path, points, count, 0, count - 1, tension);
}

GpStatus GdipAddPathCurve2I(GpPath* path, const GpPoint* points, INT count, REAL tension) {
  return GdipAddPathCurve3I(path, points, count, 0, count - 1, tension);
}

GpStatus GdipAddPathCurve3(GpPath* path, const GpPointF* points, INT count, INT offset,
                           INT numberOfSegments, REAL tension) {
  return Call([&](HandleTable&) {
    const auto list = ArrayArgument(points, count, 2);
    // Segments run from point offset to point offset + segments, which must not pass the last
    // index. With count 5 and offset 1, 3 segments end on index 4 and pass; 4 segments fail. The
    // sum is taken in 64 bits so large values cannot wrap.
    if (!list || offset < 0 || numberOfSegments < 1 ||
        std::int64_t{offset} + numberOfSegments > std::int64_t{count} - 1) {
      return InvalidParameter;
    }
    return AddCurve(path, *list, static_cast<std::size_t>(offset),
                    static_cast<std::size_t>(numberOfSegments), tension);
  });
}

GpStatus GdipAddPathCurve3I(GpPath* path, const GpPoint* points, INT count, INT offset,
                            INT numberOfSegments, REAL tension) {
  return Call([&](HandleTable&) {
    const auto list = ArrayArgument(points, count, 2);
    if (!list) return InvalidParameter;
    // The converted floats feed the float version, which repeats the range checks on offset and
    // segments.
    return GdipAddPathCurve3(path, ToFloat(*list).data(), count, offset, numberOfSegments,
                             tension);
  });
}

GpStatus GdipAddPathClosedCurve(GpPath* path, const GpPointF* points, INT count) {
  return GdipAddPathClosedCurve2(path, points, count, static_cast<REAL>(kDefaultTension));
}

GpStatus GdipAddPathClosedCurveI(GpPath* path, const GpPoint* points, INT count) {
  return GdipAddPathClosedCurve2I(path, points, count, static_cast<REAL>(kDefaultTension));
}

GpStatus GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, INT count,
                                 REAL tension) {
  return Call([&](HandleTable&) {
    const auto list = ArrayArgument(points, count, 3);
    // The list is handed to AddClosedCurve, which checks the tension and the handle.
    if (!list) return InvalidParameter;
    return AddClosedCurve(path, *list, tension);
  });
}

GpStatus GdipAddPathClosedCurve2I(GpPath* path, const GpPoint* points, INT count,
                                  REAL tension) {
  return Call([&](HandleTable&) {
    const auto list = ArrayArgument(points, count, 3);
    if (!list) return InvalidParameter;
    return GdipAddPathClosedCurve2(path, ToFloat(*list).data(), count, tension);
  });
}

GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    // The rectangle goes to the Path directly rather than through Edit().
    target.AddRectangle({x, y, width, height});
    return Ok;
  });
}

GpStatus GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height) {
  return GdipAddPathRectangle(path, static_cast<REAL>(x), static_cast<REAL>(y),
                              static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipAddPathRectangles(GpPath* path, const GpRectF* rects, INT count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    const auto list = ArrayArgument(rects, count, 1);
    if (!list) return InvalidParameter;
    // Each rectangle is added separately, in list order, through the same Path call as a single
    // one.
    for (const GpRectF& rect : *list) target.AddRectangle({rect.X, rect.Y, rect.Width, rect.Height});
    return Ok;
  });
}

GpStatus GdipAddPathRectanglesI(GpPath* path, const GpRect* rects, INT count) {
  return Call([&](HandleTable&) {
    const auto list = ArrayArgument(rects, count, 1);
    if (!list) return InvalidParameter;
    std::vector<GpRectF> converted;
    for (const GpRect& rect : *list) {
      // Integer rectangles are widened to REAL one by one before the float version runs.
      converted.push_back({static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),
                           static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height)});
    }
    return GdipAddPathRectangles(path, converted.data(), count);
  });
}

GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    // A full 360-degree sweep from angle 0 gives the whole ellipse as Bézier points.
    auto points = ArcBeziers({x, y, width, height}, 0, 360);
    // The last Bézier ends on the start point; the figure keeps it and closes.
    target.Edit().AddClosedFigure(points, BYTE{PathPointTypeBezier});
    return Ok;
  });
}

GpStatus GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height) {
  return GdipAddPathEllipse(path, static_cast<REAL>(x), static_cast<REAL>(y),
                            static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                        REAL sweepAngle) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return InvalidParameter;
    // The centre is the midpoint of the box, computed in REAL.
    const GpPointF centre{x + width / 2, y + height / 2};
    const auto arc = ArcBeziers({x, y, width, height}, startAngle, sweepAngle);
    std::vector<GpPointF> points{centre};
    // Example: an arc of one Bézier (4 points) gives 5 points with kinds Start, Line, Bezier,
    // Bezier, Bezier. That is a straight edge from the centre to the arc's start, then the arc,
    // and closing draws the edge back to the centre.
    std::vector<BYTE> kinds{PathPointTypeStart};
    points.insert(points.end(), arc.begin(), arc.end());
    kinds.push_back(PathPointTypeLine);
    // resize gives every arc point after the first the Bezier type.
    kinds.resize(points.size(), PathPointTypeBezier);
    target.Edit().AddClosedFigure(points, kinds);
    return Ok;
  });
}

GpStatus GdipAddPathPieI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                         REAL sweepAngle) {
  return GdipAddPathPie(path, static_cast<REAL>(x), static_cast<REAL>(y),
                        static_cast<REAL>(width), static_cast<REAL>(height), startAngle,
                        sweepAngle);
}

GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count) {
  return WithPath(path, [&](Path& target, HandleTable&) {
    const auto list = ArrayArgument(points, count, 3);
    if (!list) return InvalidParameter;
    // All points become one closed figure of lines; the closing edge runs from the last point back
    // to the first.
    target.Edit().AddClosedFigure(*list, BYTE{PathPointTypeLine});
    return Ok;
  });
}

GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, INT count) {
  return Call([&](HandleTable&) {
    const auto list = ArrayArgument(points, count, 3);
    if (!list) return InvalidParameter;
    return GdipAddPathPolygon(path, ToFloat(*list).data(), count);
  });
}

GpStatus GdipAddPathPath(GpPath* path, GpPath* addingPath, BOOL connect) {
  return WithPath(path, [&](Path& target, HandleTable& objects) {
    const Path* adding = objects.Find<Path>(HandleOf(addingPath));
    if (adding == nullptr) return InvalidParameter;
    // Read first: the path may add itself.
    const Figures added = adding->Read();
    // An empty path adds nothing, even when connect is set.
    if (added.Empty()) return Ok;
    if (adding->RectanglesOnly() && target.RectanglesOnly()) {
      // Rectangles stay on the fast path; connecting cannot join closed figures.
      const auto rects = *adding->Rectangles();
      for (const RectF& rect : rects) target.AddRectangle(rect);
      return Ok;
    }
    // Any other mix is appended as figures. A nonzero connect asks Append to join the first added
    // figure to the current one.
    target.Edit().Append(added, connect != 0);
    return Ok;
  });
}

}  // namespace vantrel::platform::gdiplus
