// The path model worked out by hand: figures, arcs at GDI+'s angles, cardinal curves,
// flattening within the flatness, bounds, hit tests, warps and reversal.
#include <cmath>
#include <algorithm>
#include <numbers>

#include "path_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

// The point where the ray from the centre at `degrees` meets the ellipse (not the parametric
// angle's point).
GpPointF RayPoint(double x, double y, double w, double h, double degrees) {
  // Along direction t, an ellipse with semi-axes a and b has radius 1 / sqrt(cos²/a² + sin²/b²).
  // For the arc test's 200 x 60 box at 90°, c = 0 and s = 1 give r = 30 and the point (x + 100, y
  // + 60).
  const double a = w / 2, b = h / 2, t = degrees * std::numbers::pi / 180;
  const double c = std::cos(t), s = std::sin(t);
  const double r = 1 / std::sqrt(c * c / (a * a) + s * s / (b * b));
  return {static_cast<REAL>(x + a + r * c), static_cast<REAL>(y + b + r * s)};
}

// Evaluates a cubic Bézier from p[0..3] in its Bernstein form; t = 0 gives p[0] and t = 1 gives
// p[3].
GpPointF BezierAt(const GpPointF* p, double t) {
  const double s = 1 - t;
  const auto mix = [&](double p0, double p1, double p2, double p3) {
    return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
  };
  return {static_cast<REAL>(mix(p[0].X, p[1].X, p[2].X, p[3].X)),
          static_cast<REAL>(mix(p[0].Y, p[1].Y, p[2].Y, p[3].Y))};
}

// Projects p onto each segment, clamps the parameter to [0, 1] and keeps the least distance. A
// zero-length segment uses its start, and a line of fewer than two points gives infinity.
double DistanceToPolyline(const std::vector<GpPointF>& line, GpPointF p) {
  double best = INFINITY;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const double dx = line[i + 1].X - line[i].X, dy = line[i + 1].Y - line[i].Y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.X - line[i].X) * dx + (p.Y - line[i].Y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.X - (line[i].X + t * dx), p.Y - (line[i].Y + t * dy)));
  }
  return best;
}

using PathGeometryTest = PathTest;

// Rectangles run from (x, y) to the right, then down, then left, closed on the fourth point. The
// second one, -1, -1, 2, 2, has its third point at (1, 1) and its last at (-1, 1).
TEST_F(PathGeometryTest, RectangleIsAClosedClockwiseFigure) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathRectangle(path, 1, 2, 3, 4), Ok);
  ASSERT_EQ(GdipAddPathRectangleI(path, -1, -1, 2, 2), Ok);
  const auto points = PointsOf(path);
  ASSERT_EQ(points.size(), 8u);
  ExpectNear(points[0], 1, 2);
  ExpectNear(points[1], 4, 2);
  ExpectNear(points[2], 4, 6);
  ExpectNear(points[3], 1, 6);
  ExpectNear(points[6], 1, 1);
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 1, 1, 0x81, 0, 1, 1, 0x81}));
  GpPointF last;
  EXPECT_EQ(GdipGetPathLastPoint(path, &last), Ok);
  ExpectNear(last, -1, 1);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, ArcsEndAtThePointsOfGdiplusAngles) {
  struct Case {
    int line;
    float start, sweep;
    std::size_t points;
  };
  const float x = 10, y = 20, w = 200, h = 60;
  // Each quarter turn or less is one Bézier. Sweeps up to 90 give 4 points and 120 gives 7, while
  // 300 and 720 (taken as 360) give four pieces and 13 points.
  for (const Case& c : {Case{__LINE__, 0, 90, 4}, Case{__LINE__, 30, 45, 4},
                        Case{__LINE__, 45, 90, 4}, Case{__LINE__, 200, -120, 7},
                        Case{__LINE__, -30, 300, 13}, Case{__LINE__, 10, 720, 13},
                        Case{__LINE__, 135, 1, 4}}) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line);
    GpPath* path = NewPath();
    ASSERT_EQ(GdipAddPathArc(path, x, y, w, h, c.start, c.sweep), Ok);
    const auto points = PointsOf(path);
    ASSERT_EQ(points.size(), c.points);
    const auto start = RayPoint(x, y, w, h, c.start);
    // The end uses the sweep clamped to ±360, matching how the 720-degree case is drawn.
    const auto end = RayPoint(x, y, w, h, c.start + std::clamp(c.sweep, -360.f, 360.f));
    ExpectNear(points.front(), start.X, start.Y, 2e-3);
    ExpectNear(points.back(), end.X, end.Y, 2e-3);
    const auto types = TypesOf(path);
    EXPECT_EQ(types[0], 0);
    for (std::size_t i = 1; i < types.size(); ++i) EXPECT_EQ(types[i], 3);
    // Each piece stays on the ellipse (a quarter-turn Bézier is within 3e-4 of its radius).
    for (std::size_t i = 0; i + 3 < points.size(); i += 3) {
      // Stepping by 3 takes each Bézier's four points in turn. Each sample is divided by the
      // semi-axes, so a point on the ellipse has radius 1.
      for (double t : {0.25, 0.5, 0.75}) {
        const GpPointF p = BezierAt(&points[i], t);
        const double u = (p.X - (x + w / 2)) / (w / 2), v = (p.Y - (y + h / 2)) / (h / 2);
        EXPECT_NEAR(std::hypot(u, v), 1.0, 5e-4);
      }
    }
    GdipDeletePath(path);
  }
}

