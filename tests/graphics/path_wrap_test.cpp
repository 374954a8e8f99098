// PathWrap and SolidBrushWrap over the real library: the edge cases of their table, and bad
// handles and arrays answered with statuses.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/flat_functions.h"
#include "graphics/path_wrap.h"
#include "graphics/solid_brush_wrap.h"
#include "held_handle.h"
#include "session_fixture.h"

namespace vantrel::graphics {
namespace {

namespace gp = platform::gdiplus;
constexpr std::int32_t kInvalidParameter = 2;

class PathWrapTest : public SessionTest {
 protected:
  // A matrix or pen of the library, held the way a caller's wrapper would hold it.
  static NativeHandle NewMatrix(float dx, float dy) {
    gp::GpMatrix* matrix = nullptr;
    EXPECT_EQ(Flat().GdipCreateMatrix2(1, 0, 0, 1, dx, dy, &matrix), gp::Ok);
    return AsHandle(matrix);
  }
  static NativeHandle NewPen(float width) {
    gp::GpPen* pen = nullptr;
    EXPECT_EQ(Flat().GdipCreatePen1(0xFF000000, width, gp::UnitWorld, &pen), gp::Ok);
    return AsHandle(pen);
  }
  HeldHandle none_;
};

TEST_F(PathWrapTest, GetDataOfAnEmptyPathAnswersFalseWithStatusOk) {
  PathWrap path;
  ASSERT_TRUE(path.Create());
  PathDataRecord data;
  EXPECT_FALSE(path.GetData(data));
  EXPECT_EQ(LastGdipStatus, 0);
  EXPECT_EQ(data.count, 0);

  ASSERT_TRUE(path.AddRectangle(1, 2, 3, 4));
  EXPECT_TRUE(path.GetData(data));
  EXPECT_EQ(data.count, 4);
  EXPECT_EQ(data.types, (std::vector<std::uint8_t>{0, 1, 1, 0x81}));
  EXPECT_EQ(data.points[2].x, 4);
  EXPECT_EQ(data.points[2].y, 6);
}

TEST_F(PathWrapTest, RoundRectsAreFourQuarterArcsAndAClose) {
  struct Case {
    int line;
    std::int32_t percent;
    float rw, rh;
    bool lines;  // whether straight sides join the arcs
  };
  for (const Case& c : {Case{__LINE__, 0, 2, 1, true}, Case{__LINE__, 150, 250, 130, false},
                        Case{__LINE__, 20, 50, 26, true}}) {
    SCOPED_TRACE(testing::Message() << "line " << c.line);
    PathWrap path;
    ASSERT_TRUE(path.Create());
    ASSERT_TRUE(path.AddRoundRect(10, 20, 250, 130, c.percent));
    std::vector<PointRecord> points;
    ASSERT_TRUE(path.GetPoints(points));
    std::vector<std::uint8_t> types;
    ASSERT_TRUE(path.GetTypes(types));
    // Four arcs of one Bézier each, joined by lines where they do not meet, the last point
    // closing the figure.
    const std::vector<std::uint8_t> joined{0, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 0x83};
    const std::vector<std::uint8_t> meeting{0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0x83};
    EXPECT_EQ(types, c.lines ? joined : meeting);
    ASSERT_EQ(points.size(), types.size());
    const std::size_t end = points.size() - 1;
    // The first arc starts at the top of its box (270°) and ends at its right (0°).
    EXPECT_NEAR(points[0].x, 260 - c.rw / 2, 1e-3);
    EXPECT_NEAR(points[0].y, 20, 1e-3);
    EXPECT_NEAR(points[3].x, 260, 1e-3);
    EXPECT_NEAR(points[3].y, 20 + c.rh / 2, 1e-3);
    // The last arc ends at the top of the top-left box.
    EXPECT_NEAR(points[end].x, 10 + c.rw / 2, 1e-3);
    EXPECT_NEAR(points[end].y, 20, 1e-3);
  }
}

TEST_F(PathWrapTest, GeometryOperationsWorkThroughTheWrapper) {
  PathWrap path;
  ASSERT_TRUE(path.Create());
  ASSERT_TRUE(path.AddEllipse(0, 0, 100, 50));
  HeldHandle shift(NewMatrix(10, 0));
  HeldHandle pen(NewPen(2));
  const RectRecord bounds = path.GetBounds(shift, none_);
  EXPECT_NEAR(bounds.x, 10, 1e-3);
  EXPECT_NEAR(bounds.width, 100, 1e-3);
  const RectIRecord boundsI = path.GetBoundsI(none_, pen);
  EXPECT_EQ(boundsI.x, -10);  // a miter may reach ten half-widths
  EXPECT_TRUE(path.IsVisible(50, 25, none_));
  EXPECT_TRUE(path.IsOutlineVisibleI(100, 25, pen, none_));
  EXPECT_FALSE(path.IsOutlineVisible(50, 25, pen, none_));
  ASSERT_TRUE(path.Flatten(none_));
  std::vector<std::uint8_t> types;
  ASSERT_TRUE(path.GetTypes(types));
  for (const std::uint8_t type : types) EXPECT_NE(type & 7, 3);
  ASSERT_TRUE(path.Transform(shift));
  EXPECT_NEAR(path.GetLastPoint().x, 110, 1e-3);
  std::vector<PointRecord> corners{{0, 0}, {200, 0}, {0, 100}, {200, 100}};
  ASSERT_TRUE(path.Warp(corners, {10, 0, 100, 50}, none_));
  EXPECT_NEAR(path.GetLastPoint().x, 200, 1e-3);
  ASSERT_TRUE(path.Widen(pen, none_));
  EXPECT_GT(path.GetPointCount(), 0);
  ASSERT_TRUE(path.Outline(none_));
  Flat().GdipDeletePen(AsNative<gp::GpPen>(pen.GetHandle()));
  Flat().GdipDeleteMatrix(AsNative<gp::GpMatrix>(shift.GetHandle()));
}

TEST_F(PathWrapTest, BadHandlesAndArraysAnswerStatuses) {
  PathWrap path;  // no handle
  EXPECT_FALSE(path.AddLine(0, 0, 1, 1));
  EXPECT_EQ(LastGdipStatus, kInvalidParameter);
  EXPECT_EQ(path.GetPointCount(), 0);
  std::vector<PointRecord> points{{0, 0}};
  EXPECT_FALSE(path.GetPoints(points));
  EXPECT_EQ(points.size(), 1u);  // untouched when the count cannot be read

  ASSERT_TRUE(path.Create());
  std::vector<PointRecord> three{{0, 0}, {1, 1}, {2, 0}};
  EXPECT_FALSE(path.AddBeziers(three));
  EXPECT_EQ(LastGdipStatus, kInvalidParameter);
  std::vector<PointRecord> none;
  EXPECT_FALSE(path.AddLines(none));
  EXPECT_FALSE(path.AddCurve3(three, 1, 5, 0.5f));
  HeldHandle stale(path.GetHandle() + 1);
  EXPECT_FALSE(path.Transform(stale));
  EXPECT_EQ(LastGdipStatus, kInvalidParameter);

  PathWrap other;
  // Types that make no figure: no path, the library's status.
  EXPECT_FALSE(other.CreateFromPoints(three, {1, 1, 1}));
  EXPECT_FALSE(other.IsCreated());
  EXPECT_EQ(LastGdipStatus, kInvalidParameter);
  // More types than points: the missing points are zeros.
  std::vector<PointRecord> two{{5, 5}, {6, 6}};
  ASSERT_TRUE(other.CreateFromPoints(two, {0, 1, 0x81}, 1));
  EXPECT_EQ(other.GetFillMode(), 1);
  EXPECT_EQ(other.GetLastPoint().x, 0);
  PathWrap copy;
  ASSERT_TRUE(other.Clone(copy));
  EXPECT_EQ(copy.GetPointCount(), 3);
  EXPECT_TRUE(path.AddPath(copy, true));
  EXPECT_EQ(path.GetPointCount(), 3);
}

TEST_F(PathWrapTest, SolidBrushesCloneAndRecolour) {
  SolidBrushWrap brush;
  ASSERT_TRUE(brush.Create(0xFF102030));
  SolidBrushWrap copy;
  ASSERT_TRUE(brush.Clone(copy));
  ASSERT_TRUE(brush.SetColor(0x80FFFFFF));
  EXPECT_EQ(copy.GetColor(), 0xFF102030u);
  EXPECT_EQ(brush.GetColor(), 0x80FFFFFFu);
  EXPECT_EQ(copy.GetBrushType(), 0);
  EXPECT_EQ(LastGdipStatus, 0);
  SolidBrushWrap empty;
  EXPECT_EQ(empty.GetColor(), 0u);
  EXPECT_EQ(LastGdipStatus, kInvalidParameter);
  EXPECT_FALSE(empty.SetColor(1));
}

}  // namespace
}  // namespace vantrel::graphics
