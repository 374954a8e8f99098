// Without its companion module the library still makes PNG (and the other files its C codecs
// write); only the calls that need the module answer GenericError. Run with
// VANTREL_GDIPLUS_QT_MODULE naming a file that does not exist.
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

// Both assertions run before SessionTest::SetUp, so a run where the variable is unset or empty
// stops before any session starts, and the test body is skipped.
class NoModuleTest : public SessionTest {
 protected:
  void SetUp() override {
    const char* module = std::getenv("VANTREL_GDIPLUS_QT_MODULE");
    ASSERT_NE(module, nullptr) << "run through ctest, which names a missing module";
    ASSERT_NE(std::string(module), "");
    SessionTest::SetUp();
  }

  // Saves into the caller's stream rather than returning bytes, so the loop below can see whether
  // a failed save left anything behind.
  GpStatus Save(GpBitmap* bitmap, const CLSID& encoder, VectorStream& stream) {
    return GdipSaveImageToStream(AsImage(bitmap), &stream, &encoder, nullptr);
  }
};

TEST_F(NoModuleTest, OnlyTheCallsThatNeedTheModuleFail) {
  // Two colours, and a ramp of many more.
  GpBitmap* symbol = MakeBitmap(16, 16);
  // The ramp's colours come from red = x * 6 and green = y * 6. At x = 39 red is 234, so the shift
  // never carries into the next channel, and the 40 x 40 pixels give up to 1600 colours.
  GpBitmap* ramp = MakeBitmap(40, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (x < 16 && y < 16) {
        // A checkerboard where (x + y) odd is black, so pixel (1, 0) is black, which the end of
        // the test reads back.
        ASSERT_EQ(GdipBitmapSetPixel(symbol, x, y, (x + y) % 2 ? 0xFF000000 : 0xFFFFFFFF), Ok);
      }
      ASSERT_EQ(GdipBitmapSetPixel(ramp, x, y, 0xFF000000u | (x * 6) << 16 | (y * 6) << 8), Ok);
    }
  }
  // Each row records its own __LINE__ so a failed expectation names the row. The rows run in order
  // on the same two bitmaps, so the last BMP row checks that a second failing call still answers.
  const struct {
    int line;
    GpBitmap* bitmap;
    const CLSID* encoder;
    GpStatus status;
  } cases[] = {
      {__LINE__, symbol, &EncoderClsidBMP, GenericError},
      {__LINE__, symbol, &EncoderClsidPNG, Ok},
      {__LINE__, ramp, &EncoderClsidPNG, Ok},
      {__LINE__, symbol, &EncoderClsidGIF, Ok},       // few colours: giflib alone
      {__LINE__, ramp, &EncoderClsidGIF, GenericError},  // a palette to choose
      {__LINE__, ramp, &EncoderClsidJPEG, Ok},
      {__LINE__, ramp, &EncoderClsidTIFF, Ok},
      {__LINE__, ramp, &EncoderClsidBMP, GenericError},  // asked again: still answered
  };
  for (const auto& row : cases) {
    // A fresh stream for each row: a failed save must leave it empty and a successful one must
    // write something.
    VectorStream stream;
    EXPECT_EQ(Save(row.bitmap, *row.encoder, stream), row.status) << "line " << row.line;
    EXPECT_EQ(stream.bytes.empty(), row.status != Ok) << "line " << row.line;
  }
  // The PNG is whole and the bitmap keeps working after the failed calls.
  VectorStream png;
  ASSERT_EQ(Save(symbol, EncoderClsidPNG, png), Ok);
  // libpng's simplified API needs the struct zeroed and version set before begin_read. Only the
  // header is read here, and png_image_free releases what the read allocated.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.bytes.data(), png.bytes.size()));
  EXPECT_EQ(image.width, 16u);
  png_image_free(&image);
  ARGB colour = 0;
  EXPECT_EQ(GdipBitmapGetPixel(symbol, 1, 0, &colour), Ok);
  EXPECT_EQ(colour, 0xFF000000u);
  EXPECT_EQ(GdipDisposeImage(AsImage(symbol)), Ok);
  EXPECT_EQ(GdipDisposeImage(AsImage(ramp)), Ok);
}

// The PNG and JPEG come from saving the ramp, while the BMP and icon bytes are written out by hand
// because saving a BMP itself fails without the module.
TEST_F(NoModuleTest, ReadingBmpAndIconFilesNeedsTheModuleAndTheOtherFormatsDoNot) {
  GpBitmap* ramp = MakeBitmap(40, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(GdipBitmapSetPixel(ramp, x, y, 0xFF000000u | (x * 6) << 16 | (y * 6) << 8), Ok);
    }
  }
  VectorStream png;
  VectorStream jpeg;
  ASSERT_EQ(Save(ramp, EncoderClsidPNG, png), Ok);
  ASSERT_EQ(Save(ramp, EncoderClsidJPEG, jpeg), Ok);
  // A 2 x 1 24-bit BMP, and an icon directory.
  const std::vector<std::uint8_t> bmp = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
      1,   0,   24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0,   0,   0,  0, 255, 255, 255, 0, 0, 0, 0, 0};
  const std::vector<std::uint8_t> ico = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0,
                                         48, 0, 0, 0, 22, 0, 0, 0};
  const struct {
    int line;
    std::vector<std::uint8_t> file;
    GpStatus status;
  } cases[] = {
      {__LINE__, bmp, GenericError},
      {__LINE__, ico, GenericError},
      {__LINE__, png.bytes, Ok},
      {__LINE__, jpeg.bytes, Ok},
  };
  for (const auto& row : cases) {
    // Every file is read both plainly and with colour management, and both reads must give the
    // row's status.
    for (const bool colourManaged : {false, true}) {
      VectorStream stream;
      stream.bytes = row.file;
      GpBitmap* decoded = nullptr;
      EXPECT_EQ(colourManaged ? GdipCreateBitmapFromStreamICM(&stream, &decoded)
                              : GdipCreateBitmapFromStream(&stream, &decoded),
                row.status)
          << "line " << row.line;
      // A failed read must leave the output null; only a decoded bitmap is disposed.
      EXPECT_EQ(decoded != nullptr, row.status == Ok) << "line " << row.line;
      if (decoded != nullptr) EXPECT_EQ(GdipDisposeImage(AsImage(decoded)), Ok);
    }
  }
  EXPECT_EQ(GdipDisposeImage(AsImage(ramp)), Ok);
}

TEST_F(NoModuleTest, OutlinesNeedTheModuleAndThePathStaysAsItWas) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 0, 0, 10, 10), Ok);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 2, UnitWorld, &pen), Ok);
  // Both outline calls fail without the module, and the point count read next shows the line's two
  // points untouched.
  EXPECT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), GenericError);
  EXPECT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), GenericError);
  INT count = 0;
  ASSERT_EQ(GdipGetPointCount(path, &count), Ok);
  EXPECT_EQ(count, 2);
  // A hit test near the line still answers, within half the pen's width.
  BOOL visible = 0;
  // (5, 5.5) is |5 - 5.5| / √2 ≈ 0.35 from the line y = x, inside the pen's half-width of 1, so
  // the hit test answers without the module.
  EXPECT_EQ(GdipIsOutlineVisiblePathPoint(path, 5, 5.5f, pen, nullptr, &visible), Ok);
  EXPECT_TRUE(visible);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