TEST_F(PathGeometryTest, LinesAndArcsContinueTheOpenFigure) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathLine(path, 0, 0, 10, 0), Ok);
  // Starts where the line ended: not repeated.
  ASSERT_EQ(GdipAddPathLine(path, 10, 0, 10, 10), Ok);
  // Starts elsewhere: joined by a line.
  ASSERT_EQ(GdipAddPathArc(path, 0, 0, 20, 20, 90, 90), Ok);
  // The types read as the first line's two points, the second line's end, a joining line to the
  // arc's start (10, 20) at 90° of the circle around (10, 10), then the arc's three Bézier points.
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 1, 1, 1, 3, 3, 3}));
  ASSERT_EQ(GdipClosePathFigure(path), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 50, 50, 60, 60), Ok);
  const auto types = TypesOf(path);
  // Closing marks the last point 0x83, and the next line opens a new figure with type 0.
  EXPECT_EQ(types[6], 0x83);
  EXPECT_EQ(types[7], 0);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, EllipsesAndPiesAreClosedBezierFigures) {
  GpPath* path = NewPath();
  // The ellipse is four Béziers, 13 points, starting and ending at 0°, on its right side at (40,
  // 10).
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 40, 20), Ok);
  auto points = PointsOf(path);
  ASSERT_EQ(points.size(), 13u);
  ExpectNear(points[0], 40, 10);
  ExpectNear(points[3], 20, 20);  // clockwise on a y-down surface: 90° is at the bottom
  ExpectNear(points[12], 40, 10);
  auto types = TypesOf(path);
  EXPECT_EQ(types.front(), 0);
  EXPECT_EQ(types.back(), 0x83);
  ASSERT_EQ(GdipResetPath(path), Ok);

  // A pie is its centre (20, 10), a line to the arc's start, then the arc, closed back to the
  // centre.
  ASSERT_EQ(GdipAddPathPie(path, 0, 0, 40, 20, 0, 90), Ok);
  points = PointsOf(path);
  ASSERT_EQ(points.size(), 5u);
  ExpectNear(points[0], 20, 10);
  ExpectNear(points[1], 40, 10);
  ExpectNear(points[4], 20, 20);
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 1, 3, 3, 0x83}));
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, CardinalCurvesHaveTheirControlPoints) {
  const GpPointF p[4] = {{0, 0}, {10, 20}, {30, 20}, {40, 0}};
  // k is the default tension 0.5 divided by 3. The control points after and before P_i are P_i ± k
  // (P_{i+1} - P_{i-1}).
  const double k = 0.5 / 3;
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathCurve(path, p, 3), Ok);
  auto points = PointsOf(path);
  ASSERT_EQ(points.size(), 7u);
  ExpectNear(points[0], 0, 0);
  ExpectNear(points[1], 0 + k * (10 - 0), 0 + k * (20 - 0));      // end repeated: P-1 = P0
  ExpectNear(points[2], 10 - k * (30 - 0), 20 - k * (20 - 0));
  ExpectNear(points[3], 10, 20);
  ExpectNear(points[4], 10 + k * (30 - 0), 20 + k * (20 - 0));
  ExpectNear(points[5], 30 - k * (30 - 10), 20 - k * (20 - 20));  // P3 = P2 at the end
  ExpectNear(points[6], 30, 20);
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 3, 3, 3, 3, 3, 3}));

  // Tension 1.5, the middle segment only; the neighbours still shape it.
  ASSERT_EQ(GdipResetPath(path), Ok);
  // Offset 1 with one segment draws P1 to P2 at tension 1.5, so k = 0.5, using P0 and P3 on either
  // side.
  ASSERT_EQ(GdipAddPathCurve3(path, p, 4, 1, 1, 1.5f), Ok);
  points = PointsOf(path);
  ASSERT_EQ(points.size(), 4u);
  ExpectNear(points[1], 10 + 0.5 * (30 - 0), 20 + 0.5 * (20 - 0));
  ExpectNear(points[2], 30 - 0.5 * (40 - 10), 20 - 0.5 * (0 - 20));
  // Offset 2 with two segments would need points past P3, so it is refused.
  EXPECT_EQ(GdipAddPathCurve3(path, p, 4, 2, 2, 0.5f), InvalidParameter);

  // Closed: wraps around, one segment more, closed.
  ASSERT_EQ(GdipResetPath(path), Ok);
  // Three points closed give three segments, 1 + 9 = 10 points. The wrap makes P2 the point before
  // P0, hence (10 - 30, 20 - 20) in the first control point.
  ASSERT_EQ(GdipAddPathClosedCurve(path, p, 3), Ok);
  points = PointsOf(path);
  ASSERT_EQ(points.size(), 10u);
  ExpectNear(points[1], 0 + k * (10 - 30), 0 + k * (20 - 20));
  ExpectNear(points[8], 0 - k * (10 - 30), 0 - k * (20 - 20));
  ExpectNear(points[9], 0, 0);
  EXPECT_EQ(TypesOf(path).back(), 0x83);

  // Tension 0: straight lines as Béziers.
  ASSERT_EQ(GdipResetPath(path), Ok);
  // With tension 0, k is 0, so the control points sit on the ends.
  ASSERT_EQ(GdipAddPathCurve2(path, p, 2, 0), Ok);
  points = PointsOf(path);
  ExpectNear(points[1], 0, 0);
  ExpectNear(points[2], 10, 20);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, FlattenedLinesStayWithinTheFlatness) {
  // The Bézier's control points all have X below 250 and the ellipse spans 300..420, so X < 250
  // splits the flattened points between the two figures.
  const GpPointF bezier[4] = {{0, 0}, {100, -80}, {-40, 160}, {200, 50}};
  for (const REAL flatness : {2.0f, 0.25f, 0.05f}) {
    SCOPED_TRACE(flatness);
    GpPath* path = NewPath();
    ASSERT_EQ(GdipAddPathBeziers(path, bezier, 4), Ok);
    ASSERT_EQ(GdipAddPathEllipse(path, 300, 0, 120, 40), Ok);
    GpPath* original = nullptr;
    ASSERT_EQ(GdipClonePath(path, &original), Ok);
    ASSERT_EQ(GdipFlattenPath(path, nullptr, flatness), Ok);
    const auto points = PointsOf(path);
    const auto types = TypesOf(path);
    std::vector<GpPointF> first, second;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // No flattened type may be a Bézier, and the ellipse's closing point becomes a closed line
      // point, 0x81.
      EXPECT_NE(types[i] & 7, 3);
      (points[i].X < 250 ? first : second).push_back(points[i]);
    }
    EXPECT_EQ(types.back(), 0x81);
    EXPECT_LT(first.size(), 200u);
    // Every point of the curves lies within the flatness of the lines.
    const auto curve = PointsOf(original);
    ASSERT_EQ(curve.size(), 17u);
    // Pieces start at 0 for the Bézier and at 4, 7, 10 and 13 for the ellipse's quarters, each
    // sampled at 201 points.
    for (const std::size_t piece : {0, 4, 7, 10, 13}) {
      const auto& line = piece == 0 ? first : second;
      for (int s = 0; s <= 200; ++s) {
        EXPECT_LE(DistanceToPolyline(line, BezierAt(&curve[piece], s / 200.0)), flatness + 1e-3);
      }
    }
    GdipDeletePath(path);
    GdipDeletePath(original);
  }
}

