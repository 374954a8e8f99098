// Widening by a pen and winding outlines: the areas they enclose, worked out by hand, and the
// same fill under both fill modes.
#include <cmath>
#include <numbers>

#include "path_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

class WidenTest : public PathTest {
 protected:
  // The area the figures enclose, each counted with its turn (clockwise positive).
  static double EnclosedArea(GpPath* path) {
    const auto points = PointsOf(path);
    const auto types = TypesOf(path);
    // Sums the shoelace terms a.X*b.Y - b.X*a.Y over each edge, closing each figure back to its
    // start point, to get twice the signed area. The square (0,0),(10,0),(10,10),(0,10) gives
    // 0+100+100+0 = 200, so the area is 100.
    double twice = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The low three bits are 0 for a figure's start and 1 for a line, so a leftover Bezier point
      // fails here because the formula holds only for straight edges.
      EXPECT_EQ(types[i] & 7, i == start ? 0 : 1);  // lines only
      // A figure ends at the last point, or where the next point starts a new figure.
      const bool last = i + 1 == points.size() || (types[i + 1] & 7) == 0;
      const GpPointF a = points[i], b = last ? points[start] : points[i + 1];
      twice += double{a.X} * b.Y - double{b.X} * a.Y;
      if (last) {
        // Bit 0x80 marks a closed figure, and each figure's last point must carry it.
        EXPECT_TRUE(types[i] & 0x80);
        start = i + 1;
      }
    }
    return twice / 2;
  }

  // Visible at the point under both fill modes alike.
  static bool VisibleEitherWay(GpPath* path, REAL x, REAL y) {
    // Both modes must agree at the point, and the call leaves the path in winding mode.
    EXPECT_EQ(GdipSetPathFillMode(path, FillModeAlternate), Ok);
    const bool alternate = Visible(path, x, y);
    EXPECT_EQ(GdipSetPathFillMode(path, FillModeWinding), Ok);
    EXPECT_EQ(Visible(path, x, y), alternate) << x << ", " << y;
    return alternate;
  }
};

TEST_F(WidenTest, ALineBecomesTheAreaItsPenPaints) {
  struct Case {
    int line;
    GpLineCap start, end;
    double area, tolerance;
  };
  // Each round cap is a half disc whose radius is half the pen width of 10: pi*5*5/2. The wider
  // tolerance on that case allows for the flattened arc.
  const double round = std::numbers::pi * 25 / 2;
  // Flat caps give 100*10 = 1000. Each square cap adds 5*10, so both give 1100. A triangle cap
  // adds a triangle with base 10 and height 5, which is 25.
  for (const Case& c : {Case{__LINE__, LineCapFlat, LineCapFlat, 1000, 1e-2},
                        Case{__LINE__, LineCapSquare, LineCapSquare, 1100, 1e-2},
                        Case{__LINE__, LineCapSquare, LineCapFlat, 1050, 1e-2},
                        Case{__LINE__, LineCapRound, LineCapRound, 1000 + 2 * round, 2},
                        Case{__LINE__, LineCapTriangle, LineCapFlat, 1025, 1e-2}}) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line);
    GpPath* path = NewPath();
    ASSERT_EQ(GdipAddPathLine(path, 0, 0, 100, 0), Ok);
    GpPen* pen = NewPen(10);
    ASSERT_EQ(GdipSetPenLineCap197819(pen, c.start, c.end, DashCapFlat), Ok);
    ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
    EXPECT_NEAR(EnclosedArea(path), c.area, c.tolerance);
    // The pen reaches 5 either side of the line, so y 4.9 lies just inside it and 5.1 just
    // outside.
    EXPECT_TRUE(VisibleEitherWay(path, 50, 4.9f));
    EXPECT_FALSE(VisibleEitherWay(path, 50, 5.1f));
    GdipDeletePen(pen);
    GdipDeletePath(path);
  }
}

