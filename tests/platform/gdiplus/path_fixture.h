/*
 * A gtest fixture over the session fixture that makes paths, matrices and pens through the flat
 * calls and reads a path back as vectors of points or types, or as a hit test. Each maker marks
 * the test failed through EXPECT when the create call does not return Ok, but the test carries on.
 * Nothing is freed by the fixture; the tests delete what they make.
 */
#pragma once
// Paths, matrices and pens through the flat calls, released at the end of each test.
#include <gtest/gtest.h>

#include <vector>

#include "session_fixture.h"

namespace vantrel::platform::gdiplus::testing {

class PathTest : public SessionTest {
 protected:
  // The handle starts null, so a create that fails without writing it returns null with the test
  // already marked failed.
  GpPath* NewPath(GpFillMode mode = FillModeAlternate) {
    GpPath* path = nullptr;
    EXPECT_EQ(GdipCreatePath(mode, &path), Ok);
    return path;
  }
  GpMatrix* NewMatrix(REAL m11 = 1, REAL m12 = 0, REAL m21 = 0, REAL m22 = 1, REAL dx = 0,
                      REAL dy = 0) {
    GpMatrix* matrix = nullptr;
    EXPECT_EQ(GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &matrix), Ok);
    return matrix;
  }
  GpPen* NewPen(REAL width) {
    GpPen* pen = nullptr;
    EXPECT_EQ(GdipCreatePen1(0xFF000000, width, UnitWorld, &pen), Ok);
    return pen;
  }

  // Reads the count first and sizes the vector to it. An empty path skips the point read, since
  // that read refuses a null array.
  static std::vector<GpPointF> PointsOf(GpPath* path) {
    INT count = 0;
    EXPECT_EQ(GdipGetPointCount(path, &count), Ok);
    std::vector<GpPointF> points(static_cast<std::size_t>(count));
    if (count > 0) {
      EXPECT_EQ(GdipGetPathPoints(path, points.data(), count), Ok);
    }
    return points;
  }
  static std::vector<BYTE> TypesOf(GpPath* path) {
    INT count = 0;
    EXPECT_EQ(GdipGetPointCount(path, &count), Ok);
    std::vector<BYTE> types(static_cast<std::size_t>(count));
    if (count > 0) {
      EXPECT_EQ(GdipGetPathTypes(path, types.data(), count), Ok);
    }
    return types;
  }
  static bool Visible(GpPath* path, REAL x, REAL y) {
    // Starts at -1 so an output the call leaves unwritten reads as visible instead of passing
    // quietly as false.
    BOOL visible = -1;
    EXPECT_EQ(GdipIsVisiblePathPoint(path, x, y, nullptr, &visible), Ok);
    return visible != 0;
  }
};

// Checks each coordinate separately against the tolerance, which is 1e-4 unless given.
inline void ExpectNear(GpPointF actual, double x, double y, double tolerance = 1e-4) {
  EXPECT_NEAR(actual.X, x, tolerance);
  EXPECT_NEAR(actual.Y, y, tolerance);
}

}  // namespace vantrel::platform::gdiplus::testing
