// The path object inside the library: the rectangle fast path, the flattened figures it hands
// to painting, and the turning of outlines.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdiplus/geometry/orientation.h"
#include "platform/gdiplus/objects/path.h"

namespace vantrel::platform::gdiplus {
namespace {

TEST(PathModel, RectanglesStayOnTheFastPathUntilSomethingElseIsAdded) {
  Path path;
  path.AddRectangle({0, 0, 2, 2});
  path.AddRectangle({5, 5, 1, 1});
  EXPECT_TRUE(path.RectanglesOnly());
  EXPECT_EQ(path.PointCount(), 8u);
  EXPECT_EQ(path.Read().Types().back(), 0x81);
  EXPECT_TRUE(path.RectanglesOnly());  // reading changes nothing

  // A fill recorded now keeps its list, whatever the path does next.
  const std::shared_ptr<RectList> recorded = path.Rectangles();
  path.Edit().AddLines(std::vector<GpPointF>{{0, 0}, {1, 1}});
  path.AddRectangle({9, 9, 1, 1});
  EXPECT_FALSE(path.RectanglesOnly());
  EXPECT_EQ(recorded->size(), 2u);
  EXPECT_EQ(path.PointCount(), 14u);

  Path clone = path.Clone();
  path.Reset();
  EXPECT_TRUE(path.RectanglesOnly());
  EXPECT_EQ(path.PointCount(), 0u);
  EXPECT_EQ(clone.PointCount(), 14u);
}

TEST(PathModel, FlattenedFiguresAreClosedPolygonsWithinTheFlatness) {
  Path path;
  path.AddRectangle({1, 2, 3, 4});
  auto polygons = path.Flattened(0.25);
  ASSERT_EQ(polygons.size(), 1u);
  ASSERT_EQ(polygons[0].size(), 4u);
  EXPECT_EQ(polygons[0][2].X, 4);
  EXPECT_EQ(polygons[0][2].Y, 6);

  Figures& figures = path.Edit();
  figures.Clear();
  const GpPointF arc[4] = {{100, 0}, {100, 55.228f}, {55.228f, 100}, {0, 100}};
  figures.AddBeziers(arc);
  for (const double flatness : {1.0, 0.25, 0.01}) {
    polygons = path.Flattened(flatness);
    ASSERT_EQ(polygons.size(), 1u);
    const auto& points = polygons[0];
    EXPECT_GT(points.size(), 2u);
    // Chords of a near-circle of radius 100: their middles sag by at most the flatness (plus
    // the Bézier's own 0.03 from a true circle).
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const double mx = (points[i].X + points[i + 1].X) / 2.0;
      const double my = (points[i].Y + points[i + 1].Y) / 2.0;
      EXPECT_LE(100 - std::hypot(mx, my), flatness + 0.03);
    }
  }
}

TEST(PathModel, OutlinesAreTurnedByNesting) {
  // Two clockwise squares, one inside the other, and a third apart, anticlockwise.
  std::vector<Polygon> polygons{
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
      {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true},
      {{{20, 0}, {20, 5}, {25, 5}, {25, 0}}, true},
  };
  OrientByNesting(polygons);
  EXPECT_GT(SignedArea(polygons[0].points), 0);
  EXPECT_LT(SignedArea(polygons[1].points), 0);
  EXPECT_GT(SignedArea(polygons[2].points), 0);
  EXPECT_DOUBLE_EQ(SignedArea(polygons[0].points) + SignedArea(polygons[1].points), 64);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus
