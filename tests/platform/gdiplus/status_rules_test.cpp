// Bad input answers a status, never a crash: null pointers, stale, foreign and wrong-kind
// handles, sizes out of range, and calls without a session.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

// An indexed 8-bit code with the wrong ordinal: no pixel format has it.
constexpr PixelFormat kNoSuchFormat = 0x00030804;

// One expectation. The call is held unrun so that RunCases makes each call in list order, and
// line, filled with __LINE__ at the case, names the failing case in the message because all cases
// share one EXPECT statement.
struct Case {
  int line;
  std::function<GpStatus()> call;
  GpStatus expected;
};

// Uses EXPECT rather than ASSERT, so every case runs and reports even after one fails. Cases
// capture the test's locals by reference, so a case sees whatever earlier cases left in them.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << "case at line " << c.line;
}

// Gives a pointer of the requested handle type built from a fixed address that the tests never got
// from a creating call, so it stands for a handle the library did not issue.
template <class T>
T* Foreign() {
  return reinterpret_cast<T*>(std::uintptr_t{0x7F00DEADBEE0});
}

// Every test here starts inside the session that SessionTest opens. Each has one live object of
// each kind, plus two handles that were valid once and have since been freed.
class StatusRulesTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // 8 by 8, so x 8 in the pixel cases is one past the last column.
    bitmap = MakeBitmap(8, 8);
    // The graphics draws onto this bitmap, which is why filling through it must fail while the
    // bitmap is locked.
    ASSERT_EQ(GdipGetImageGraphicsContext(AsImage(bitmap), &graphics), Ok);
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &brush), Ok);
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathRectangle(path, 1, 1, 2, 2), Ok);
    // Created and then deleted at once: stalePath keeps a pointer the library really handed out
    // but no longer holds, unlike the Foreign one.
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &stalePath), Ok);
    ASSERT_EQ(GdipDeletePath(stalePath), Ok);
    // The same for a bitmap, freed through the image call.
    staleBitmap = MakeBitmap(2, 2);
    ASSERT_EQ(GdipDisposeImage(AsImage(staleBitmap)), Ok);
  }

  GpBitmap* bitmap = nullptr;
  GpBitmap* staleBitmap = nullptr;
  GpGraphics* graphics = nullptr;
  GpSolidFill* brush = nullptr;
  GpPath* path = nullptr;
  GpPath* stalePath = nullptr;
  // Output for the creation cases. Every one of them fails, so it must still be null at the end.
  GpBitmap* made = nullptr;
};

