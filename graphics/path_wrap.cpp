/*
 * Wraps one native path handle: each method forwards to flat library functions through Flat(),
 * passing the path from Native(). Most methods report through Report; the array helpers store the
 * status in LastGdipStatus directly. Create and the CreateFromPoints variants release any path
 * already held, then store the new handle in pathHandle_ and through SetHandle; the other methods
 * work on that handle. Record vectors reach the library as NativeArray copies that are written
 * back afterwards, which is why they are taken by non-const reference. Value-returning getters
 * start from a default (alternate mode, zero point, zero rectangle, zero count, false) that is
 * returned if the library writes nothing.
 */
#include "graphics/path_wrap.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "graphics/flat_functions.h"
#include "graphics/session.h"

namespace vantrel::graphics {
namespace {

// Flatness used by Flatten, Widen, Outline and Warp when the caller gives none.
constexpr float kDefaultFlatness = 0.25f;

// Converts any wrapper's handle to the native pointer type the caller names, so matrices, pens,
// drawing contexts and other paths can be passed to the library.
template <class Native>
Native* HandleOf(const WrapBase& wrap) {
  return AsNative<Native>(wrap.GetHandle());
}

// An absent fill mode becomes alternate; a given one is cast and passed on without a range check.
gp::GpFillMode FillModeOr(std::optional<std::int32_t> fillMode) {
  return static_cast<gp::GpFillMode>(fillMode.value_or(gp::FillModeAlternate));
}

// Truncated toward zero, saturated at the 32-bit range; NaN gives 0.
std::int32_t TruncateToInt(double value) {
  // NaN is the only value unequal to itself. Clamping before the cast keeps the conversion
  // defined, because converting an out-of-range double to int32 is undefined behaviour.
  if (!(value == value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// One array forwarder: the records as a native array with its count, copied back after.
template <class Record, class Call>
bool ForwardArray(std::vector<Record>& records, Call&& call) {
  // The native array is built from the records, and CopyBack writes any changes back into them.
  NativeArray<Record> native(records);
  const gp::GpStatus status = call(native.data(), native.count());
  native.CopyBack();
  // The status is stored here rather than through Report, and the boolean result is derived from
  // it.
  LastGdipStatus = status;
  return status == gp::Ok;
}

// The native points for a path made from points and types: as many as there are types.
template <class Record>
bool CreateFrom(PathWrap& wrap, NativeHandle& handle, std::vector<Record>& points,
                const std::vector<std::uint8_t>& types, std::optional<std::int32_t> fillMode,
                auto&& create) {
  // Releases any path the wrapper holds before the new handle replaces it.
  wrap.Delete();
  // The library reads one point per type; missing points are zeros, never past the array.
  std::vector<Record> padded = points;
  // With 3 points and 5 types, padded has 5 entries and the last two are zero. With 5 points and 3
  // types it keeps all 5, and the library reads the first 3.
  padded.resize(std::max(points.size(), types.size()));
  NativeArray<Record> native(padded);
  gp::GpPath* made = nullptr;
  // The count is the type count, capped at INT32_MAX. An empty type array passes a null pointer
  // and a count of zero.
  const gp::GpStatus status =
      create(native.data(), types.empty() ? nullptr : types.data(),
             static_cast<std::int32_t>(std::min<std::size_t>(types.size(), INT32_MAX)),
             FillModeOr(fillMode), &made);
  native.CopyBack();
  // Only the caller's original points receive the copied-back values; the zero padding is dropped.
  std::copy_n(padded.begin(), points.size(), points.begin());
  LastGdipStatus = status;
  // The handle is stored even when creation fails.
  handle = AsHandle(made);
  wrap.SetHandle(handle);
  return status == gp::Ok;
}

// GetTypes, GetPoints, GetPointsI: the count from the library unless given, then the array
// of that many elements that the library fills. The output stays as it was when the count
// cannot be read.
template <class Native, class Record>
bool ReadArray(gp::GpPath* path, std::vector<Record>& out, std::optional<std::int32_t> count,
               auto&& read) {
  std::int32_t n = 0;
  // A given count skips the count query and alone decides how many elements are allocated and
  // read.
  if (count.has_value()) {
    n = *count;
  } else {
    LastGdipStatus = Flat().GdipGetPointCount(path, &n);
    // An empty path returns false with LastGdipStatus Ok and leaves out untouched.
    if (LastGdipStatus != gp::Ok || n == 0) return false;
  }
  // A negative count allocates nothing. For example, a count of 4 gives four elements, and all of
  // them are converted into out whatever the read's status.
  std::vector<Native> native(static_cast<std::size_t>(std::max(n, 0)));
  LastGdipStatus = read(path, native.empty() ? nullptr : native.data(), n);
  // out is replaced, not appended to, and it is filled even when the read fails.
  out.clear();
  for (const Native& element : native) {
    // Type bytes are copied as they are; points go through FromNative.
    if constexpr (std::is_same_v<Native, Record>) {
      out.push_back(element);
    } else {
      out.push_back(FromNative(element));
    }
  }
  return LastGdipStatus == gp::Ok;
}

}  // namespace

gp::GpPath* PathWrap::Native() const { return AsNative<gp::GpPath>(pathHandle_); }

bool PathWrap::Delete() {
  // With no handle, nothing is released and false is returned without a library call.
  if (pathHandle_ == 0) return false;
  const gp::GpStatus status = Flat().GdipDeletePath(Native());
  // The handle is cleared even if deletion failed.
  SetHandle(0);
  return Report(status);
}

bool PathWrap::Create(std::optional<std::int32_t> fillMode) {
  // Releases a path already held, so its handle is not lost when overwritten.
  Delete();
  gp::GpPath* path = nullptr;
  const gp::GpStatus status = Flat().GdipCreatePath(FillModeOr(fillMode), &path);
  // Stored even when creation fails.
  pathHandle_ = AsHandle(path);
  SetHandle(pathHandle_);
  return Report(status);
}

bool PathWrap::CreateFromPoints(std::vector<PointRecord>& points,
                                const std::vector<std::uint8_t>& types,
                                std::optional<std::int32_t> fillMode) {
  return CreateFrom(*this, pathHandle_, points, types, fillMode,
                    [](auto... arguments) { return Flat().GdipCreatePath2(arguments...); });
}

bool PathWrap::CreateFromPointsI(std::vector<PointIRecord>& points,
                                 const std::vector<std::uint8_t>& types,
                                 std::optional<std::int32_t> fillMode) {
  return CreateFrom(*this, pathHandle_, points, types, fillMode,
                    [](auto... arguments) { return Flat().GdipCreatePath2I(arguments...); });
}

bool PathWrap::Clone(PathWrap& target) {
  gp::GpPath* clone = nullptr;
  const gp::GpStatus status = Flat().GdipClonePath(Native(), &clone);
  // The clone's handle goes to target through SetHandle; whatever target held before is not
  // deleted here.
  target.SetHandle(AsHandle(clone));
  return Report(status);
}

bool PathWrap::Reset() { return Report(Flat().GdipResetPath(Native())); }

std::int32_t PathWrap::GetFillMode() {
  // Alternate is returned if the library leaves mode unwritten.
  gp::GpFillMode mode = gp::FillModeAlternate;
  Report(Flat().GdipGetPathFillMode(Native(), &mode));
  return mode;
}

bool PathWrap::SetFillMode(std::int32_t fillMode) {
  return Report(Flat().GdipSetPathFillMode(Native(), static_cast<gp::GpFillMode>(fillMode)));
}

bool PathWrap::GetData(PathDataRecord& data) {
  std::int32_t n = 0;
  // A failed count query leaves data untouched.
  if (!Report(Flat().GdipGetPointCount(Native(), &n))) return false;
  data.count = n;
  data.points.assign(static_cast<std::size_t>(std::max(n, 0)), PointRecord{});
  data.types.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  // For zero or negative counts, data has already been resized to empty before any allocation.
  if (n <= 0) return false;
  // Buffers come from Alloc, so the library gets plain arrays of n points and n type bytes; each
  // exit path frees both.
  auto* points = static_cast<gp::GpPointF*>(Alloc(static_cast<std::size_t>(n) * sizeof(gp::GpPointF)));
  auto* types = static_cast<gp::BYTE*>(Alloc(static_cast<std::size_t>(n)));
  if (points == nullptr || types == nullptr) {
    Free(points);
    Free(types);
    // A failed allocation frees whichever buffer was obtained and reports OutOfMemory.
    return Report(gp::OutOfMemory);
  }
  gp::GpPathData native{n, points, types};
  if (!Report(Flat().GdipGetPathData(Native(), &native))) {
    Free(points);
    Free(types);
    return false;
  }
  // The library may report fewer points than it was given room for, never more.
  const std::int32_t filled = std::clamp(native.Count, 0, n);
  // Example: with room for 5 and 4 filled, data gets count 4 and four points and types.
  data.count = filled;
  data.points.resize(static_cast<std::size_t>(filled));
  data.types.assign(types, types + filled);
  for (std::int32_t i = 0; i < filled; ++i) data.points[static_cast<std::size_t>(i)] = FromNative(points[i]);
  Free(points);
  Free(types);
  return true;
}

bool PathWrap::GetTypes(std::vector<std::uint8_t>& types, std::optional<std::int32_t> count) {
  // Types are bytes, so ReadArray copies them without conversion.
  return ReadArray<gp::BYTE>(Native(), types, count, [](auto... arguments) {
    return Flat().GdipGetPathTypes(arguments...);
  });
}

bool PathWrap::GetPoints(std::vector<PointRecord>& points, std::optional<std::int32_t> count) {
  return ReadArray<gp::GpPointF>(Native(), points, count, [](auto... arguments) {
    return Flat().GdipGetPathPoints(arguments...);
  });
}

bool PathWrap::GetPointsI(std::vector<PointIRecord>& points, std::optional<std::int32_t> count) {
  return ReadArray<gp::GpPoint>(Native(), points, count, [](auto... arguments) {
    return Flat().GdipGetPathPointsI(arguments...);
  });
}

// Each of these forwards one call on the path and reports its status.
bool PathWrap::StartFigure() { return Report(Flat().GdipStartPathFigure(Native())); }
bool PathWrap::CloseFigure() { return Report(Flat().GdipClosePathFigure(Native())); }
bool PathWrap::CloseAllFigures() { return Report(Flat().GdipClosePathFigures(Native())); }
bool PathWrap::SetMarker() { return Report(Flat().GdipSetPathMarker(Native())); }
bool PathWrap::ClearMarkers() { return Report(Flat().GdipClearPathMarkers(Native())); }
bool PathWrap::Reverse() { return Report(Flat().GdipReversePath(Native())); }

PointRecord PathWrap::GetLastPoint() {
  gp::GpPointF point{};
  // The point starts at zero and is returned as is if the library writes nothing.
  Report(Flat().GdipGetPathLastPoint(Native(), &point));
  return FromNative(point);
}

bool PathWrap::AddLine(float x1, float y1, float x2, float y2) {
  return Report(Flat().GdipAddPathLine(Native(), x1, y1, x2, y2));
}

bool PathWrap::AddLineI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return Report(Flat().GdipAddPathLineI(Native(), x1, y1, x2, y2));
}

bool PathWrap::AddLines(std::vector<PointRecord>& points) {
  // ForwardArray supplies the native array and its count; every array-based adder below follows
  // this pattern.
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathLine2(Native(), array, n);
  });
}

bool PathWrap::AddLinesI(std::vector<PointIRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathLine2I(Native(), array, n);
  });
}

