// Turning an image by any angle: the canvas size, the exact calls Rotate makes, and what every
// failure path releases, against the recording stand-in.
#include <gtest/gtest.h>

#include <algorithm>

#include "forwarding_fixture.h"
#include "graphics/image_wrap.h"

namespace vantrel::graphics {
namespace {

constexpr NativeHandle kSource = 0x5000;
constexpr NativeHandle kTargetHeld = 0x6000;
constexpr NativeHandle kCanvas = 0x7000;
constexpr NativeHandle kContext = 0x8000;
constexpr NativeHandle kBrush = 0x9000;
constexpr NativeHandle kMatrix = 0xA000;

// At 0 degrees the extent is measured between the centres of the corner pixels, so it is one less
// than each side: 100 x 50 gives 99 x 49. At 45 degrees both sides come to (99 + 49) x cos 45,
// about 148 x 0.7071 = 104.65. At 90 degrees the two sides swap.
TEST(GetRotatedSizeTest, MeasuresBetweenCornerPixelCentres) {
  float width = -1;
  float height = -1;
  ImageWrap::GetRotatedSize(100, 50, 0, width, height);
  EXPECT_EQ(width, 99.0f);
  EXPECT_EQ(height, 49.0f);
  ImageWrap::GetRotatedSize(100, 50, 45, width, height);
  EXPECT_NEAR(width, 104.65f, 0.01f);
  EXPECT_NEAR(height, 104.65f, 0.01f);
  ImageWrap::GetRotatedSize(100, 50, 90, width, height);
  EXPECT_NEAR(width, 49, 1e-4);
  EXPECT_NEAR(height, 99, 1e-4);
  // Negative and beyond a full turn: the same extent as the angle it comes to.
  ImageWrap::GetRotatedSize(100, 50, -30, width, height);
  // -30 and 330 land on the same direction, so they give the same extent.
  float expectedWidth = 0;
  float expectedHeight = 0;
  ImageWrap::GetRotatedSize(100, 50, 330, expectedWidth, expectedHeight);
  EXPECT_NEAR(width, expectedWidth, 1e-3);
  EXPECT_NEAR(height, expectedHeight, 1e-3);
  // Pins that shared value: 99 x cos 30 + 49 x sin 30, about 85.74 + 24.5 = 110.24.
  EXPECT_NEAR(width, 99 * 0.8660254 + 49 * 0.5, 1e-3);
}

// Each test begins with a source holding kSource, a target holding kTargetHeld, and responders for
// every query and creation Rotate makes.
class RotateTest : public ForwardingTest {
 protected:
  void SetUp() override {
    ForwardingTest::SetUp();
    source_.SetHandle(kSource);
    target_.SetHandle(kTargetHeld);
    RespondAsALibrary();
  }
  // The handles are cleared before the base TearDown, so neither wrap still holds kSource or
  // kTargetHeld after the test.
  void TearDown() override {
    source_.SetHandle(0);
    target_.SetHandle(0);
    ForwardingTest::TearDown();
  }