// Sides outside 1 to 65535 fail, and so do in-range sides whose buffer is too big: 16384 by 16385
// at four bytes a pixel is 1073807360 bytes, just over 2^30. With caller memory, a stride of 0
// fails. A stride of 12 is below the 16 bytes that four 32-bit pixels need. A stride of 14 covers
// four 24-bit pixels (12 bytes) but is not a multiple of 4.
TEST_F(StatusRulesTest, BitmapCreationRejectsBadSizesFormatsAndMemory) {
  std::uint8_t memory[64] = {};
  RunCases({
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(0, 5, 0, PixelFormat32bppARGB, nullptr, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(5, -1, 0, PixelFormat32bppARGB, nullptr, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(65536, 1, 0, PixelFormat32bppARGB, nullptr, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(1, 65536, 0, PixelFormat32bppARGB, nullptr, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(16384, 16385, 0, PixelFormat32bppARGB, nullptr, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(65535, 65535, 0, PixelFormat32bppARGB, nullptr, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(4, 4, 0, kNoSuchFormat, nullptr, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, memory, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(4, 4, 12, PixelFormat32bppARGB, memory, &made); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(4, 4, 14, PixelFormat24bppRGB, memory, &made); }, InvalidParameter},
  });
  // No failing creation may leave a handle behind in its output.
  EXPECT_EQ(made, nullptr);
}

// Each handle argument is checked both for liveness and for kind. A live brush, path, graphics or
// bitmap passed where another kind is expected must fail just as a freed or foreign one does.
// Output pointers and pixel coordinates are checked as well.
TEST_F(StatusRulesTest, StaleForeignNullAndWrongKindHandlesAreRejected) {
  GpGraphics* context = nullptr;
  ARGB colour = 0;
  UINT width = 0;
  RunCases({
      {__LINE__, [&] { return GdipDisposeImage(AsImage(staleBitmap)); }, InvalidParameter},
      {__LINE__, [&] { return GdipDisposeImage(nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipDisposeImage(Foreign<GpImage>()); }, InvalidParameter},
      {__LINE__, [&] { return GdipDisposeImage(reinterpret_cast<GpImage*>(brush)); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetImageWidth(reinterpret_cast<GpImage*>(path), &width); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetImageGraphicsContext(AsImage(staleBitmap), &context); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(graphics), &context); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetImageGraphicsContext(AsImage(bitmap), nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipFillPath(graphics, AsBrush(brush), stalePath); }, InvalidParameter},
      {__LINE__, [&] { return GdipFillPath(graphics, AsBrush(brush), Foreign<GpPath>()); }, InvalidParameter},
      {__LINE__, [&] { return GdipFillPath(graphics, AsBrush(brush), reinterpret_cast<GpPath*>(brush)); }, InvalidParameter},
      {__LINE__, [&] { return GdipFillPath(graphics, reinterpret_cast<GpBrush*>(path), path); }, InvalidParameter},
      {__LINE__, [&] { return GdipFillPath(nullptr, AsBrush(brush), path); }, InvalidParameter},
      {__LINE__, [&] { return GdipFillPath(reinterpret_cast<GpGraphics*>(bitmap), AsBrush(brush), path); }, InvalidParameter},
      {__LINE__, [&] { return GdipAddPathRectangle(stalePath, 0, 0, 1, 1); }, InvalidParameter},
      {__LINE__, [&] { return GdipAddPathRectangle(reinterpret_cast<GpPath*>(graphics), 0, 0, 1, 1); }, InvalidParameter},
      {__LINE__, [&] { return GdipDeletePath(stalePath); }, InvalidParameter},
      {__LINE__, [&] { return GdipDeletePath(reinterpret_cast<GpPath*>(brush)); }, InvalidParameter},
      {__LINE__, [&] { return GdipDeleteBrush(reinterpret_cast<GpBrush*>(path)); }, InvalidParameter},
      {__LINE__, [&] { return GdipDeleteBrush(nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipDeleteGraphics(reinterpret_cast<GpGraphics*>(bitmap)); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetSolidFillColor(brush, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipBitmapGetPixel(bitmap, 8, 0, &colour); }, InvalidParameter},
      {__LINE__, [&] { return GdipBitmapGetPixel(bitmap, 0, -1, &colour); }, InvalidParameter},
      {__LINE__, [&] { return GdipBitmapGetPixel(bitmap, 0, 0, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipBitmapSetPixel(staleBitmap, 0, 0, 0); }, InvalidParameter},
  });
}

// Enum values just past the last valid one, the named Invalid members and a negative fill mode all
// fail, as does a path handle given as graphics. The last three cases set valid values, which the
// read-back below checks.
TEST_F(StatusRulesTest, SettingsAndFillModesOutsideTheirRangesAreRejected) {
  GpPath* other = nullptr;
  RunCases({
      {__LINE__, [&] { return GdipSetSmoothingMode(graphics, SmoothingModeInvalid); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetSmoothingMode(graphics, static_cast<SmoothingMode>(7)); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetSmoothingMode(reinterpret_cast<GpGraphics*>(path), SmoothingModeAntiAlias); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetInterpolationMode(graphics, static_cast<InterpolationMode>(8)); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetInterpolationMode(graphics, InterpolationModeInvalid); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetCompositingQuality(graphics, static_cast<CompositingQuality>(5)); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetCompositingQuality(graphics, CompositingQualityInvalid); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreatePath(static_cast<GpFillMode>(2), &other); }, InvalidParameter},
      {__LINE__, [&] { return GdipCreatePath(FillModeWinding, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetPathFillMode(path, static_cast<GpFillMode>(-1)); }, InvalidParameter},
      {__LINE__, [&] { return GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias); }, Ok},
      {__LINE__, [&] { return GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic); }, Ok},
      {__LINE__, [&] { return GdipSetCompositingQuality(graphics, CompositingQualityHighQuality); }, Ok},
  });
  // Reads the three settings back to show that the accepted calls stored their values rather than
  // only answering Ok.
  SmoothingMode smoothing{};
  InterpolationMode interpolation{};
  CompositingQuality quality{};
  ASSERT_EQ(GdipGetSmoothingMode(graphics, &smoothing), Ok);
  ASSERT_EQ(GdipGetInterpolationMode(graphics, &interpolation), Ok);
  ASSERT_EQ(GdipGetCompositingQuality(graphics, &quality), Ok);
  EXPECT_EQ(smoothing, SmoothingModeAntiAlias);
  EXPECT_EQ(interpolation, InterpolationModeHighQualityBicubic);
  EXPECT_EQ(quality, CompositingQualityHighQuality);
}

// Covers the size-then-fill pattern of the encoder list and the parameter list, encoder lookup by
// class id, and the checks on the stream, file name, image and parameters of each save.
TEST_F(StatusRulesTest, EncodingCallsRejectBadBuffersEncodersAndParameters) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  // 64 spare bytes, so the size - 1 case fails because of the size argument alone, not because the
  // buffer is really short.
  std::vector<std::uint8_t> buffer(size + 64);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  VectorStream stream;
  // A class id that matches no encoder. Both it and ImageFormatPNG, a file-format id rather than
  // an encoder's class id, are expected to answer UnknownImageFormat.
  const CLSID unknown{0x12345678, 0, 0, {}};
  // Just past 100, so the JPEG quality is out of range. The same block is refused by the PNG
  // encoder as well.
  UINT32 quality = 101;
  EncoderParameters badQuality{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
  // A multi-frame save flag handed to GdipSaveAdd. The case expects WrongState, since no
  // multi-frame save was begun on this image.
  UINT32 wrongFlag = EncoderValueMultiFrame;
  EncoderParameters multiFrame{1, {{EncoderSaveFlag, 1, EncoderParameterValueTypeLong, &wrongFlag}}};
  // Declares one value but gives no pointer to it.
  EncoderParameters noValue{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, nullptr}}};
  UINT listSize = 0;
  // Sizes the JPEG parameter list so that a case below can ask for it with one byte too few.
  ASSERT_EQ(GdipGetEncoderParameterListSize(AsImage(bitmap), &EncoderClsidJPEG, &listSize), Ok);
  std::vector<std::uint8_t> list(listSize);
  auto* parameters = reinterpret_cast<EncoderParameters*>(list.data());
  RunCases({
      {__LINE__, [&] { return GdipGetImageEncodersSize(nullptr, &size); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetImageEncodersSize(&count, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetImageEncoders(count - 1, size, codecs); }, InsufficientBuffer},
      {__LINE__, [&] { return GdipGetImageEncoders(count, size - 1, codecs); }, InsufficientBuffer},
      {__LINE__, [&] { return GdipGetImageEncoders(count, size, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(bitmap), &stream, &ImageFormatPNG, nullptr); }, UnknownImageFormat},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(bitmap), &stream, &unknown, nullptr); }, UnknownImageFormat},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(bitmap), nullptr, &EncoderClsidPNG, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(bitmap), &stream, nullptr, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(staleBitmap), &stream, &EncoderClsidPNG, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(bitmap), &stream, &EncoderClsidJPEG, &badQuality); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(bitmap), &stream, &EncoderClsidJPEG, &noValue); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToStream(AsImage(bitmap), &stream, &EncoderClsidPNG, &badQuality); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToFile(AsImage(bitmap), nullptr, &EncoderClsidPNG, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToFile(AsImage(bitmap), u"", &EncoderClsidPNG, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveImageToFile(AsImage(bitmap), u"/nonexistent-folder/x.png", &EncoderClsidPNG, nullptr); }, Win32Error},
      {__LINE__, [&] { return GdipGetEncoderParameterListSize(AsImage(bitmap), &unknown, &listSize); }, UnknownImageFormat},
      {__LINE__, [&] { return GdipGetEncoderParameterListSize(AsImage(bitmap), &EncoderClsidJPEG, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipGetEncoderParameterList(AsImage(bitmap), &EncoderClsidJPEG, listSize - 1, parameters); }, InsufficientBuffer},
      {__LINE__, [&] { return GdipGetEncoderParameterList(AsImage(bitmap), &EncoderClsidJPEG, listSize, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveAdd(AsImage(bitmap), &multiFrame); }, WrongState},
      {__LINE__, [&] { return GdipSaveAdd(AsImage(bitmap), nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdipSaveAddImage(AsImage(bitmap), AsImage(staleBitmap), &multiFrame); }, InvalidParameter},
  });
  // None of the failing saves wrote a byte to the stream.
  EXPECT_TRUE(stream.bytes.empty());
  // Every call that took the stream gave back any reference it added, so the count is 1 again.
  EXPECT_EQ(stream.references, 1u);
}

// A stream whose writes fail makes the save answer Win32Error, and the save still releases the
// reference it took.
TEST_F(StatusRulesTest, AFailingStreamIsReportedAndItsReferenceReturned) {
  VectorStream stream;
  stream.failWrites = true;
  EXPECT_EQ(GdipSaveImageToStream(AsImage(bitmap), &stream, &EncoderClsidPNG, nullptr), Win32Error);
  EXPECT_EQ(stream.references, 1u);
}

// While a lock is held, the bitmap refuses a second lock, pixel reads and drawing through its
// graphics. After unlocking, a second unlock answers WrongState and the lock's own arguments are
// checked.
TEST_F(StatusRulesTest, LockedBitmapsRefuseOtherAccessUntilUnlocked) {
  BitmapData data;
  ARGB colour = 0;
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  RunCases({
      {__LINE__, [&] { return GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data); }, WrongState},
      {__LINE__, [&] { return GdipBitmapGetPixel(bitmap, 0, 0, &colour); }, WrongState},
      {__LINE__, [&] { return GdipFillPath(graphics, AsBrush(brush), path); }, WrongState},
  });
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  // Starts at x 4 and is 5 wide, so it ends at 9 on an 8-wide bitmap and the lock must fail.
  GpRect outside{4, 4, 5, 1};
  // A lock mode of 0 asks for neither reading nor writing. The last case shows pixel access works
  // again once unlocked.
  RunCases({
      {__LINE__, [&] { return GdipBitmapUnlockBits(bitmap, &data); }, WrongState},
      {__LINE__, [&] { return GdipBitmapLockBits(bitmap, &outside, ImageLockModeRead, PixelFormat32bppARGB, &data); }, InvalidParameter},
      {__LINE__, [&] { return GdipBitmapLockBits(bitmap, nullptr, 0, PixelFormat32bppARGB, &data); }, InvalidParameter},
      {__LINE__, [&] { return GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, kNoSuchFormat, &data); }, InvalidParameter},
      {__LINE__, [&] { return GdipBitmapGetPixel(bitmap, 0, 0, &colour); }, Ok},
  });
}

// Without a session, every call answers GdiplusNotInitialized even with null arguments, so the
// session check comes before any argument check, and nothing is created.
TEST(SessionRules, CallsWithoutASessionAnswerNotInitialized) {
  GpBitmap* bitmap = nullptr;
  GpPath* path = nullptr;
  GpSolidFill* brush = nullptr;
  UINT count = 0, size = 0;
  RunCases({
      {__LINE__, [&] { return GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap); }, GdiplusNotInitialized},
      {__LINE__, [&] { return GdipCreatePath(FillModeAlternate, &path); }, GdiplusNotInitialized},
      {__LINE__, [&] { return GdipCreateSolidFill(0, &brush); }, GdiplusNotInitialized},
      {__LINE__, [&] { return GdipFillPath(nullptr, nullptr, nullptr); }, GdiplusNotInitialized},
      {__LINE__, [&] { return GdipGetImageEncodersSize(&count, &size); }, GdiplusNotInitialized},
      {__LINE__, [&] { return GdipDisposeImage(nullptr); }, GdiplusNotInitialized},
  });
  EXPECT_EQ(bitmap, nullptr);
}

// GdipAlloc and GdipFree need no session. A zero-byte request still returns a block, and freeing
// null is accepted.
TEST(SessionRules, TheAllocatorWorksWithOrWithoutASession) {
  void* block = GdipAlloc(64);
  ASSERT_NE(block, nullptr);
  // Writes the whole block to show that all 64 bytes are usable.
  std::memset(block, 0xAB, 64);
  GdipFree(block);
  void* empty = GdipAlloc(0);
  EXPECT_NE(empty, nullptr);
  GdipFree(empty);
  GdipFree(nullptr);
}

// Each bad argument makes startup fail without writing the token: a null token, a null input,
// version 3, and a suppressed background thread while the third, output argument is null.
TEST(SessionRules, StartupChecksItsArguments) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  GdiplusStartupInput future;
  future.GdiplusVersion = 3;
  GdiplusStartupInput suppressed;
  suppressed.SuppressBackgroundThread = 1;
  RunCases({
      {__LINE__, [&] { return GdiplusStartup(nullptr, &input, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdiplusStartup(&token, nullptr, nullptr); }, InvalidParameter},
      {__LINE__, [&] { return GdiplusStartup(&token, &future, nullptr); }, UnsupportedGdiplusVersion},
      {__LINE__, [&] { return GdiplusStartup(&token, &suppressed, nullptr); }, InvalidParameter},
  });
  EXPECT_EQ(token, 0u);
  GdiplusShutdown(12345);  // not a token: ignored
}

// Objects made in one session stop answering after that session shuts down. Each kind fails with
// InvalidParameter in the next session rather than NotInitialized.
TEST(SessionRules, ShutdownFreesObjectsAndTheirHandlesStopWorking) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  // The same size as newer below, so the width check alone could not tell them apart if the old
  // handle were revived.
  GpBitmap* bitmap = MakeBitmap(16, 16);
  GpGraphics* graphics = nullptr;
  GpSolidFill* brush = nullptr;
  GpPath* path = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(AsImage(bitmap), &graphics), Ok);
  ASSERT_EQ(GdipCreateSolidFill(0xFF102030, &brush), Ok);
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 8, 8), Ok);
  // A fill that succeeds, so the graphics, brush and path have all been used when the session
  // ends.
  ASSERT_EQ(GdipFillPath(graphics, AsBrush(brush), path), Ok);
  GdiplusShutdown(token);

  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  // New objects of the next session must not revive the old handles.
  GpBitmap* newer = MakeBitmap(16, 16);
  GpPath* newerPath = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &newerPath), Ok);
  UINT width = 0;
  ARGB colour = 0;
  // The old handles answer InvalidParameter because a session is open again; only newer, made in
  // it, still works.
  EXPECT_EQ(GdipGetImageWidth(AsImage(bitmap), &width), InvalidParameter);
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 0, 0, &colour), InvalidParameter);
  EXPECT_EQ(GdipFillPath(graphics, AsBrush(brush), path), InvalidParameter);
  EXPECT_EQ(GdipDeleteBrush(AsBrush(brush)), InvalidParameter);
  EXPECT_EQ(GdipDeletePath(path), InvalidParameter);
  EXPECT_EQ(GdipDeleteGraphics(graphics), InvalidParameter);
  EXPECT_EQ(GdipGetImageWidth(AsImage(newer), &width), Ok);
  EXPECT_EQ(width, 16u);
  GdiplusShutdown(token);
  // With no session left, even the live handle answers GdiplusNotInitialized.
  EXPECT_EQ(GdipGetImageWidth(AsImage(newer), &width), GdiplusNotInitialized);
}

// Sessions nest: each startup gets its own token, and objects live on until the last open session
// shuts down.
TEST(SessionRules, NestedSessionsKeepObjectsUntilTheLastCloses) {
  ULONG_PTR outer = 0, inner = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&outer, &input, nullptr), Ok);
  ASSERT_EQ(GdiplusStartup(&inner, &input, nullptr), Ok);
  EXPECT_NE(outer, inner);
  GpBitmap* bitmap = MakeBitmap(3, 3);
  GdiplusShutdown(inner);
  UINT width = 0;
  EXPECT_EQ(GdipGetImageWidth(AsImage(bitmap), &width), Ok);
  GdiplusShutdown(outer);
  EXPECT_EQ(GdipGetImageWidth(AsImage(bitmap), &width), GdiplusNotInitialized);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