bool PathWrap::AddArc(float x, float y, float width, float height, float startAngle,
                      float sweepAngle) {
  return Report(Flat().GdipAddPathArc(Native(), x, y, width, height, startAngle, sweepAngle));
}

bool PathWrap::AddArcI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       float startAngle, float sweepAngle) {
  return Report(Flat().GdipAddPathArcI(Native(), x, y, width, height, startAngle, sweepAngle));
}

bool PathWrap::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4) {
  return Report(Flat().GdipAddPathBezier(Native(), x1, y1, x2, y2, x3, y3, x4, y4));
}

bool PathWrap::AddBezierI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::int32_t x3, std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  return Report(Flat().GdipAddPathBezierI(Native(), x1, y1, x2, y2, x3, y3, x4, y4));
}

bool PathWrap::AddBeziers(std::vector<PointRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathBeziers(Native(), array, n);
  });
}

bool PathWrap::AddBeziersI(std::vector<PointIRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathBeziersI(Native(), array, n);
  });
}

bool PathWrap::AddCurve(std::vector<PointRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathCurve(Native(), array, n);
  });
}

bool PathWrap::AddCurve2(std::vector<PointRecord>& points, float tension) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathCurve2(Native(), array, n, tension);
  });
}

bool PathWrap::AddCurve3(std::vector<PointRecord>& points, std::int32_t offset,
                         std::int32_t numberOfSegments, float tension) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    // offset and numberOfSegments are passed to the library unchanged.
    return Flat().GdipAddPathCurve3(Native(), array, n, offset, numberOfSegments, tension);
  });
}

