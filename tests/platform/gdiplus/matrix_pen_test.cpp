// Matrices and pens: the objects path geometry takes.
#include <cmath>
#include <numbers>

#include "path_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using MatrixPenTest = PathTest;

// Reads all six elements in the order m11, m12, m21, m22, dx, dy. EXPECT rather than ASSERT is
// used, so when the call fails the test is marked failed but six zeros still come back.
std::vector<REAL> ElementsOf(GpMatrix* matrix) {
  std::vector<REAL> elements(6);
  EXPECT_EQ(GdipGetMatrixElements(matrix, elements.data()), Ok);
  return elements;
}

// The point is taken by value, so only the returned copy is transformed and the caller's point is
// left untouched.
GpPointF Moved(GpMatrix* matrix, GpPointF point) {
  EXPECT_EQ(GdipTransformMatrixPoints(matrix, &point, 1), Ok);
  return point;
}

// Appending a translate by (10,0) to the identity and then prepending a scale by (2,3) sends (1,1)
// to (2,3) and then to (12,3). Appending a scale by (2,2) after that doubles the result to (24,6).
TEST_F(MatrixPenTest, PrependRunsTheOperationFirstAndAppendLast) {
  GpMatrix* matrix = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
  BOOL flag = 0;
  ASSERT_EQ(GdipIsMatrixIdentity(matrix, &flag), Ok);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(GdipTranslateMatrix(matrix, 10, 0, MatrixOrderAppend), Ok);
  ASSERT_EQ(GdipScaleMatrix(matrix, 2, 3, MatrixOrderPrepend), Ok);
  ExpectNear(Moved(matrix, {1, 1}), 12, 3);  // scaled, then moved
  ASSERT_EQ(GdipScaleMatrix(matrix, 2, 2, MatrixOrderAppend), Ok);
  ExpectNear(Moved(matrix, {1, 1}), 24, 6);
  ASSERT_EQ(GdipIsMatrixIdentity(matrix, &flag), Ok);
  EXPECT_EQ(flag, 0);

  ASSERT_EQ(GdipSetMatrixElements(matrix, 1, 0, 0, 1, 0, 0), Ok);
  // Prepending a 90° rotation to the identity gives cos 90 = 0 and sin 90 = 1 in the rotation
  // slots, and zero translation.
  ASSERT_EQ(GdipRotateMatrix(matrix, 90, MatrixOrderPrepend), Ok);
  EXPECT_EQ(ElementsOf(matrix), (std::vector<REAL>{0, 1, -1, 0, 0, 0}));
  ExpectNear(Moved(matrix, {1, 0}), 0, 1);  // clockwise on a y-down surface
  // Appending 30° brings the total to 120°, so (1,0) goes to (cos 120°, sin 120°), which is (-sin
  // 30°, cos 30°), about (-0.5, 0.866).
  ASSERT_EQ(GdipRotateMatrix(matrix, 30, MatrixOrderAppend), Ok);
  ExpectNear(Moved(matrix, {1, 0}), -std::sin(std::numbers::pi / 6), std::cos(std::numbers::pi / 6));

  ASSERT_EQ(GdipSetMatrixElements(matrix, 1, 0, 0, 1, 0, 0), Ok);
  // A shear of (2,0) adds 2·y to x and leaves y as it is, so (1,1) becomes (1+2, 1).
  ASSERT_EQ(GdipShearMatrix(matrix, 2, 0, MatrixOrderAppend), Ok);
  ExpectNear(Moved(matrix, {1, 1}), 3, 1);
  // The value 2 is neither of the two order enumerators, so the call is rejected.
  EXPECT_EQ(GdipShearMatrix(matrix, 2, 0, static_cast<GpMatrixOrder>(2)), InvalidParameter);
  GdipDeleteMatrix(matrix);
}

