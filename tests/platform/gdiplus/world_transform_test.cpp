// The world transform of a drawing context: its calls, and fills under it, which must paint
// exactly what the same figures moved by hand paint without one.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/platform/gdiplus/session_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Elements = std::array<REAL, 6>;

// Each test gets a 40x30 bitmap, a context on it and a scratch matrix, and TearDown frees the
// three in reverse order of creation.
class WorldTransformTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    bitmap_ = MakeBitmap(40, 30);
    ASSERT_EQ(GdipGetImageGraphicsContext(AsImage(bitmap_), &graphics_), Ok);
    ASSERT_EQ(GdipCreateMatrix(&matrix_), Ok);
  }
  void TearDown() override {
    GdipDeleteMatrix(matrix_);
    GdipDeleteGraphics(graphics_);
    GdipDisposeImage(AsImage(bitmap_));
    SessionTest::TearDown();
  }

  // Copies the context's transform into a fresh matrix, reads its six elements (m11, m12, m21,
  // m22, dx, dy) and deletes it. The identity reads {1, 0, 0, 1, 0, 0}.
  Elements World() {
    GpMatrix* out = nullptr;
    EXPECT_EQ(GdipCreateMatrix(&out), Ok);
    EXPECT_EQ(GdipGetWorldTransform(graphics_, out), Ok);
    Elements elements{};
    EXPECT_EQ(GdipGetMatrixElements(out, elements.data()), Ok);
    GdipDeleteMatrix(out);
    return elements;
  }
  Elements Of(GpMatrix* matrix) {
    Elements elements{};
    EXPECT_EQ(GdipGetMatrixElements(matrix, elements.data()), Ok);
    return elements;
  }

  GpBitmap* bitmap_ = nullptr;
  GpGraphics* graphics_ = nullptr;
  GpMatrix* matrix_ = nullptr;
};

TEST_F(WorldTransformTest, CallsComposeLikeTheMatrixCalls) {
  EXPECT_EQ(World(), (Elements{1, 0, 0, 1, 0, 0}));
  // The same steps on the context and on a matrix give the same elements, in either order.
  for (const GpMatrixOrder order : {MatrixOrderPrepend, MatrixOrderAppend}) {
    // Resets the context and the matrix so that each order starts from the identity.
    ASSERT_EQ(GdipResetWorldTransform(graphics_), Ok);
    ASSERT_EQ(GdipSetMatrixElements(matrix_, 1, 0, 0, 1, 0, 0), Ok);
    GpMatrix* other = nullptr;
    // Its determinant is 1*2 - 0.5*(-0.25) = 2.125, which is not zero, so the multiplication is
    // accepted.
    ASSERT_EQ(GdipCreateMatrix2(1, 0.5f, -0.25f, 2, 3, -4, &other), Ok);
    EXPECT_EQ(GdipTranslateWorldTransform(graphics_, 5, -6.5f, order), Ok);
    EXPECT_EQ(GdipScaleWorldTransform(graphics_, 2, 0.5f, order), Ok);
    EXPECT_EQ(GdipRotateWorldTransform(graphics_, 30, order), Ok);
    EXPECT_EQ(GdipMultiplyWorldTransform(graphics_, other, order), Ok);
    ASSERT_EQ(GdipTranslateMatrix(matrix_, 5, -6.5f, order), Ok);
    ASSERT_EQ(GdipScaleMatrix(matrix_, 2, 0.5f, order), Ok);
    ASSERT_EQ(GdipRotateMatrix(matrix_, 30, order), Ok);
    ASSERT_EQ(GdipMultiplyMatrix(matrix_, other, order), Ok);
    // std::array compares the floats exactly, so both paths must do the same arithmetic in the
    // same order.
    EXPECT_EQ(World(), Of(matrix_)) << "order " << order;
    GdipDeleteMatrix(other);
  }
  ASSERT_EQ(GdipResetWorldTransform(graphics_), Ok);
  EXPECT_EQ(World(), (Elements{1, 0, 0, 1, 0, 0}));
}

TEST_F(WorldTransformTest, SetKeepsACopyAndRefusesMatricesWithoutAnInverse) {
  ASSERT_EQ(GdipSetMatrixElements(matrix_, 2, 0, 0, 3, 4, 5), Ok);
  ASSERT_EQ(GdipSetWorldTransform(graphics_, matrix_), Ok);
  // The determinant is 1*1 - 1*1 = 0.
  ASSERT_EQ(GdipSetMatrixElements(matrix_, 1, 1, 1, 1, 0, 0), Ok);  // flat
  // Changing the matrix after the Set left the transform as it was, so the context holds its own
  // copy.
  EXPECT_EQ(World(), (Elements{2, 0, 0, 3, 4, 5}));
  EXPECT_EQ(GdipSetWorldTransform(graphics_, matrix_), InvalidParameter);
  EXPECT_EQ(GdipMultiplyWorldTransform(graphics_, matrix_, MatrixOrderAppend), InvalidParameter);
  // A scale of 0 would make the determinant 0.
  EXPECT_EQ(GdipScaleWorldTransform(graphics_, 0, 1, MatrixOrderPrepend), InvalidParameter);
  // Each refused call leaves the earlier transform in place.
  EXPECT_EQ(World(), (Elements{2, 0, 0, 3, 4, 5}));
}

