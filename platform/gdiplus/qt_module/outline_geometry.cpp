// The companion module's geometry: QPainterPathStroker for stroking, QPainterPath::simplified
// for outlines. Only geometry comes from Qt; every pixel is still painted by our fill model.
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "platform/gdiplus/geometry/orientation.h"
#include "platform/gdiplus/geometry/outline_geometry.h"
#include "platform/gdiplus/qt_module/module_functions_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// Each non-empty polygon becomes its own subpath; closeAll closes open polygons too, which fills
// and the inset clip need, and a one-point polygon leaves a lone moveTo.
QPainterPath ToQt(std::span<const Polygon> polygons, bool closeAll) {
  QPainterPath path;
  for (const Polygon& polygon : polygons) {
    if (polygon.points.empty()) continue;
    path.moveTo(polygon.points[0].X, polygon.points[0].Y);
    for (std::size_t i = 1; i < polygon.points.size(); ++i) {
      path.lineTo(polygon.points[i].X, polygon.points[i].Y);
    }
    if (closeAll || polygon.closed) path.closeSubpath();
  }
  return path;
}

// Narrows Qt's qreal coordinates to the library's REAL.
GpPointF Point(qreal x, qreal y) { return {static_cast<REAL>(x), static_cast<REAL>(y)}; }

// The path's figures as polygons, its curves flattened by our own rule.
std::vector<Polygon> FromQt(const QPainterPath& path, double flatness) {
  // A curve element is followed by two data elements, the second control point and the end;
  // FlattenBezier appends the flattened points after the current last point. Elements that come
  // before any moveTo start a polygon of their own, and every polygon is marked closed.
  std::vector<Polygon> polygons;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo() || polygons.empty()) {
      polygons.push_back({{Point(e.x, e.y)}, true});
    } else if (e.isLineTo()) {
      polygons.back().points.push_back(Point(e.x, e.y));
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const GpPointF start = polygons.back().points.back();
      const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      FlattenBezier(start, Point(e.x, e.y), Point(c2.x, c2.y), Point(end.x, end.y), flatness,
                    polygons.back().points);
      i += 2;
    }
  }
  // A closing point that repeats the start adds nothing.
  for (Polygon& polygon : polygons) {
    auto& p = polygon.points;
    if (p.size() > 1 && p.front().X == p.back().X && p.front().Y == p.back().Y) p.pop_back();
  }
  // After the repeated closing point is dropped, anything under three points encloses no area and
  // is removed.
  std::erase_if(polygons, [](const Polygon& p) { return p.points.size() < 3; });
  return polygons;
}

// Lines only, crossings resolved, turned by nesting.
std::vector<Polygon> Resolved(const QPainterPath& lines) {
  // simplified() merges overlapping and crossing subpaths into outlines under the path's fill
  // rule; toSubpathPolygons repeats each start point at the end, which is removed here, and
  // OrientByNesting then sets each polygon's direction by how deeply it is nested.
  std::vector<Polygon> polygons;
  for (const QPolygonF& polygon : lines.simplified().toSubpathPolygons()) {
    Polygon out{{}, true};
    for (const QPointF& point : polygon) out.points.push_back(Point(point.x(), point.y()));
    auto& p = out.points;
    if (p.size() > 1 && p.front().X == p.back().X && p.front().Y == p.back().Y) p.pop_back();
    if (p.size() >= 3) polygons.push_back(std::move(out));
  }
  OrientByNesting(polygons);
  return polygons;
}

Qt::PenJoinStyle JoinOf(GpLineJoin join) {
  switch (join) {
    case LineJoinBevel: return Qt::BevelJoin;
    case LineJoinRound: return Qt::RoundJoin;
    // Beyond the limit a miter is bevelled; a clipped miter is cut at the limit.
    case LineJoinMiterClipped: return Qt::MiterJoin;
    // Every join not listed, LineJoinMiter among them, takes SvgMiterJoin.
    default: return Qt::SvgMiterJoin;
  }
}