  // A 100 x 50 source at 72 x 150 dpi; every object Rotate asks for is made.
  static void RespondAsALibrary() {
    // Each responder writes its out parameter and returns Ok. A call whose responder is erased
    // returns only its status and writes nothing.
    VANTREL_RESPOND(GdipGetImageWidth, [](gp::GpImage*, gp::UINT* width) {
      *width = 100;
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipGetImageHeight, [](gp::GpImage*, gp::UINT* height) {
      *height = 50;
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipGetImageHorizontalResolution, [](gp::GpImage*, gp::REAL* dpi) {
      *dpi = 72;
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipGetImageVerticalResolution, [](gp::GpImage*, gp::REAL* dpi) {
      *dpi = 150;
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipCreateBitmapFromScan0, [](gp::INT, gp::INT, gp::INT, gp::PixelFormat,
                                                  gp::BYTE*, gp::GpBitmap** made) {
      *made = reinterpret_cast<gp::GpBitmap*>(kCanvas);
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipGetImageGraphicsContext, [](gp::GpImage*, gp::GpGraphics** made) {
      *made = reinterpret_cast<gp::GpGraphics*>(kContext);
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipCreateSolidFill, [](gp::ARGB, gp::GpSolidFill** made) {
      *made = reinterpret_cast<gp::GpSolidFill*>(kBrush);
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipCreateMatrix, [](gp::GpMatrix** made) {
      *made = reinterpret_cast<gp::GpMatrix*>(kMatrix);
      return gp::Ok;
    });
  }

  // Rotate with a background and an interpolation mode, by 0 degrees, canvas from the angle.
  bool RotateFully() { return source_.Rotate(0, target_, 0xFF00FF00u, 7); }

  // The calls of RotateFully, in order.
  static ExpectedCalls FullSequence() {
    // The canvas is made at 99 x 49 with stride 0 and a null buffer, and it takes the source's 72
    // x 150 dpi. The brush is deleted right after the fill, before the matrix is made. Each matrix
    // step is prepended, so a point first takes the last step: it moves by the centring offset (99
    // - 100) / 2 = -0.5 and (49 - 50) / 2 = -0.5. It is then moved to the origin by (-49.5,
    // -24.5), turned, and moved back to the canvas centre (99 / 2, 49 / 2).
    const Argument any = kAnyAddress;
    const Argument canvas = Address(kCanvas), context = Address(kContext),
                   matrix = Address(kMatrix), prepend = Int(gp::MatrixOrderPrepend);
    return {{"GdipGetImageWidth", {Address(kSource), any}},
            {"GdipGetImageHeight", {Address(kSource), any}},
            {"GdipCreateBitmapFromScan0", {Int(99), Int(49), Int(0), Int(0x0026200A), kNull, any}},
            {"GdipGetImageHorizontalResolution", {Address(kSource), any}},
            {"GdipGetImageVerticalResolution", {Address(kSource), any}},
            {"GdipBitmapSetResolution", {canvas, Real(72), Real(150)}},
            {"GdipGetImageGraphicsContext", {canvas, any}},
            {"GdipCreateSolidFill", {Int(0xFF00FF00), any}},
            {"GdipFillRectangle", {context, Address(kBrush), Real(0), Real(0), Real(99), Real(49)}},
            {"GdipDeleteBrush", {Address(kBrush)}},
            {"GdipSetInterpolationMode", {context, Int(7)}},
            {"GdipCreateMatrix", {any}},
            {"GdipTranslateMatrix", {matrix, Real(49.5), Real(24.5), prepend}},
            {"GdipRotateMatrix", {matrix, Real(0), prepend}},
            {"GdipTranslateMatrix", {matrix, Real(-49.5), Real(-24.5), prepend}},
            {"GdipTranslateMatrix", {matrix, Real(-0.5), Real(-0.5), prepend}},
            {"GdipSetWorldTransform", {context, matrix}},
            {"GdipDrawImage", {context, Address(kSource), Real(0), Real(0)}},
            {"GdipResetWorldTransform", {context}},
            {"GdipDeleteMatrix", {matrix}},
            {"GdipDeleteGraphics", {context}}};
  }

  ImageWrap source_;
  ImageWrap target_;
};

// ExpectCalls checks the whole list, so a GdipDisposeImage of kTargetHeld anywhere would fail this
// test.
TEST_F(RotateTest, ByZeroDegreesDrawsTheSourceCentredOnA99By49Canvas) {
  EXPECT_TRUE(RotateFully());
  EXPECT_EQ(LastGdipStatus, gp::Ok);
  ExpectCalls(FullSequence());
  // The target got the canvas without its old bitmap being released.
  EXPECT_EQ(target_.GetHandle(), kCanvas);
  EXPECT_TRUE(target_.IsCreated());
}

TEST_F(RotateTest, AGivenSizeIsTheCanvasAndNothingOptionalIsCalledWithoutItsArgument) {
  // Canvas width: 200.7 is truncated to 200 when the bitmap is made. The matrix steps still use
  // the unrounded 200.7: half is 100.35, and the centring offset is (200.7 - 100) / 2 = 50.35 and
  // (100 - 50) / 2 = 25. With no background there is no brush or fill, and with no interpolation
  // mode there is no GdipSetInterpolationMode.
  EXPECT_TRUE(source_.Rotate(30.5f, target_, std::nullopt, std::nullopt, SizeRecord{200.7f, 100}));
  const Argument any = kAnyAddress;
  const Argument matrix = Address(kMatrix), prepend = Int(gp::MatrixOrderPrepend);
  ExpectCalls({{"GdipGetImageWidth", {Address(kSource), any}},
               {"GdipGetImageHeight", {Address(kSource), any}},
               {"GdipCreateBitmapFromScan0", {Int(200), Int(100), Int(0), Int(0x0026200A), kNull, any}},
               {"GdipGetImageHorizontalResolution", {Address(kSource), any}},
               {"GdipGetImageVerticalResolution", {Address(kSource), any}},
               {"GdipBitmapSetResolution", {Address(kCanvas), Real(72), Real(150)}},
               {"GdipGetImageGraphicsContext", {Address(kCanvas), any}},
               {"GdipCreateMatrix", {any}},
               {"GdipTranslateMatrix", {matrix, Real(200.7f / 2), Real(50), prepend}},
               {"GdipRotateMatrix", {matrix, Real(30.5), prepend}},
               {"GdipTranslateMatrix", {matrix, Real(-200.7f / 2), Real(-50), prepend}},
               {"GdipTranslateMatrix", {matrix, Real((200.7f - 100) / 2), Real(25), prepend}},
               {"GdipSetWorldTransform", {Address(kContext), matrix}},
               {"GdipDrawImage", {Address(kContext), Address(kSource), Real(0), Real(0)}},
               {"GdipResetWorldTransform", {Address(kContext)}},
               {"GdipDeleteMatrix", {matrix}},
               {"GdipDeleteGraphics", {Address(kContext)}}});
}

TEST_F(RotateTest, ACanvasFromTheAngleUsesItsWholeDegrees) {
  // 45.9 degrees measures as 45: about 104.65 square, truncated to 104.
  EXPECT_TRUE(source_.Rotate(45.9f, target_));
  // calls[2] is the bitmap creation, because the width and height queries always come first.
  ASSERT_GE(Recorder().calls.size(), 3u);
  const auto& create = Recorder().calls[2];
  EXPECT_EQ(create.function, "GdipCreateBitmapFromScan0");
  EXPECT_EQ(std::get<std::int64_t>(create.arguments[0]), 104);
  EXPECT_EQ(std::get<std::int64_t>(create.arguments[1]), 104);
}

// Every call listed here fails with InvalidParameter, yet Rotate still succeeds and LastGdipStatus
// stays Ok, so none of their statuses is kept.
TEST_F(RotateTest, CallsWhoseStatusIsNotKeptDoNotDecideTheAnswer) {
  for (const auto* function :
       {"GdipGetImageHorizontalResolution", "GdipBitmapSetResolution", "GdipFillRectangle",
        "GdipDeleteBrush", "GdipSetInterpolationMode", "GdipTranslateMatrix",
        "GdipRotateMatrix", "GdipSetWorldTransform", "GdipResetWorldTransform",
        "GdipDeleteMatrix", "GdipDeleteGraphics"}) {
    Recorder().statuses[function] = gp::InvalidParameter;
  }
  // Without this responder the horizontal dpi is never written, and Rotate still goes on.
  Recorder().responders.erase("GdipGetImageHorizontalResolution");
  EXPECT_TRUE(RotateFully());
  EXPECT_EQ(LastGdipStatus, gp::Ok);
  EXPECT_EQ(target_.GetHandle(), kCanvas);
}

// Each case names the call that fails and the release calls that must follow it. __LINE__ lets
// SCOPED_TRACE point at the failing case. Release order differs by path: a failed drawing unwinds
// the transform, matrix and context before the canvas, while earlier failures dispose the canvas
// first.
TEST_F(RotateTest, EveryFailurePathReleasesWhatItMadeAndLeavesTheTarget) {
  const Argument canvas = Address(kCanvas), context = Address(kContext);
  const struct {
    int line;
    const char* failing;
    ExpectedCalls releases;  // the calls after the failing one
  } cases[] = {
      {__LINE__, "GdipCreateBitmapFromScan0", {}},
      {__LINE__, "GdipGetImageGraphicsContext", {{"GdipDisposeImage", {canvas}}}},
      {__LINE__, "GdipCreateSolidFill",
       {{"GdipDisposeImage", {canvas}}, {"GdipDeleteGraphics", {context}}}},
      {__LINE__, "GdipCreateMatrix",
       {{"GdipDisposeImage", {canvas}}, {"GdipDeleteGraphics", {context}}}},
      {__LINE__, "GdipDrawImage",
       {{"GdipResetWorldTransform", {context}},
        {"GdipDeleteMatrix", {Address(kMatrix)}},
        {"GdipDeleteGraphics", {context}},
        {"GdipDisposeImage", {canvas}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line);
    // Each case starts from a fresh recording, so the responders are installed again.
    recording::ResetRecorder();
    RespondAsALibrary();
    // A failing creation gives nothing.
    Recorder().responders.erase(c.failing);
    Recorder().statuses[c.failing] = gp::OutOfMemory;
    // kUntouched proves that Rotate itself wrote the OutOfMemory status.
    LastGdipStatus = kUntouched;
    EXPECT_FALSE(RotateFully());
    EXPECT_EQ(LastGdipStatus, gp::OutOfMemory);
    EXPECT_EQ(target_.GetHandle(), kTargetHeld);

    const auto& calls = Recorder().calls;
    // find_if takes the first call with the failing name, and in FullSequence each of these names
    // appears only once. For example, a failing GdipCreateBitmapFromScan0 sits at index 2, so
    // after = 3, and the expected list is the first three full calls with nothing added.
    const auto failed = std::find_if(calls.begin(), calls.end(),
                                     [&](const auto& call) { return call.function == c.failing; });
    ASSERT_NE(failed, calls.end());
    const std::size_t after = static_cast<std::size_t>(failed - calls.begin()) + 1;
    // The calls up to the failing one are those of a full Rotate.
    const ExpectedCalls full = FullSequence();
    ExpectedCalls expected(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(after));
    expected.insert(expected.end(), c.releases.begin(), c.releases.end());
    ExpectCalls(expected);
  }
}

TEST_F(RotateTest, ASourceWithoutABitmapFailsAtTheDrawing) {
  // With handle 0 and no width or height responders, the size queries fail and write nothing, but
  // their statuses do not stop Rotate. Only the failing GdipDrawImage decides the result, and its
  // failure path ends by disposing the canvas.
  source_.SetHandle(0);
  Recorder().responders.erase("GdipGetImageWidth");
  Recorder().responders.erase("GdipGetImageHeight");
  Recorder().statuses["GdipGetImageWidth"] = gp::InvalidParameter;
  Recorder().statuses["GdipGetImageHeight"] = gp::InvalidParameter;
  Recorder().statuses["GdipDrawImage"] = gp::InvalidParameter;
  EXPECT_FALSE(source_.Rotate(0, target_));
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
  EXPECT_EQ(target_.GetHandle(), kTargetHeld);
  EXPECT_EQ(Recorder().calls.back().function, "GdipDisposeImage");
}

}  // namespace
}  // namespace vantrel::graphics
