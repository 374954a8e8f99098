// The path calls' contract: made from points and types, read back, and every bad handle or
// bad array answered with a status.
#include <cmath>
#include <limits>
#include <random>

#include "path_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using PathCallsTest = PathTest;

// Types use GDI+'s encoding: 0 starts a figure, 1 is a line point, 3 a Bézier point, 0x20 a marker
// and 0x80 a close. Here a start and three Béziers are closed with a marker (0xA3), followed by an
// open line.
TEST_F(PathCallsTest, MadeFromPointsAndTypesAndReadBack) {
  const GpPointF points[6] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {9, 9}, {8, 8}};
  const BYTE types[6] = {0, 3, 3, 0xA3, 0, 1};
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath2(points, types, 6, FillModeWinding, &path), Ok);
  EXPECT_EQ(TypesOf(path), std::vector<BYTE>(types, types + 6));
  GpFillMode mode = FillModeAlternate;
  EXPECT_EQ(GdipGetPathFillMode(path, &mode), Ok);
  EXPECT_EQ(mode, FillModeWinding);

  GpPointF outPoints[6];
  BYTE outTypes[6];
  // GpPathData's Count is the capacity on input. With 5 for a 6-point path, GetPathData and the
  // separate type and point reads all answer InsufficientBuffer.
  GpPathData data{6, outPoints, outTypes};
  ASSERT_EQ(GdipGetPathData(path, &data), Ok);
  EXPECT_EQ(data.Count, 6);
  EXPECT_EQ(outPoints[3].Y, 3);
  EXPECT_EQ(outTypes[3], 0xA3);
  data.Count = 5;
  EXPECT_EQ(GdipGetPathData(path, &data), InsufficientBuffer);
  EXPECT_EQ(GdipGetPathTypes(path, outTypes, 5), InsufficientBuffer);
  EXPECT_EQ(GdipGetPathPoints(path, outPoints, 5), InsufficientBuffer);

  // The integer read converts each point; (9, 9) is already whole, so X reads 9.
  GpPoint rounded[6];
  ASSERT_EQ(GdipGetPathPointsI(path, rounded, 6), Ok);
  EXPECT_EQ(rounded[4].X, 9);

  const GpPoint integers[2] = {{1, 2}, {3, 4}};
  const BYTE line[2] = {0, 1};
  GpPath* fromIntegers = nullptr;
  ASSERT_EQ(GdipCreatePath2I(integers, line, 2, FillModeAlternate, &fromIntegers), Ok);
  ExpectNear(PointsOf(fromIntegers)[1], 3, 4);
  GdipDeletePath(fromIntegers);
  GdipDeletePath(path);
}

// Each list breaks a figure rule: no start first ({1}, {3, 3, 3, 3}), a Bézier run of one or two
// points or one ended by a line, a type or flag value outside the encoding (2, 0x41), or a point
// after a close with no new start.
TEST_F(PathCallsTest, TypesThatMakeNoWholeFiguresAreRefused) {
  const GpPointF points[5] = {};
  struct Case {
    int line;
    std::vector<BYTE> types;
  };
  for (const Case& c : {Case{__LINE__, {1}}, Case{__LINE__, {0, 3}}, Case{__LINE__, {0, 3, 3}},
                        Case{__LINE__, {0, 3, 3, 0x81}}, Case{__LINE__, {0, 2}},
                        Case{__LINE__, {0, 0x41}}, Case{__LINE__, {0, 0x81, 1}},
                        Case{__LINE__, {3, 3, 3, 3}}}) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line);
    // Starts at a non-null sentinel so the test sees a refused call write nullptr into the output.
    GpPath* path = reinterpret_cast<GpPath*>(1);
    EXPECT_EQ(GdipCreatePath2(points, c.types.data(), static_cast<INT>(c.types.size()),
                              FillModeAlternate, &path),
              InvalidParameter);
    EXPECT_EQ(path, nullptr);
  }
  const BYTE types[1] = {0};
  GpPath* path = nullptr;
  // Null points with a nonzero count, a negative count, and fill mode 2 (neither Alternate nor
  // Winding) are each refused. Zero points with null arrays is allowed and gives an empty path.
  EXPECT_EQ(GdipCreatePath2(nullptr, types, 1, FillModeAlternate, &path), InvalidParameter);
  EXPECT_EQ(GdipCreatePath2(points, types, -1, FillModeAlternate, &path), InvalidParameter);
  EXPECT_EQ(GdipCreatePath2(points, types, 1, static_cast<GpFillMode>(2), &path), InvalidParameter);
  ASSERT_EQ(GdipCreatePath2(nullptr, nullptr, 0, FillModeAlternate, &path), Ok);
  EXPECT_TRUE(PointsOf(path).empty());
  GdipDeletePath(path);
}