TEST_F(PathGeometryTest, TransformAndFlattenApplyTheMatrix) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathLine(path, 1, 2, 3, 4), Ok);
  // The matrix maps x' = 2x + 10 and y' = 3y + 20, so (1, 2) goes to (12, 26) and (3, 4) to (16,
  // 32). Flattening with the same matrix maps (12, 26) again, to (34, 98).
  GpMatrix* matrix = NewMatrix(2, 0, 0, 3, 10, 20);
  ASSERT_EQ(GdipTransformPath(path, matrix), Ok);
  auto points = PointsOf(path);
  ExpectNear(points[0], 12, 26);
  ExpectNear(points[1], 16, 32);
  ASSERT_EQ(GdipTransformPath(path, nullptr), Ok);  // none
  ASSERT_EQ(GdipFlattenPath(path, matrix, 0.25f), Ok);
  points = PointsOf(path);
  ExpectNear(points[0], 34, 98);
  // A flatness of 0 is refused.
  EXPECT_EQ(GdipFlattenPath(path, nullptr, 0), InvalidParameter);
  GdipDeleteMatrix(matrix);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, BoundsHoldTheCurveNotItsControlPoints) {
  GpPath* path = NewPath();
  // The box of the ellipse at 10, 20, 100, 50 is expected to match its bounds exactly.
  ASSERT_EQ(GdipAddPathEllipse(path, 10, 20, 100, 50), Ok);
  GpRectF bounds;
  ASSERT_EQ(GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr), Ok);
  EXPECT_NEAR(bounds.X, 10, 1e-3);
  EXPECT_NEAR(bounds.Y, 20, 1e-3);
  EXPECT_NEAR(bounds.Width, 100, 1e-3);
  EXPECT_NEAR(bounds.Height, 50, 1e-3);

  GpMatrix* shift = NewMatrix(1, 0, 0, 1, 5, -5);
  GpPen* pen = NewPen(4);
  ASSERT_EQ(GdipSetPenLineJoin(pen, LineJoinRound), Ok);
  // The shift moves the box by (5, -5) and the 4-wide pen adds 2 on each side: X = 10 + 5 - 2 =
  // 13, Y = 20 - 5 - 2 = 13, and Width = 100 + 4 = 104.
  ASSERT_EQ(GdipGetPathWorldBounds(path, &bounds, shift, pen), Ok);
  EXPECT_NEAR(bounds.X, 13, 1e-3);
  EXPECT_NEAR(bounds.Y, 13, 1e-3);
  EXPECT_NEAR(bounds.Width, 104, 1e-3);
  GpRect whole;
  ASSERT_EQ(GdipAddPathLine(path, 0.5f, 0.5f, 2.25f, 3), Ok);
  // The added line reaches to (0.5, 0.5), so the integer box starts at 0. With the ellipse's far
  // edge at (110, 70), it spans 110 by 70.
  ASSERT_EQ(GdipGetPathWorldBoundsI(path, &whole, nullptr, nullptr), Ok);
  EXPECT_EQ(whole.X, 0);
  EXPECT_EQ(whole.Y, 0);
  EXPECT_EQ(whole.Width, 110);
  EXPECT_EQ(whole.Height, 70);

  GpPath* empty = NewPath();
  // An empty path gives a zero box even with a pen.
  ASSERT_EQ(GdipGetPathWorldBounds(empty, &bounds, nullptr, pen), Ok);
  EXPECT_EQ(bounds.Width, 0);
  GdipDeletePath(empty);
  GdipDeletePen(pen);
  GdipDeleteMatrix(shift);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, VisibilityFollowsTheFillRuleWithLeftAndTopEdgesInside) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 10, 10), Ok);
  // The rectangles overlap on 5..10 and both wind clockwise. There winding counts 2 and fills
  // while alternate does not, as the (7, 5) case shows. Left and top edges count as inside, right
  // and bottom edges as outside.
  ASSERT_EQ(GdipAddPathRectangle(path, 5, 0, 10, 10), Ok);
  struct Case {
    int line;
    REAL x, y;
    bool alternate, winding;
  };
  for (const Case& c : {Case{__LINE__, 0, 0, true, true}, Case{__LINE__, 2, 9.99f, true, true},
                        Case{__LINE__, 2, 10, false, false}, Case{__LINE__, 15, 5, false, false},
                        Case{__LINE__, 14.99f, 5, true, true}, Case{__LINE__, 7, 5, false, true},
                        Case{__LINE__, -0.01f, 5, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line);
    ASSERT_EQ(GdipSetPathFillMode(path, FillModeAlternate), Ok);
    EXPECT_EQ(Visible(path, c.x, c.y), c.alternate);
    ASSERT_EQ(GdipSetPathFillMode(path, FillModeWinding), Ok);
    EXPECT_EQ(Visible(path, c.x, c.y), c.winding);
  }
  BOOL visible = 0;
  EXPECT_EQ(GdipIsVisiblePathPointI(path, 7, 5, nullptr, &visible), Ok);
  EXPECT_EQ(visible, 1);

  // An open figure fills as if closed.
  GpPath* open = NewPath();
  // The open triangle is filled as if closed along x + y = 10, so (2, 2) is in and (6, 6) is out.
  const GpPointF triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
  ASSERT_EQ(GdipAddPathLine2(open, triangle, 3), Ok);
  EXPECT_TRUE(Visible(open, 2, 2));
  EXPECT_FALSE(Visible(open, 6, 6));
  // An ellipse: inside near its rim, outside just beyond.
  ASSERT_EQ(GdipAddPathEllipse(open, 100, 100, 40, 20), Ok);
  // The ellipse's right rim on its centre row is at x = 140.
  EXPECT_TRUE(Visible(open, 139.5f, 110));
  EXPECT_FALSE(Visible(open, 140.5f, 110));
  GdipDeletePath(open);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, OutlineVisibilityIsWithinTheAreaThePenPaints) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 10, 10), Ok);
  // A pen 4 wide reaches 2 on either side of each edge. 11.9 is within it, while 12.1 and the
  // centre (5, 5) are not, and (2, 1.5) is 1.5 below the top edge.
  GpPen* pen = NewPen(4);
  struct Case {
    int line;
    REAL x, y;
    bool visible;
  };
  // (-1.9, -1.9) is about 2.69 from the corner, beyond a round reach of 2, so it counts only
  // through the corner the pen's join paints.
  for (const Case& c : {Case{__LINE__, 10, 5, true}, Case{__LINE__, 11.9f, 5, true},
                        Case{__LINE__, 12.1f, 5, false}, Case{__LINE__, 5, 5, false},
                        Case{__LINE__, 2, 1.5f, true}, Case{__LINE__, 0, -2.1f, false},
                        Case{__LINE__, -1.9f, -1.9f, true}}) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line);
    BOOL visible = -1;
    ASSERT_EQ(GdipIsOutlineVisiblePathPoint(path, c.x, c.y, pen, nullptr, &visible), Ok);
    EXPECT_EQ(visible != 0, c.visible);
  }
  BOOL visible = 0;
  // A null pen is refused.
  EXPECT_EQ(GdipIsOutlineVisiblePathPoint(path, 0, 0, nullptr, nullptr, &visible),
            InvalidParameter);

  // Caps and dashes count: beyond a flat end nothing, beyond a round one its disc; gaps are
  // not the pen's.
  GpPath* line = NewPath();
  ASSERT_EQ(GdipAddPathLine(line, 0, 0, 100, 0), Ok);
  const auto visibleAt = [&](REAL x, REAL y) {
    BOOL flag = -1;
    EXPECT_EQ(GdipIsOutlineVisiblePathPoint(line, x, y, pen, nullptr, &flag), Ok);
    return flag != 0;
  };
  // With flat ends, (99, 1.9) lies within the half-width, but (101, 0) past the end does not.
  EXPECT_TRUE(visibleAt(99, 1.9f));
  EXPECT_FALSE(visibleAt(101, 0));
  // A round end adds a disc of radius 2 at (100, 0): (101, 0) is in, while (101.8, 1.8) is about
  // 2.55 away and out.
  ASSERT_EQ(GdipSetPenEndCap(pen, LineCapRound), Ok);
  EXPECT_TRUE(visibleAt(101, 0));
  EXPECT_FALSE(visibleAt(101.8f, 1.8f));
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleDash), Ok);  // 12 on, 4 off
  // (6, 0) falls in the first dash and (14, 0) in the gap at 12..16.
  EXPECT_TRUE(visibleAt(6, 0));
  EXPECT_FALSE(visibleAt(14, 0));
  GdipDeletePath(line);
  GdipDeletePen(pen);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, WarpsTakeTheCornersInGdiplusOrder) {
  for (const WarpMode mode : {WarpModePerspective, WarpModeBilinear}) {
    SCOPED_TRACE(mode);
    GpPath* path = NewPath();
    ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 10, 10), Ok);
    // Top-left, top-right, bottom-left, bottom-right of the source.
    const GpPointF corners[4] = {{100, 100}, {200, 110}, {90, 300}, {220, 280}};
    ASSERT_EQ(GdipWarpPath(path, nullptr, corners, 4, 0, 0, 10, 10, mode, 0.25f), Ok);
    const auto points = PointsOf(path);
    ASSERT_GE(points.size(), 4u);
    ExpectNear(points.front(), 100, 100, 1e-3);
    bool sawTopRight = false, sawBottomRight = false, sawBottomLeft = false;
    for (const GpPointF& p : points) {
      sawTopRight = sawTopRight || (std::fabs(p.X - 200) < 1e-3 && std::fabs(p.Y - 110) < 1e-3);
      sawBottomRight = sawBottomRight || (std::fabs(p.X - 220) < 1e-3 && std::fabs(p.Y - 280) < 1e-3);
      sawBottomLeft = sawBottomLeft || (std::fabs(p.X - 90) < 1e-3 && std::fabs(p.Y - 300) < 1e-3);
    }
    EXPECT_TRUE(sawTopRight && sawBottomRight && sawBottomLeft);
    EXPECT_EQ(TypesOf(path).back(), 0x81);
    GdipDeletePath(path);
  }
  // The perspective map keeps the centre where the diagonals cross; three points make a
  // parallelogram.
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathLine(path, 5, 5, 10, 10), Ok);
  // Three points fix a parallelogram whose fourth corner is (20, 0) + (10, 10) - (0, 0) = (30,
  // 10). The source centre (5, 5) lands at the corners' average (15, 5), and (10, 10) lands at
  // (30, 10).
  const GpPointF three[3] = {{0, 0}, {20, 0}, {10, 10}};
  ASSERT_EQ(GdipWarpPath(path, nullptr, three, 3, 0, 0, 10, 10, WarpModePerspective, 0.25f), Ok);
  const auto points = PointsOf(path);
  ExpectNear(points[0], 15, 5, 1e-3);
  ExpectNear(points[1], 30, 10, 1e-3);
  // Two points and a zero-width source are each refused.
  EXPECT_EQ(GdipWarpPath(path, nullptr, three, 2, 0, 0, 10, 10, WarpModePerspective, 0.25f),
            InvalidParameter);
  EXPECT_EQ(GdipWarpPath(path, nullptr, three, 3, 0, 0, 0, 10, WarpModePerspective, 0.25f),
            InvalidParameter);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, ReverseKeepsSegmentsClosingAndMarkers) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathLine(path, 0, 0, 10, 0), Ok);
  ASSERT_EQ(GdipAddPathBezier(path, 10, 0, 20, 0, 20, 10, 10, 10), Ok);
  ASSERT_EQ(GdipSetPathMarker(path), Ok);
  ASSERT_EQ(GdipClosePathFigure(path), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 50, 50, 60, 60), Ok);
  // The Bézier's last point carries both close and marker (0xA3), followed by the second figure's
  // open line.
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 1, 3, 3, 0xA3, 0, 1}));
  // Reversal flips the figure order and each figure's points. The line (60, 60) to (50, 50) comes
  // first; the closed figure then starts at (10, 10) with the marker on its start (0x20), runs the
  // Béziers backward and closes at (0, 0) with 0x81.
  ASSERT_EQ(GdipReversePath(path), Ok);
  const auto points = PointsOf(path);
  ExpectNear(points[0], 60, 60);
  ExpectNear(points[2], 10, 10);
  ExpectNear(points[6], 0, 0);
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 1, 0x20, 3, 3, 3, 0x81}));
  // A second reversal restores the original types.
  ASSERT_EQ(GdipReversePath(path), Ok);
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 1, 3, 3, 0xA3, 0, 1}));
  ASSERT_EQ(GdipClearPathMarkers(path), Ok);
  // Clearing markers leaves only the close flag, 0x83.
  EXPECT_EQ(TypesOf(path)[4], 0x83);
  GdipDeletePath(path);
}