// The shape a cap adds beyond the end `end` of a line arriving from `from`.
QPainterPath CapShape(GpLineCap cap, GpPointF from, GpPointF end, double half) {
  // The normal is the unit direction turned a quarter and scaled by `half`. From (0,0) to an end
  // at (10,0) with half 2, left is (10,2) and right is (10,-2); a square cap reaches (12,2) and
  // (12,-2), and a triangle cap tips at (12,0). A zero-length last segment gives no cap, and caps
  // not listed add nothing.
  QPainterPath shape;
  double dx = double{end.X} - from.X, dy = double{end.Y} - from.Y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return shape;
  dx /= length;
  dy /= length;
  const double nx = -dy * half, ny = dx * half;
  const QPointF left(end.X + nx, end.Y + ny), right(end.X - nx, end.Y - ny);
  switch (cap) {
    case LineCapSquare:
    case LineCapSquareAnchor:
      shape.moveTo(left);
      shape.lineTo(left + QPointF(dx * half, dy * half));
      shape.lineTo(right + QPointF(dx * half, dy * half));
      shape.lineTo(right);
      shape.closeSubpath();
      break;
    case LineCapRound:
    case LineCapRoundAnchor:
      // The full circle overlaps the line by half its size, which the later union absorbs.
      shape.addEllipse(QPointF(end.X, end.Y), half, half);
      break;
    case LineCapTriangle:
    case LineCapDiamondAnchor:
    case LineCapArrowAnchor:
      shape.moveTo(left);
      shape.lineTo(end.X + dx * half, end.Y + dy * half);
      shape.lineTo(right);
      shape.closeSubpath();
      break;
    default: break;
  }
  return shape;
}

// Stroking never cuts lines into more dashes than this.
constexpr double kMostDashes = 100000;

// How many dashes the pen would cut the lines into.
double DashCount(std::span<const Polygon> polygons, const Pen& pen) {
  // The period is the sum of the pattern scaled by the pen's width, and the length counts the
  // closing segment only of closed polygons. A pattern {3, 1} at width 2 gives a period of 8, so
  // 400 units of line make 50 dashes.
  double period = 0;
  for (const REAL length : pen.dashPattern) period += length;
  period *= std::fabs(double{pen.width});
  double total = 0;
  for (const Polygon& polygon : polygons) {
    const auto& p = polygon.points;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (i + 1 == p.size() && !polygon.closed) break;
      const GpPointF a = p[i], b = p[(i + 1) % p.size()];
      total += std::hypot(double{b.X} - a.X, double{b.Y} - a.Y);
    }
  }
  // The negated test also catches a NaN period; lines with length but no period count as
  // infinitely many dashes, so they are refused.
  if (!(period > 0)) return total > 0 ? INFINITY : 0;
  return total / period;
}

class QtOutlineGeometry final : public OutlineGeometry {
 public:
  std::optional<std::vector<Polygon>> Stroke(std::span<const Polygon> polygons, const Pen& pen,
                                             double flatness) override {
    // Width is taken as a magnitude, so a negative pen width strokes like a positive one.
    const double width = std::fabs(double{pen.width});
    const bool inset = pen.alignment == PenAlignmentInset;
    QPainterPathStroker stroker;
    // An inset pen paints the inner half of a line twice as wide.
    stroker.setWidth(inset ? 2 * width : width);
    stroker.setJoinStyle(JoinOf(pen.join));
    // Miter limits below 1 are raised to 1.
    stroker.setMiterLimit(std::max(1.0, double{pen.miterLimit}));
    stroker.setCurveThreshold(flatness);
    const bool dashed = !pen.dashPattern.empty();
    // Too many dashes gives nullopt, which Hand turns into GenericError.
    if (dashed && DashCount(polygons, pen) > kMostDashes) return std::nullopt;
    // Dashed lines take only the dash cap, round or flat; undashed lines get a flat stroke here
    // and their start and end caps from CapShape below.
    stroker.setCapStyle(dashed && pen.dashCap == DashCapRound ? Qt::RoundCap : Qt::FlatCap);
    if (dashed) {
      QList<qreal> pattern;
      for (const REAL length : pen.dashPattern) pattern.push_back(length);
      stroker.setDashPattern(pattern);
      stroker.setDashOffset(pen.dashOffset);
    }
    QPainterPath stroked;
    for (const Polygon& polygon : polygons) {
      // Polygons under two points make no stroke.
      if (polygon.points.size() < 2) continue;
      const Polygon one[1] = {polygon};
      // Each polygon is stroked on its own, and closed only when it is closed itself.
      QPainterPath line = stroker.createStroke(ToQt(one, false));
      // The doubled stroke intersected with the filled interior leaves just its inner half, at the
      // pen's full width.
      if (inset && polygon.closed) line = line.intersected(ToQt(one, true));
      if (!polygon.closed && !dashed) {
        const auto& p = polygon.points;
        // The start cap points from the second point back to the first, and the end cap from the
        // next-to-last point to the last.
        line = line.united(CapShape(pen.startCap, p[1], p[0], width / 2));
        line = line.united(CapShape(pen.endCap, p[p.size() - 2], p.back(), width / 2));
      }
      // Union with the strokes so far merges overlaps between polygons into one outline.
      stroked = stroked.united(line);
    }
    // Curves first become our lines, then crossings are resolved on lines alone, under the
    // stroke's own fill rule (a lone stroke overlaps itself and fills by winding).
    QPainterPath lines;
    lines.setFillRule(stroked.fillRule());
    for (const Polygon& polygon : FromQt(stroked, flatness)) {
      const Polygon one[1] = {polygon};
      lines.addPath(ToQt(one, true));
    }
    return Resolved(lines);
  }