TEST_F(WorldTransformTest, BadHandlesAndOrdersAnswerInvalidParameter) {
  // The value 2 is neither MatrixOrderPrepend nor MatrixOrderAppend.
  const auto badOrder = static_cast<GpMatrixOrder>(2);
  EXPECT_EQ(GdipTranslateWorldTransform(graphics_, 1, 1, badOrder), InvalidParameter);
  EXPECT_EQ(GdipScaleWorldTransform(graphics_, 1, 1, badOrder), InvalidParameter);
  EXPECT_EQ(GdipRotateWorldTransform(graphics_, 1, badOrder), InvalidParameter);
  EXPECT_EQ(GdipMultiplyWorldTransform(graphics_, matrix_, badOrder), InvalidParameter);
  EXPECT_EQ(GdipSetWorldTransform(graphics_, nullptr), InvalidParameter);
  EXPECT_EQ(GdipGetWorldTransform(graphics_, nullptr), InvalidParameter);
  EXPECT_EQ(GdipMultiplyWorldTransform(graphics_, nullptr, MatrixOrderAppend), InvalidParameter);
  EXPECT_EQ(GdipResetWorldTransform(nullptr), InvalidParameter);
  EXPECT_EQ(GdipSetWorldTransform(nullptr, matrix_), InvalidParameter);
  EXPECT_EQ(GdipRotateWorldTransform(nullptr, 1, MatrixOrderAppend), InvalidParameter);
  // None of the refused calls moved the transform away from the identity.
  EXPECT_EQ(World(), (Elements{1, 0, 0, 1, 0, 0}));
}

// Two bitmaps painted two ways must hold the same bytes.
class TransformedFillTest : public SessionTest {
 protected:
  struct Canvas {
    GpBitmap* bitmap = nullptr;
    GpGraphics* graphics = nullptr;
  };
  // Both canvases of a pair are cleared to the same opaque colour, so any translucent blending
  // starts from the same pixels.
  Canvas Make(bool antiAlias) {
    Canvas canvas{MakeBitmap(48, 40), nullptr};
    EXPECT_EQ(GdipGetImageGraphicsContext(AsImage(canvas.bitmap), &canvas.graphics), Ok);
    EXPECT_EQ(GdipSetSmoothingMode(canvas.graphics,
                                   antiAlias ? SmoothingModeAntiAlias : SmoothingModeNone), Ok);
    EXPECT_EQ(GdipGraphicsClear(canvas.graphics, 0xFF204060), Ok);
    return canvas;
  }
  // The context is deleted before the image it draws on.
  void Drop(Canvas& canvas) {
    GdipDeleteGraphics(canvas.graphics);
    GdipDisposeImage(AsImage(canvas.bitmap));
  }
};

TEST_F(TransformedFillTest, ATransformedRectangleIsItsPolygonMovedByHand) {
  GpSolidFill* brush = nullptr;
  // The alpha of 0xB0 makes pixels blend, so partly covered edge pixels are compared too, not just
  // fully covered ones.
  ASSERT_EQ(GdipCreateSolidFill(0xB0E0C020, &brush), Ok);
  struct Case {
    Elements world;
    GpRectF rect;
  };
  const Case cases[] = {
      {{0.8660254f, 0.5f, -0.5f, 0.8660254f, 20, 3}, {2.3f, 1.7f, 17.5f, 11.25f}},
      {{1, 0, 0, 1, 7, -3}, {2, 5, 20, 12}},           // whole translation
      {{1.5f, 0, 0, -0.75f, 3.25f, 33}, {4, 4, 19, 25}},  // scaled and flipped
      {{1, 0.3f, 0.7f, 1, -4, 2}, {5, 5, 22, 18}},      // sheared
  };
  for (const Case& test : cases) {
    for (const bool antiAlias : {false, true}) {
      Canvas moved = Make(antiAlias), byHand = Make(antiAlias);
      GpMatrix* world = nullptr;
      const Elements& m = test.world;
      ASSERT_EQ(GdipCreateMatrix2(m[0], m[1], m[2], m[3], m[4], m[5], &world), Ok);
      ASSERT_EQ(GdipSetWorldTransform(moved.graphics, world), Ok);
      const GpRectF& r = test.rect;
      ASSERT_EQ(GdipFillRectangle(moved.graphics, AsBrush(brush), r.X, r.Y, r.Width, r.Height), Ok);
      // The corners go around the rectangle in order. Moved by the same matrix, they give the
      // polygon that the transformed fill must match byte for byte.
      GpPointF corners[4] = {{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height},
                             {r.X, r.Y + r.Height}};
      ASSERT_EQ(GdipTransformMatrixPoints(world, corners, 4), Ok);
      GpPath* polygon = nullptr;
      ASSERT_EQ(GdipCreatePath(FillModeAlternate, &polygon), Ok);
      ASSERT_EQ(GdipAddPathPolygon(polygon, corners, 4), Ok);
      ASSERT_EQ(GdipFillPath(byHand.graphics, AsBrush(brush), polygon), Ok);
      EXPECT_EQ(PixelsOf(moved.bitmap), PixelsOf(byHand.bitmap)) << "smoothing " << antiAlias;
      GdipDeletePath(polygon);
      GdipDeleteMatrix(world);
      Drop(moved);
      Drop(byHand);
    }
  }
  GdipDeleteBrush(AsBrush(brush));
}