TEST_F(PathCallsTest, BadHandlesAndArraysAnswerStatuses) {
  // gone is deleted before use and matrixAsPath is a matrix handle, so together with null the loop
  // covers a missing, a stale and a wrong-kind handle.
  GpPath* path = NewPath();
  GpPath* gone = NewPath();
  ASSERT_EQ(GdipDeletePath(gone), Ok);
  GpMatrix* matrix = NewMatrix();
  auto* matrixAsPath = reinterpret_cast<GpPath*>(matrix);
  auto* pathAsMatrix = reinterpret_cast<GpMatrix*>(path);
  const GpPointF points[4] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  INT count = 0;
  BOOL flag = 0;
  GpRectF bounds;

  // Each call must answer InvalidParameter for every bad handle, including GdipAddPathPath, where
  // only the added path is bad.
  for (GpPath* bad : {static_cast<GpPath*>(nullptr), gone, matrixAsPath}) {
    EXPECT_EQ(GdipGetPointCount(bad, &count), InvalidParameter);
    EXPECT_EQ(GdipAddPathLine(bad, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipAddPathLine2I(bad, nullptr, 0), InvalidParameter);
    EXPECT_EQ(GdipAddPathEllipse(bad, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipAddPathPath(path, bad, 0), InvalidParameter);
    EXPECT_EQ(GdipReversePath(bad), InvalidParameter);
    EXPECT_EQ(GdipFlattenPath(bad, nullptr, 0.25f), InvalidParameter);
    EXPECT_EQ(GdipIsVisiblePathPoint(bad, 0, 0, nullptr, &flag), InvalidParameter);
  }
  // Counts refused: Béziers need 1 + 3n points, so 3 is short; a curve refuses 1 point; a closed
  // curve and a polygon refuse 2; a curve offset cannot be negative; and a NaN arc angle is
  // refused.
  EXPECT_EQ(GdipAddPathLine2(path, nullptr, 2), InvalidParameter);
  EXPECT_EQ(GdipAddPathLine2(path, points, -1), InvalidParameter);
  EXPECT_EQ(GdipAddPathBeziers(path, points, 3), InvalidParameter);
  EXPECT_EQ(GdipAddPathCurve(path, points, 1), InvalidParameter);
  EXPECT_EQ(GdipAddPathClosedCurve(path, points, 2), InvalidParameter);
  EXPECT_EQ(GdipAddPathPolygon(path, points, 2), InvalidParameter);
  EXPECT_EQ(GdipAddPathRectangles(path, nullptr, 1), InvalidParameter);
  EXPECT_EQ(GdipAddPathCurve3(path, points, 4, -1, 1, 0.5f), InvalidParameter);
  EXPECT_EQ(GdipAddPathArc(path, 0, 0, 1, 1, std::numeric_limits<REAL>::quiet_NaN(), 90), InvalidParameter);
  EXPECT_EQ(GdipGetPathPoints(path, nullptr, 1), InvalidParameter);
  // A path handle passed as a matrix or as a graphics is refused, as is a null bounds output.
  EXPECT_EQ(GdipTransformPath(path, pathAsMatrix), InvalidParameter);
  EXPECT_EQ(GdipGetPathWorldBounds(path, &bounds, pathAsMatrix, nullptr), InvalidParameter);
  EXPECT_EQ(GdipGetPathWorldBounds(path, nullptr, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipIsVisiblePathPoint(path, 0, 0, reinterpret_cast<GpGraphics*>(path), &flag),
            InvalidParameter);
  EXPECT_EQ(GdipGetPathData(path, nullptr), InvalidParameter);
  GpPointF last;
  // An empty path has no last point to read. Since every call above failed, the count still reads
  // 0 afterwards.
  EXPECT_EQ(GdipGetPathLastPoint(path, &last), InvalidParameter);  // no points yet
  // Nothing above changed the path.
  EXPECT_EQ(GdipGetPointCount(path, &count), Ok);
  EXPECT_EQ(count, 0);
  GdipDeleteMatrix(matrix);
  GdipDeletePath(path);
}

// The clone keeps the source's points and fill mode but shares nothing. The source's rectangle (4
// points) plus ellipse (13) give 17, while the clone's two rectangles give 8.
TEST_F(PathCallsTest, ClonesAndResetsAreIndependent) {
  GpPath* path = NewPath(FillModeWinding);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 1, 1), Ok);
  GpPath* clone = nullptr;
  ASSERT_EQ(GdipClonePath(path, &clone), Ok);
  ASSERT_EQ(GdipAddPathRectangle(clone, 5, 5, 1, 1), Ok);
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 1, 1), Ok);
  EXPECT_EQ(PointsOf(path).size(), 17u);
  EXPECT_EQ(PointsOf(clone).size(), 8u);
  GpFillMode mode;
  ASSERT_EQ(GdipGetPathFillMode(clone, &mode), Ok);
  EXPECT_EQ(mode, FillModeWinding);
  // Reset empties the path and puts its fill mode back to Alternate, even though the path was made
  // with Winding.
  ASSERT_EQ(GdipResetPath(path), Ok);
  EXPECT_TRUE(PointsOf(path).empty());
  ASSERT_EQ(GdipGetPathFillMode(path, &mode), Ok);
  EXPECT_EQ(mode, FillModeAlternate);
  GdipDeletePath(clone);
  GdipDeletePath(path);
}