bool PathWrap::AddCurveI(std::vector<PointIRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathCurveI(Native(), array, n);
  });
}

bool PathWrap::AddCurve2I(std::vector<PointIRecord>& points, float tension) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathCurve2I(Native(), array, n, tension);
  });
}

bool PathWrap::AddCurve3I(std::vector<PointIRecord>& points, std::int32_t offset,
                          std::int32_t numberOfSegments, float tension) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathCurve3I(Native(), array, n, offset, numberOfSegments, tension);
  });
}

bool PathWrap::AddClosedCurve(std::vector<PointRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathClosedCurve(Native(), array, n);
  });
}

bool PathWrap::AddClosedCurve2(std::vector<PointRecord>& points, float tension) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathClosedCurve2(Native(), array, n, tension);
  });
}

bool PathWrap::AddClosedCurveI(std::vector<PointIRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathClosedCurveI(Native(), array, n);
  });
}

bool PathWrap::AddClosedCurve2I(std::vector<PointIRecord>& points, float tension) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathClosedCurve2I(Native(), array, n, tension);
  });
}

bool PathWrap::AddRectangle(float x, float y, float width, float height) {
  return Report(Flat().GdipAddPathRectangle(Native(), x, y, width, height));
}

bool PathWrap::AddRoundRect(float x, float y, float width, float height, std::int32_t percent) {
  // Percent outside 1 .. 100 is clamped: 0 becomes 1 and 150 becomes 100.
  const std::int32_t p = std::clamp(percent, 1, 100);
  // Width 100, height 50 and percent 20 give rw 20 and rh 10. Each arc's box is rw by rh, so the
  // corner radii are 10 and 5. Truncation drops fractions: width 33 at 10 percent gives 3.
  const auto rw = static_cast<float>(TruncateToInt(double{width} * p / 100));
  const auto rh = static_cast<float>(TruncateToInt(double{height} * p / 100));
  const float right = x + width;
  const float bottom = y + height;
  // Only the close's status counts.
  Flat().GdipAddPathArc(Native(), right - rw, y, rw, rh, 270, 90);
  Flat().GdipAddPathArc(Native(), right - rw, bottom - rh, rw, rh, 0, 90);
  Flat().GdipAddPathArc(Native(), x, bottom - rh, rw, rh, 90, 90);
  Flat().GdipAddPathArc(Native(), x, y, rw, rh, 180, 90);
  // The straight sides lie between consecutive arcs of the one figure; closing joins the last arc
  // to the first.
  return Report(Flat().GdipClosePathFigure(Native()));
}