// Appending b to a scales by (2,4), moves by (1,2), then moves by (10,20). So (1,1) goes to (3,6)
// and then to (13,26).
TEST_F(MatrixPenTest, MultiplyInvertAndTheQueries) {
  GpMatrix* a = NewMatrix(2, 0, 0, 4, 1, 2);
  GpMatrix* b = NewMatrix(1, 0, 0, 1, 10, 20);
  ASSERT_EQ(GdipMultiplyMatrix(a, b, MatrixOrderAppend), Ok);
  ExpectNear(Moved(a, {1, 1}), 13, 26);
  GpMatrix* clone = nullptr;
  ASSERT_EQ(GdipCloneMatrix(a, &clone), Ok);
  // The inverse sends (13,26) back to (1,1). Multiplying the inverse by the saved clone gives the
  // identity, so (5,7) is unchanged.
  ASSERT_EQ(GdipInvertMatrix(a), Ok);
  ExpectNear(Moved(a, {13, 26}), 1, 1);
  BOOL flag = 0;
  ASSERT_EQ(GdipIsMatrixEqual(a, clone, &flag), Ok);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(GdipMultiplyMatrix(a, clone, MatrixOrderAppend), Ok);
  ExpectNear(Moved(a, {5, 7}), 5, 7);

  // The determinant is 1·4 − 2·2 = 0, so inversion fails and the elements stay exactly as they
  // were.
  GpMatrix* singular = NewMatrix(1, 2, 2, 4, 0, 0);
  ASSERT_EQ(GdipIsMatrixInvertible(singular, &flag), Ok);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(GdipInvertMatrix(singular), InvalidParameter);
  EXPECT_EQ(ElementsOf(singular), (std::vector<REAL>{1, 2, 2, 4, 0, 0}));

  // A vector transform skips dx and dy, so the clone's (2,4) scale alone turns (1,1) into (2,4).
  GpPointF vector{1, 1};
  ASSERT_EQ(GdipVectorTransformMatrixPoints(clone, &vector, 1), Ok);
  ExpectNear(vector, 2, 4);
  GpPoint whole{1, 1};
  // This maps (1,1) to (0.7, 0.5) before the integer results are rounded.
  GpMatrix* half = NewMatrix(0.5f, 0, 0, 0.5f, 0.2f, 0);
  ASSERT_EQ(GdipTransformMatrixPointsI(half, &whole, 1), Ok);
  EXPECT_EQ(whole.X, 1);  // 0.7 rounds up
  EXPECT_EQ(whole.Y, 1);  // 0.5 rounds away from zero
  EXPECT_EQ(GdipTransformMatrixPoints(half, nullptr, 1), InvalidParameter);

  // A rectangle onto a parallelogram.
  const GpRectF rect{0, 0, 10, 20};
  // The rectangle's top-left goes to the first corner, its top-right to the second and its
  // bottom-left to the third. So the bottom-right (10,20) lands at (100+20, 100+40).
  const GpPointF corners[3] = {{100, 100}, {120, 100}, {100, 140}};
  GpMatrix* fitted = nullptr;
  ASSERT_EQ(GdipCreateMatrix3(&rect, corners, &fitted), Ok);
  ExpectNear(Moved(fitted, {10, 20}), 120, 140);
  // On failure the output pointer is reset to null rather than left holding the earlier matrix.
  EXPECT_EQ(GdipCreateMatrix3(&rect, nullptr, &fitted), InvalidParameter);
  EXPECT_EQ(fitted, nullptr);

  for (GpMatrix* m : {a, b, clone, singular, half}) EXPECT_EQ(GdipDeleteMatrix(m), Ok);
  // A handle that has already been freed is recognised and rejected instead of being freed twice.
  EXPECT_EQ(GdipDeleteMatrix(a), InvalidParameter);
}