  std::optional<std::vector<Polygon>> Simplify(std::span<const Polygon> polygons,
                                               GpFillMode mode) override {
    // Every polygon is closed for filling, and any mode other than FillModeWinding fills odd-even.
    QPainterPath path = ToQt(polygons, true);
    path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Resolved(path);
  }
};

// Each input polygon's `xy` holds `count` points as x, y pairs, 2 times `count` floats.
std::vector<Polygon> PolygonsOf(const VantrelQtPolygon* polygons, std::size_t count) {
  std::vector<Polygon> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    out[i].closed = polygons[i].closed != 0;
    out[i].points.reserve(polygons[i].count);
    for (std::size_t p = 0; p < polygons[i].count; ++p)
      out[i].points.push_back({polygons[i].xy[2 * p], polygons[i].xy[2 * p + 1]});
  }
  return out;
}

// Integer fields are cast straight to their enum types, and the dash pattern is copied out of the
// caller's array.
Pen PenOf(const VantrelQtPen& in) {
  Pen pen;
  pen.width = in.width;
  pen.startCap = static_cast<GpLineCap>(in.startCap);
  pen.endCap = static_cast<GpLineCap>(in.endCap);
  pen.dashCap = static_cast<GpDashCap>(in.dashCap);
  pen.join = static_cast<GpLineJoin>(in.join);
  pen.miterLimit = in.miterLimit;
  pen.alignment = static_cast<GpPenAlignment>(in.alignment);
  pen.dashPattern.assign(in.dashPattern, in.dashPattern + in.dashCount);
  pen.dashOffset = in.dashOffset;
  return pen;
}

// Each polygon goes to `take` as interleaved x, y floats along with its point count, reusing a
// single buffer; nullopt gives GenericError, and a `take` that answers 0 stops the hand-over with
// OutOfMemory.
std::int32_t Hand(const std::optional<std::vector<Polygon>>& result, VantrelQtTakePolygon take,
                  void* context) {
  if (!result) return GenericError;
  std::vector<float> xy;
  for (const Polygon& polygon : *result) {
    xy.clear();
    for (const GpPointF& point : polygon.points) {
      xy.push_back(point.X);
      xy.push_back(point.Y);
    }
    if (take(context, xy.data(), polygon.points.size()) == 0) return OutOfMemory;
  }
  return Ok;
}

}  // namespace

namespace qt_module {

std::int32_t StrokePolygons(const VantrelQtPolygon* polygons, std::size_t count,
                            const VantrelQtPen* pen, double flatness, VantrelQtTakePolygon take,
                            void* context) {
  // A fresh QtOutlineGeometry is built for each call, so nothing is kept between calls.
  return Guarded([&]() -> std::int32_t {
    const std::vector<Polygon> in = PolygonsOf(polygons, count);
    return Hand(QtOutlineGeometry().Stroke(in, PenOf(*pen), flatness), take, context);
  });
}

std::int32_t SimplifyPolygons(const VantrelQtPolygon* polygons, std::size_t count,
                              std::int32_t fillMode, VantrelQtTakePolygon take, void* context) {
  return Guarded([&]() -> std::int32_t {
    const std::vector<Polygon> in = PolygonsOf(polygons, count);
    return Hand(QtOutlineGeometry().Simplify(in, static_cast<GpFillMode>(fillMode)), take,
                context);
  });
}

}  // namespace qt_module
}  // namespace vantrel::platform::gdiplus