TEST_F(WidenTest, DashesAlignmentAndJoins) {
  GpPen* pen = NewPen(10);
  GpPath* path = NewPath();
  // Dashes of 3 widths, gaps of 1: 0-30, 40-70, 80-100.
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleDash), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 0, 0, 100, 0), Ok);
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  // The dashes are 30+30+20 = 80 long and 10 wide, which is 800.
  EXPECT_NEAR(EnclosedArea(path), 800, 1e-2);
  // x 35 falls in the gap between the first two dashes.
  EXPECT_FALSE(VisibleEitherWay(path, 35, 0));
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleSolid), Ok);

  // A closed square: a ring centred on the edges, or all inside them.
  ASSERT_EQ(GdipResetPath(path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 100, 100), Ok);
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  // A centred pen reaches 5 either side of each edge, so the ring lies between squares of side 110
  // and 90.
  EXPECT_NEAR(EnclosedArea(path), 110 * 110 - 90 * 90, 1e-2);
  EXPECT_FALSE(VisibleEitherWay(path, 50, 50));
  EXPECT_TRUE(VisibleEitherWay(path, -4, 50));

  ASSERT_EQ(GdipResetPath(path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 100, 100), Ok);
  ASSERT_EQ(GdipSetPenMode(pen, PenAlignmentInset), Ok);
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  // An inset pen lies wholly inside, so the ring lies between the square of side 100 and the
  // square of side 80.
  EXPECT_NEAR(EnclosedArea(path), 100 * 100 - 80 * 80, 1e-2);
  EXPECT_FALSE(VisibleEitherWay(path, -4, 50));
  ASSERT_EQ(GdipSetPenMode(pen, PenAlignmentCenter), Ok);

  // A bevel cuts the corner's square: 5 * 5 / 2 less at each.
  ASSERT_EQ(GdipResetPath(path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 100, 100), Ok);
  ASSERT_EQ(GdipSetPenLineJoin(pen, LineJoinBevel), Ok);
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  EXPECT_NEAR(EnclosedArea(path), 110 * 110 - 90 * 90 - 4 * 12.5, 1e-2);
  GdipDeletePen(pen);
  GdipDeletePath(path);
}

TEST_F(WidenTest, CurvesAreWidenedWithinTheFlatness) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 100, 100), Ok);
  GpPen* pen = NewPen(10);
  // Moves the widened result right by 100, so the ring is centred at (150, 50).
  GpMatrix* shift = NewMatrix(1, 0, 0, 1, 100, 0);
  ASSERT_EQ(GdipWidenPath(path, pen, shift, 0.1f), Ok);
  // A ring between radii 45 and 55.
  EXPECT_NEAR(EnclosedArea(path), std::numbers::pi * (55 * 55 - 45 * 45), 20);
  // (150, 4) lies 46 from the centre, inside the ring, and (150, 50) is the centre, in the hole.
  EXPECT_TRUE(VisibleEitherWay(path, 150, 4));
  EXPECT_FALSE(VisibleEitherWay(path, 150, 50));
  GdipDeleteMatrix(shift);
  GdipDeletePen(pen);
  GdipDeletePath(path);
}

TEST_F(WidenTest, OutlineMergesWhatTheWindingRuleFills) {
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 10, 10), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 5, 0, 10, 10), Ok);
  // Counter-clockwise, inside the first: under winding it adds nothing.
  const GpPointF inner[4] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
  ASSERT_EQ(GdipAddPathPolygon(path, inner, 4), Ok);
  ASSERT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
  // The rectangles overlap on 5..10, so their union is 100+100-50 = 150. The inner square winds
  // the other way, so its winding number is 0 and it stays a hole of area 4 with the opposite
  // turn.
  EXPECT_NEAR(EnclosedArea(path), 150 - 4, 1e-3);
  // (7, 5) lies where the rectangles overlap, and the merged outline fills it under either mode.
  EXPECT_TRUE(VisibleEitherWay(path, 7, 5));
  EXPECT_FALSE(VisibleEitherWay(path, 2, 2));
  GdipDeletePath(path);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