bool PathWrap::AddRectangles(std::vector<RectRecord>& rects) {
  return ForwardArray(rects, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathRectangles(Native(), array, n);
  });
}

bool PathWrap::AddRectangleI(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
  return Report(Flat().GdipAddPathRectangleI(Native(), x, y, width, height));
}

bool PathWrap::AddRectanglesI(std::vector<RectIRecord>& rects) {
  return ForwardArray(rects, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathRectanglesI(Native(), array, n);
  });
}

bool PathWrap::AddEllipse(float x, float y, float width, float height) {
  return Report(Flat().GdipAddPathEllipse(Native(), x, y, width, height));
}

bool PathWrap::AddEllipseI(std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) {
  return Report(Flat().GdipAddPathEllipseI(Native(), x, y, width, height));
}

bool PathWrap::AddPie(float x, float y, float width, float height, float startAngle,
                      float sweepAngle) {
  return Report(Flat().GdipAddPathPie(Native(), x, y, width, height, startAngle, sweepAngle));
}

bool PathWrap::AddPieI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       float startAngle, float sweepAngle) {
  return Report(Flat().GdipAddPathPieI(Native(), x, y, width, height, startAngle, sweepAngle));
}

bool PathWrap::AddPolygon(std::vector<PointRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathPolygon(Native(), array, n);
  });
}

bool PathWrap::AddPolygonI(std::vector<PointIRecord>& points) {
  return ForwardArray(points, [&](auto* array, std::int32_t n) {
    return Flat().GdipAddPathPolygonI(Native(), array, n);
  });
}

bool PathWrap::AddPath(const PathWrap& path, bool connect) {
  // connect is passed as 1 or 0.
  return Report(Flat().GdipAddPathPath(Native(), HandleOf<gp::GpPath>(path), connect ? 1 : 0));
}