TEST_F(TransformedFillTest, AWholeTranslationPaintsWhatTheMovedRectangleDoes) {
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0x80FF8000, &brush), Ok);
  for (const bool antiAlias : {false, true}) {
    Canvas moved = Make(antiAlias), plain = Make(antiAlias);
    // After the move by (6, 4), the first rectangle lands at (7.25, 6.5) and the integer one at
    // (16, 16), which is what the plain canvas draws.
    ASSERT_EQ(GdipTranslateWorldTransform(moved.graphics, 6, 4, MatrixOrderAppend), Ok);
    ASSERT_EQ(GdipFillRectangle(moved.graphics, AsBrush(brush), 1.25f, 2.5f, 9.6f, 7), Ok);
    ASSERT_EQ(GdipFillRectangleI(moved.graphics, AsBrush(brush), 10, 12, 5, 6), Ok);
    ASSERT_EQ(GdipFillRectangle(plain.graphics, AsBrush(brush), 7.25f, 6.5f, 9.6f, 7), Ok);
    ASSERT_EQ(GdipFillRectangle(plain.graphics, AsBrush(brush), 16, 16, 5, 6), Ok);
    EXPECT_EQ(PixelsOf(moved.bitmap), PixelsOf(plain.bitmap)) << "smoothing " << antiAlias;
    Drop(moved);
    Drop(plain);
  }
  GdipDeleteBrush(AsBrush(brush));
}

TEST_F(TransformedFillTest, APathUnderTheTransformIsThePathTransformed) {
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF10A0F0, &brush), Ok);
  for (const bool antiAlias : {false, true}) {
    // The pass with the ellipse adds curves that must be flattened, while the other pass holds
    // straight edges only.
    for (const bool rectanglesOnly : {true, false}) {
      Canvas moved = Make(antiAlias), byHand = Make(antiAlias);
      GpPath* path = nullptr;
      // Winding mode fills the overlap of the two rectangles once, not as a hole.
      ASSERT_EQ(GdipCreatePath(FillModeWinding, &path), Ok);
      ASSERT_EQ(GdipAddPathRectangle(path, 2, 2, 10, 6), Ok);
      ASSERT_EQ(GdipAddPathRectangle(path, 6, 4, 10, 9), Ok);
      if (!rectanglesOnly) ASSERT_EQ(GdipAddPathEllipse(path, 3, 9, 14, 8), Ok);
      GpMatrix* world = nullptr;
      ASSERT_EQ(GdipCreateMatrix2(1.6f, 0.4f, -0.9f, 1.3f, 18, 1.5f, &world), Ok);
      ASSERT_EQ(GdipSetWorldTransform(moved.graphics, world), Ok);
      ASSERT_EQ(GdipFillPath(moved.graphics, AsBrush(brush), path), Ok);
      // The path is transformed in place after the first fill, so the second fill draws the moved
      // figures with no world transform.
      ASSERT_EQ(GdipTransformPath(path, world), Ok);
      ASSERT_EQ(GdipFillPath(byHand.graphics, AsBrush(brush), path), Ok);
      EXPECT_EQ(PixelsOf(moved.bitmap), PixelsOf(byHand.bitmap))
          << "smoothing " << antiAlias << " rectangles only " << rectanglesOnly;
      GdipDeleteMatrix(world);
      GdipDeletePath(path);
      Drop(moved);
      Drop(byHand);
    }
  }
  GdipDeleteBrush(AsBrush(brush));
}

TEST_F(TransformedFillTest, ARectangleThatCoversNothingStaysSoUnderATransform) {
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFFFFFF, &brush), Ok);
  Canvas canvas = Make(true);
  const std::vector<ARGB> before = PixelsOf(canvas.bitmap);
  ASSERT_EQ(GdipRotateWorldTransform(canvas.graphics, 30, MatrixOrderAppend), Ok);
  // A negative width and then a zero height each cover nothing. The calls must still answer Ok,
  // and the rotation must not give them any area.
  EXPECT_EQ(GdipFillRectangle(canvas.graphics, AsBrush(brush), 30, 2, -20, 10), Ok);
  EXPECT_EQ(GdipFillRectangle(canvas.graphics, AsBrush(brush), 2, 2, 20, 0), Ok);
  EXPECT_EQ(PixelsOf(canvas.bitmap), before);
  Drop(canvas);
  GdipDeleteBrush(AsBrush(brush));
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