// The 2 x 2 rectangle covers pixel (1, 1). Once the ellipse at 0, 0, 4, 4 is added, pixel (3, 2),
// 1 away from that ellipse's centre (2, 2), must also be painted.
TEST_F(PathCallsTest, RectanglePathsAreRecordedAndOthersPaintedDirectly) {
  GpBitmap* bitmap = MakeBitmap(4, 4);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(AsImage(bitmap), &graphics), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &brush), Ok);
  GpPath* path = NewPath();
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 2, 2), Ok);
  // Reading, flattening or an identity transform leave a rectangle path on the recorded fill.
  EXPECT_EQ(PointsOf(path).size(), 4u);
  // Flattening a path of lines and an identity transform are expected to keep it a rectangle path,
  // so the fill that follows still takes the rectangle route.
  ASSERT_EQ(GdipFlattenPath(path, nullptr, 0.25f), Ok);
  ASSERT_EQ(GdipTransformPath(path, nullptr), Ok);
  ASSERT_EQ(GdipFillPath(graphics, AsBrush(brush), path), Ok);
  ARGB colour = 0;
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 1, 1, &colour), Ok);
  EXPECT_EQ(colour, 0xFF0000FFu);
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 4, 4), Ok);
  EXPECT_EQ(GdipFillPath(graphics, AsBrush(brush), path), Ok);
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 3, 2, &colour), Ok);
  EXPECT_EQ(colour, 0xFF0000FFu);
  GdipDeletePath(path);
  GdipDeleteBrush(AsBrush(brush));
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(AsImage(bitmap));
}