// A new pen starts with a miter limit of 10, miter joins and no dash entries.
TEST_F(MatrixPenTest, PensKeepTheirSettings) {
  GpPen* pen = NewPen(3);
  REAL value = 0;
  ASSERT_EQ(GdipGetPenMiterLimit(pen, &value), Ok);
  EXPECT_EQ(value, 10);
  GpLineJoin join = LineJoinRound;
  ASSERT_EQ(GdipGetPenLineJoin(pen, &join), Ok);
  EXPECT_EQ(join, LineJoinMiter);
  INT count = -1;
  ASSERT_EQ(GdipGetPenDashCount(pen, &count), Ok);
  EXPECT_EQ(count, 0);

  ASSERT_EQ(GdipSetPenWidth(pen, 5), Ok);
  ASSERT_EQ(GdipGetPenWidth(pen, &value), Ok);
  EXPECT_EQ(value, 5);
  // The arguments set the start cap, the end cap and the dash cap, in that order.
  ASSERT_EQ(GdipSetPenLineCap197819(pen, LineCapRound, LineCapSquare, DashCapRound), Ok);
  GpLineCap cap = LineCapFlat;
  ASSERT_EQ(GdipGetPenEndCap(pen, &cap), Ok);
  EXPECT_EQ(cap, LineCapSquare);
  // A miter limit below 1 is raised to 1.
  ASSERT_EQ(GdipSetPenMiterLimit(pen, 0.5f), Ok);
  ASSERT_EQ(GdipGetPenMiterLimit(pen, &value), Ok);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(GdipSetPenMode(pen, PenAlignmentInset), Ok);
  GpPenAlignment alignment = PenAlignmentCenter;
  ASSERT_EQ(GdipGetPenMode(pen, &alignment), Ok);
  EXPECT_EQ(alignment, PenAlignmentInset);

  // Dash-dot has four entries: dash, gap, dot, gap.
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleDashDot), Ok);
  ASSERT_EQ(GdipGetPenDashCount(pen, &count), Ok);
  EXPECT_EQ(count, 4);
  const REAL custom[2] = {2, 0.5f};
  // Setting an explicit dash array switches the style to custom.
  ASSERT_EQ(GdipSetPenDashArray(pen, custom, 2), Ok);
  GpDashStyle style = DashStyleSolid;
  ASSERT_EQ(GdipGetPenDashStyle(pen, &style), Ok);
  EXPECT_EQ(style, DashStyleCustom);
  REAL pattern[2] = {};
  ASSERT_EQ(GdipGetPenDashArray(pen, pattern, 2), Ok);
  EXPECT_EQ(pattern[1], 0.5f);
  // Asking for fewer entries than the pen holds fails rather than truncating the array.
  EXPECT_EQ(GdipGetPenDashArray(pen, pattern, 1), InsufficientBuffer);
  const REAL zero[1] = {0};
  // A dash array whose only entry is zero is rejected.
  EXPECT_EQ(GdipSetPenDashArray(pen, zero, 1), InvalidParameter);
  ASSERT_EQ(GdipSetPenDashOffset(pen, 1.5f), Ok);
  ASSERT_EQ(GdipGetPenDashOffset(pen, &value), Ok);
  EXPECT_EQ(value, 1.5f);

  GpPen* clone = nullptr;
  // The clone is independent. Recolouring the original leaves the clone with the opaque black both
  // had before.
  ASSERT_EQ(GdipClonePen(pen, &clone), Ok);
  ASSERT_EQ(GdipSetPenColor(pen, 0xFF00FF00), Ok);
  ARGB colour = 0;
  ASSERT_EQ(GdipGetPenColor(clone, &colour), Ok);
  EXPECT_EQ(colour, 0xFF000000u);

  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0x80112233, &brush), Ok);
  GpPen* fromBrush = nullptr;
  // A pen made from a solid brush takes the brush colour, alpha included.
  ASSERT_EQ(GdipCreatePen2(AsBrush(brush), 1, UnitPixel, &fromBrush), Ok);
  ASSERT_EQ(GdipGetPenColor(fromBrush, &colour), Ok);
  EXPECT_EQ(colour, 0x80112233u);
  // A negative width is refused and the output pointer is cleared.
  EXPECT_EQ(GdipCreatePen1(0, -1, UnitWorld, &fromBrush), InvalidParameter);
  EXPECT_EQ(fromBrush, nullptr);
  // Handles of the wrong kind, a pen passed as a brush or a brush passed as a pen, are told apart
  // and refused.
  EXPECT_EQ(GdipCreatePen2(reinterpret_cast<GpBrush*>(pen), 1, UnitWorld, &fromBrush),
            InvalidParameter);
  EXPECT_EQ(GdipSetPenWidth(reinterpret_cast<GpPen*>(brush), 1), InvalidParameter);

  GdipDeleteBrush(AsBrush(brush));
  EXPECT_EQ(GdipDeletePen(clone), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeletePen(pen), InvalidParameter);
}

// A cloned brush keeps its own colour after the source changes, and it reports the solid-colour
// type. Null inputs are refused, and a failed clone nulls its output.
TEST_F(MatrixPenTest, BrushesCloneAndTellTheirType) {
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF123456, &brush), Ok);
  GpBrush* clone = nullptr;
  ASSERT_EQ(GdipCloneBrush(AsBrush(brush), &clone), Ok);
  ASSERT_EQ(GdipSetSolidFillColor(brush, 0), Ok);
  ARGB colour = 0;
  ASSERT_EQ(GdipGetSolidFillColor(reinterpret_cast<GpSolidFill*>(clone), &colour), Ok);
  EXPECT_EQ(colour, 0xFF123456u);
  GpBrushType type = BrushTypeHatchFill;
  ASSERT_EQ(GdipGetBrushType(clone, &type), Ok);
  EXPECT_EQ(type, BrushTypeSolidColor);
  EXPECT_EQ(GdipGetBrushType(nullptr, &type), InvalidParameter);
  EXPECT_EQ(GdipCloneBrush(nullptr, &clone), InvalidParameter);
  EXPECT_EQ(clone, nullptr);
  GdipDeleteBrush(AsBrush(brush));
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