bool PathWrap::Transform(const WrapBase& matrix) {
  return Report(Flat().GdipTransformPath(Native(), HandleOf<gp::GpMatrix>(matrix)));
}

bool PathWrap::Flatten(const WrapBase& matrix, std::optional<float> flatness) {
  return Report(Flat().GdipFlattenPath(Native(), HandleOf<gp::GpMatrix>(matrix),
                                       flatness.value_or(kDefaultFlatness)));
}

bool PathWrap::Widen(const WrapBase& pen, const WrapBase& matrix, std::optional<float> flatness) {
  return Report(Flat().GdipWidenPath(Native(), HandleOf<gp::GpPen>(pen),
                                     HandleOf<gp::GpMatrix>(matrix),
                                     flatness.value_or(kDefaultFlatness)));
}

bool PathWrap::Outline(const WrapBase& matrix, std::optional<float> flatness) {
  return Report(Flat().GdipWindingModeOutline(Native(), HandleOf<gp::GpMatrix>(matrix),
                                              flatness.value_or(kDefaultFlatness)));
}

bool PathWrap::Warp(std::vector<PointRecord>& destination, const RectRecord& source,
                    const WrapBase& matrix, std::optional<std::int32_t> warpMode,
                    std::optional<float> flatness) {
  // The destination points go through ForwardArray and are written back after the warp. The warp
  // mode defaults to perspective when absent.
  return ForwardArray(destination, [&](gp::GpPointF* array, std::int32_t n) {
    return Flat().GdipWarpPath(Native(), HandleOf<gp::GpMatrix>(matrix), array, n, source.x,
                               source.y, source.width, source.height,
                               static_cast<gp::WarpMode>(warpMode.value_or(gp::WarpModePerspective)),
                               flatness.value_or(kDefaultFlatness));
  });
}

std::int32_t PathWrap::GetPointCount() {
  std::int32_t count = 0;
  // Returns 0 if the library writes nothing.
  Report(Flat().GdipGetPointCount(Native(), &count));
  return count;
}

RectRecord PathWrap::GetBounds(const WrapBase& matrix, const WrapBase& pen) {
  gp::GpRectF bounds{};
  // A zero rectangle is returned if the library leaves bounds unwritten.
  Report(Flat().GdipGetPathWorldBounds(Native(), &bounds, HandleOf<gp::GpMatrix>(matrix),
                                       HandleOf<gp::GpPen>(pen)));
  return FromNative(bounds);
}

RectIRecord PathWrap::GetBoundsI(const WrapBase& matrix, const WrapBase& pen) {
  gp::GpRect bounds{};
  Report(Flat().GdipGetPathWorldBoundsI(Native(), &bounds, HandleOf<gp::GpMatrix>(matrix),
                                        HandleOf<gp::GpPen>(pen)));
  return FromNative(bounds);
}

bool PathWrap::IsVisible(float x, float y, const WrapBase& graphics) {
  // visible starts at 0, so the result is false unless the library sets it; the same holds for the
  // three tests below.
  gp::BOOL visible = 0;
  Report(Flat().GdipIsVisiblePathPoint(Native(), x, y, HandleOf<gp::GpGraphics>(graphics), &visible));
  return visible != 0;
}

bool PathWrap::IsVisibleI(std::int32_t x, std::int32_t y, const WrapBase& graphics) {
  gp::BOOL visible = 0;
  Report(Flat().GdipIsVisiblePathPointI(Native(), x, y, HandleOf<gp::GpGraphics>(graphics), &visible));
  return visible != 0;
}

bool PathWrap::IsOutlineVisible(float x, float y, const WrapBase& pen, const WrapBase& graphics) {
  gp::BOOL visible = 0;
  Report(Flat().GdipIsOutlineVisiblePathPoint(Native(), x, y, HandleOf<gp::GpPen>(pen),
                                              HandleOf<gp::GpGraphics>(graphics), &visible));
  return visible != 0;
}

bool PathWrap::IsOutlineVisibleI(std::int32_t x, std::int32_t y, const WrapBase& pen,
                                 const WrapBase& graphics) {
  gp::BOOL visible = 0;
  Report(Flat().GdipIsOutlineVisiblePathPointI(Native(), x, y, HandleOf<gp::GpPen>(pen),
                                               HandleOf<gp::GpGraphics>(graphics), &visible));
  return visible != 0;
}

}  // namespace vantrel::graphics