// Seed 13 makes every run the same. eighths gives -16..128, so corners fall in -2..16 and sizes (e
// - 8) / 16 in -1.5..7.5, including zero and negative ones. Each round is checked under both fill
// modes.
TEST_F(PathCallsTest, VisibilityAtPixelCentresIsWhatTheFillPaints) {
  // Without anti-aliasing a pixel is painted exactly when its centre is covered.
  std::mt19937 random(13);
  std::uniform_int_distribution<int> eighths(-16, 16 * 8);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    for (const GpFillMode mode : {FillModeAlternate, FillModeWinding}) {
      GpPath* path = NewPath(mode);
      for (int r = 0; r < 6; ++r) {
        ASSERT_EQ(GdipAddPathRectangle(path, eighths(random) / 8.0f, eighths(random) / 8.0f,
                                       (eighths(random) - 8) / 8.0f / 2,
                                       (eighths(random) - 8) / 8.0f / 2),
                  Ok);
      }
      GpBitmap* bitmap = MakeBitmap(16, 16);
      GpGraphics* graphics = nullptr;
      ASSERT_EQ(GdipGetImageGraphicsContext(AsImage(bitmap), &graphics), Ok);
      GpSolidFill* brush = nullptr;
      ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &brush), Ok);
      ASSERT_EQ(GdipFillPath(graphics, AsBrush(brush), path), Ok);
      const auto pixels = PixelsOf(bitmap);

      // The same rectangles as general figures, where they have a positive size.
      GpPath* figures = NewPath(mode);
      // GdipAddPathRectangle writes four points per rectangle with the opposite corner third, so
      // points[i + 2] above points[i] on both axes marks a positive size. Only those become
      // polygons.
      const auto points = PointsOf(path);
      for (std::size_t i = 0; i < points.size(); i += 4) {
        if (points[i + 2].X > points[i].X && points[i + 2].Y > points[i].Y) {
          ASSERT_EQ(GdipAddPathPolygon(figures, &points[i], 4), Ok);
        }
      }
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          // Pixel (x, y) is compared with the hit test at (x, y), and any nonzero value counts as
          // painted.
          const bool painted = pixels[static_cast<std::size_t>(16 * y + x)] != 0;
          EXPECT_EQ(Visible(path, static_cast<REAL>(x), static_cast<REAL>(y)), painted)
              << x << ", " << y;
          EXPECT_EQ(Visible(figures, static_cast<REAL>(x), static_cast<REAL>(y)), painted)
              << x << ", " << y;
        }
      }
      // The polygons go through the scanline rasterizer and paint the rectangles' bytes.
      GpBitmap* direct = MakeBitmap(16, 16);
      GpGraphics* directGraphics = nullptr;
      ASSERT_EQ(GdipGetImageGraphicsContext(AsImage(direct), &directGraphics), Ok);
      ASSERT_EQ(GdipFillPath(directGraphics, AsBrush(brush), figures), Ok);
      // The polygon fill and the rectangle fill must give identical bytes, not just the same
      // coverage.
      EXPECT_EQ(PixelsOf(direct), pixels);

      // Curves too: an ellipse and a pie, painted exactly where their hit test says.
      GpPath* curved = NewPath(mode);
      ASSERT_EQ(GdipAddPathEllipse(curved, eighths(random) / 8.0f, eighths(random) / 8.0f,
                                   eighths(random) / 8.0f, eighths(random) / 8.0f),
                Ok);
      // The pie has fixed bounds and angles while the ellipse before it is random, so each round
      // tests one random and one fixed curved figure.
      ASSERT_EQ(GdipAddPathPie(curved, 2.5f, 1.25f, 9.5f, 11.0f, 30.0f, 250.0f), Ok);
      // The direct bitmap is cleared to 0 so only the curved fill shows in curvedPixels.
      ASSERT_EQ(GdipGraphicsClear(directGraphics, 0), Ok);
      ASSERT_EQ(GdipFillPath(directGraphics, AsBrush(brush), curved), Ok);
      const auto curvedPixels = PixelsOf(direct);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const bool painted = curvedPixels[static_cast<std::size_t>(16 * y + x)] != 0;
          EXPECT_EQ(Visible(curved, static_cast<REAL>(x), static_cast<REAL>(y)), painted)
              << "curved " << x << ", " << y;
        }
      }
      GdipDeletePath(curved);
      GdipDeleteGraphics(directGraphics);
      GdipDisposeImage(AsImage(direct));
      GdipDeletePath(figures);
      GdipDeleteBrush(AsBrush(brush));
      GdipDeleteGraphics(graphics);
      GdipDisposeImage(AsImage(bitmap));
      GdipDeletePath(path);
    }
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