TEST_F(PathGeometryTest, AddingAPathConnectsItsFirstFigureOnlyWhenAsked) {
  GpPath* path = NewPath();
  GpPath* other = NewPath();
  ASSERT_EQ(GdipAddPathLine(path, 0, 0, 1, 1), Ok);
  ASSERT_EQ(GdipAddPathLine(other, 5, 5, 6, 6), Ok);
  ASSERT_EQ(GdipAddPathRectangle(other, 0, 0, 1, 1), Ok);
  GpPath* copy = nullptr;
  ASSERT_EQ(GdipClonePath(path, &copy), Ok);
  // With connect set, other's first figure, an open line, joins path's open figure as line points
  // (1, 1). Without it, that figure starts its own (0). The rectangle keeps its own start either
  // way.
  ASSERT_EQ(GdipAddPathPath(path, other, 1), Ok);
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{0, 1, 1, 1, 0, 1, 1, 0x81}));
  ASSERT_EQ(GdipAddPathPath(copy, other, 0), Ok);
  EXPECT_EQ(TypesOf(copy), (std::vector<BYTE>{0, 1, 0, 1, 0, 1, 1, 0x81}));
  // A path may add itself.
  ASSERT_EQ(GdipAddPathPath(other, other, 0), Ok);
  // Adding itself copies its 6 points once, giving 12.
  EXPECT_EQ(PointsOf(other).size(), 12u);
  GdipDeletePath(copy);
  GdipDeletePath(other);
  GdipDeletePath(path);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
