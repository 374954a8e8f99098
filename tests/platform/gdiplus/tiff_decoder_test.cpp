// TIFF decoding: each page in the pixel format it is stored in, its palette, its resolution,
// and the pages as frames, on files the tests write with libtiff.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdiplus/decoding/frame_set.h"
#include "platform/gdiplus/objects/bitmap_lock.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "tests/platform/gdiplus/decoded_pixels.h"
#include "tests/platform/gdiplus/tiff_builder.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two rows of a 1-bit page. The photometric only decides whether 0 is black or white, so the
// expected stored bytes are the same for both.
TiffPagePlan Bilevel(std::uint16_t photometric) {
  // 10 wide: two bytes a row, the last six bits padding.
  return {10, 2, 1, 1, photometric, {}, {0b10110000, 0b01000000, 0b00001111, 0b11000000}};
}

// Three 4-bit indices, 0, 15 and 2, with the low nibble of the second byte as padding. Only those
// three map entries are set, each in one channel, so the palette test sees each channel's
// 16-to-8-bit conversion.
TiffPagePlan Palette4() {
  TiffPagePlan page{3, 1, 4, 1, PHOTOMETRIC_PALETTE, {}, {0x0F, 0x20}};
  page.red.assign(16, 0);
  page.green.assign(16, 0);
  page.blue.assign(16, 0);
  page.red[0] = 0xFFFF;
  page.green[15] = 0x8080;
  page.blue[2] = 0x1234;
  return page;
}

// 2 by 2 grey, one byte per pixel.
TiffPagePlan Grey8() { return {2, 2, 8, 1, PHOTOMETRIC_MINISBLACK, {}, {0, 50, 200, 255}}; }

// Two pixels in RGB order, which the bitmap is expected to store as BGR.
TiffPagePlan Rgb8() { return {2, 1, 8, 3, PHOTOMETRIC_RGB, {}, {1, 2, 3, 4, 5, 6}}; }

// Two RGBA pixels whose fourth sample is of the given kind.
TiffPagePlan Rgba8(std::uint16_t alpha) {
  return {2, 1, 8, 4, PHOTOMETRIC_RGB, {alpha}, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// 16-bit values written low byte first. This is the order the bitmap stores them in and, for the
// builder, the machine order on a little-endian machine.
Bytes Words16(std::initializer_list<std::uint16_t> samples) {
  Bytes bytes;
  for (std::uint16_t sample : samples) {
    bytes.push_back(static_cast<std::uint8_t>(sample));
    bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
  }
  return bytes;
}

// One row of 16-bit grey, with the width taken from the sample count and each sample written low
// byte first.
TiffPagePlan Grey16(std::uint16_t photometric, const std::vector<std::uint16_t>& samples) {
  TiffPagePlan page;
  page.width = static_cast<std::uint32_t>(samples.size());
  page.height = 1;
  page.bits = 16;
  page.photometric = photometric;
  for (const std::uint16_t sample : samples) {
    page.rows.push_back(static_cast<std::uint8_t>(sample));
    page.rows.push_back(static_cast<std::uint8_t>(sample >> 8));
  }
  return page;
}

// rowBytes is how many bytes of each row are compared, and palette is compared entry for entry
// when it is given. colourSpace is compared with the colour-space bits of the file flags.
struct LayoutCase {
  int line;
  TiffPagePlan page;
  PixelFormat format;
  std::size_t rowBytes;
  Bytes rows;  // as the bitmap stores them
  std::vector<ARGB> palette;
  UINT paletteFlags;
  UINT colourSpace;
};

// These are the layouts the decoder keeps directly. 1-bit pages keep their bits, with MinIsWhite
// only swapping the two palette entries. 16-bit MinIsWhite grey is inverted, so 0x1234 becomes
// 0xEDCB, and RGB turns into BGR. Associated alpha gives a premultiplied format and unassociated
// alpha a plain one. An unspecified extra sample is dropped, leaving 24 bits.
TEST(TiffDecoderTest, EachLayoutIsKeptAsStored) {
  const LayoutCase cases[] = {
      {__LINE__, Bilevel(PHOTOMETRIC_MINISBLACK), PixelFormat1bppIndexed, 2,
       {0b10110000, 0b01000000, 0b00001111, 0b11000000}, {0xFF000000, 0xFFFFFFFF},
       PaletteFlagsGrayScale, ImageFlagsColorSpaceGRAY},
      {__LINE__, Bilevel(PHOTOMETRIC_MINISWHITE), PixelFormat1bppIndexed, 2,
       {0b10110000, 0b01000000, 0b00001111, 0b11000000}, {0xFFFFFFFF, 0xFF000000},
       PaletteFlagsGrayScale, ImageFlagsColorSpaceGRAY},
      {__LINE__, Palette4(), PixelFormat4bppIndexed, 2, {0x0F, 0x20}, {}, 0,
       ImageFlagsColorSpaceRGB},
      {__LINE__, Grey8(), PixelFormat8bppIndexed, 2, {0, 50, 200, 255}, {}, PaletteFlagsGrayScale,
       ImageFlagsColorSpaceGRAY},
      {__LINE__, Grey16(PHOTOMETRIC_MINISBLACK, {0, 0x1234, 0x8001, 0xFFFF}),
       PixelFormat16bppGrayScale, 8, Words16({0, 0x1234, 0x8001, 0xFFFF}), {}, 0,
       ImageFlagsColorSpaceGRAY},
      {__LINE__, Grey16(PHOTOMETRIC_MINISWHITE, {0, 0x1234, 0x8001, 0xFFFF}),
       PixelFormat16bppGrayScale, 8, Words16({0xFFFF, 0xEDCB, 0x7FFE, 0}), {}, 0,
       ImageFlagsColorSpaceGRAY},
      {__LINE__, Rgb8(), PixelFormat24bppRGB, 6, {3, 2, 1, 6, 5, 4}, {}, 0,
       ImageFlagsColorSpaceRGB},
      {__LINE__, Rgba8(EXTRASAMPLE_UNASSALPHA), PixelFormat32bppARGB, 8, {3, 2, 1, 4, 7, 6, 5, 8},
       {}, 0, ImageFlagsColorSpaceRGB},
      {__LINE__, Rgba8(EXTRASAMPLE_ASSOCALPHA), PixelFormat32bppPARGB, 8,
       {3, 2, 1, 4, 7, 6, 5, 8}, {}, 0, ImageFlagsColorSpaceRGB},
      {__LINE__, Rgba8(EXTRASAMPLE_UNSPECIFIED), PixelFormat24bppRGB, 6, {3, 2, 1, 7, 6, 5}, {}, 0,
       ImageFlagsColorSpaceRGB},
      {__LINE__, {1, 1, 16, 3, PHOTOMETRIC_RGB, {}, Words16({0x1111, 0x2222, 0xFFFE})},
       PixelFormat48bppRGB, 6, Words16({0xFFFE, 0x2222, 0x1111}), {}, 0, ImageFlagsColorSpaceRGB},
      {__LINE__,
       {1, 1, 16, 4, PHOTOMETRIC_RGB, {EXTRASAMPLE_UNASSALPHA},
        Words16({0x1111, 0x2222, 0x3333, 0x8001})},
       PixelFormat64bppARGB, 8, Words16({0x3333, 0x2222, 0x1111, 0x8001}), {}, 0,
       ImageFlagsColorSpaceRGB},
      {__LINE__,
       {1, 1, 16, 4, PHOTOMETRIC_RGB, {EXTRASAMPLE_ASSOCALPHA},
        Words16({0x1111, 0x2222, 0x3333, 0x8001})},
       PixelFormat64bppPARGB, 8, Words16({0x3333, 0x2222, 0x1111, 0x8001}), {}, 0,
       ImageFlagsColorSpaceRGB},
  };
  for (const LayoutCase& c : cases) {
    const Bytes file = WriteTiff({c.page});
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Decode(DecodeTiff, file, bitmap), Ok) << c.line;
    EXPECT_EQ(bitmap->PixelFormatCode(), c.format) << c.line;
    EXPECT_EQ(bitmap->Width(), static_cast<int>(c.page.width)) << c.line;
    EXPECT_EQ(bitmap->Height(), static_cast<int>(c.page.height)) << c.line;
    EXPECT_EQ(RowBytes(*bitmap, c.rowBytes), c.rows) << c.line;
    // Indexed formats may carry a palette that the case does not list, but other formats must have
    // none.
    if (!c.palette.empty()) EXPECT_EQ(bitmap->Info().palette, c.palette) << c.line;
    if (!IsIndexedFormat(c.format)) EXPECT_TRUE(bitmap->Info().palette.empty()) << c.line;
    EXPECT_EQ(bitmap->Info().paletteFlags, c.paletteFlags) << c.line;
    EXPECT_EQ(bitmap->Info().fileFlags & 0xF0, c.colourSpace) << c.line;
    EXPECT_EQ(bitmap->Info().rawFormat, ImageFormatTIFF) << c.line;
    EXPECT_EQ(FrameDimensionOf(*bitmap), FrameDimensionPage) << c.line;
    EXPECT_EQ(FrameCountOf(*bitmap), 1u) << c.line;
  }
}

// An 8-bit grey page gets a full 256-entry grey ramp. A colour map keeps each 16-bit value's high
// byte, so 0xFFFF gives 0xFF, 0x8080 gives 0x80 and 0x1234 gives 0x12, and unset entries are
// black.
TEST(TiffDecoderTest, GreyAndColourMapPalettes) {
  std::unique_ptr<Bitmap> grey;
  ASSERT_EQ(Decode(DecodeTiff, WriteTiff({Grey8()}), grey), Ok);
  ASSERT_EQ(grey->Info().palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(grey->Info().palette[i], 0xFF000000u | i << 16 | i << 8 | i);
  }
  std::unique_ptr<Bitmap> mapped;
  ASSERT_EQ(Decode(DecodeTiff, WriteTiff({Palette4()}), mapped), Ok);
  const std::vector<ARGB>& palette = mapped->Info().palette;
  ASSERT_EQ(palette.size(), 16u);
  EXPECT_EQ(palette[0], 0xFFFF0000u);
  EXPECT_EQ(palette[1], 0xFF000000u);
  EXPECT_EQ(palette[2], 0xFF000012u) << "16-bit map values keep their high byte";
  EXPECT_EQ(palette[15], 0xFF008000u);
}

// Grey samples of 16 bits keep them all, little-endian whatever the file's order, and lock as
// the nearest 8-bit grey: white is 65535, reversed for MinIsWhite.
TEST(TiffDecoderTest, SixteenBitGreyLocksAsItsNearestGrey) {
  // Chosen around the rounding points of division by 257: 0x0080 / 257 is 0.498 and rounds to 0,
  // 0x0081 / 257 is 0.502 and rounds to 1, and 0x8080 / 257 is exactly 128.
  const std::vector<std::uint16_t> samples = {0,      1,      0x0080, 0x0081, 0x0101, 0x1234,
                                              0x7F7F, 0x8080, 0xABCD, 0xFEFF, 0xFFFE, 0xFFFF};
  // Both byte orders must give the same stored bytes.
  for (const bool bigEndian : {false, true}) {
    for (const std::uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
      SCOPED_TRACE(::testing::Message() << (bigEndian ? "big-endian" : "little-endian")
                                        << ", photometric " << photometric);
      std::unique_ptr<Bitmap> bitmap;
      ASSERT_EQ(Decode(DecodeTiff, WriteTiff({Grey16(photometric, samples)}, bigEndian), bitmap),
                Ok);
      ASSERT_EQ(bitmap->PixelFormatCode(), PixelFormat16bppGrayScale);
      Bytes stored;
      std::vector<ARGB> expected;
      for (std::uint16_t sample : samples) {
        // MinIsWhite samples are inverted before storage, so the expected bytes and greys both use
        // the inverted value.
        if (photometric == PHOTOMETRIC_MINISWHITE) sample = static_cast<std::uint16_t>(~sample);
        stored.push_back(static_cast<std::uint8_t>(sample));
        stored.push_back(static_cast<std::uint8_t>(sample >> 8));
        // The nearest 8-bit grey of a 16-bit sample, which a 32-bit lock is expected to report.
        const auto grey = static_cast<ARGB>(std::lround(sample / 257.0));
        expected.push_back(0xFF000000u | grey << 16 | grey << 8 | grey);
      }
      EXPECT_EQ(RowBytes(*bitmap, stored.size()), stored);
      BitmapData data{};
      ASSERT_EQ(LockBitmap(*bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, data), Ok);
      const auto* locked = static_cast<const ARGB*>(data.Scan0);
      EXPECT_EQ(std::vector<ARGB>(locked, locked + samples.size()), expected);
      EXPECT_EQ(UnlockBitmap(*bitmap, data), Ok);
    }
  }
}

// Tiled, separate-plane and sub-byte pages all arrive as 32bppARGB, with each pixel's colour as
// written.
TEST(TiffDecoderTest, OtherLayoutsComeThroughTheRgbaReader) {
  // 20x20 so that tiles are cut at the edges; separate planes; 2-bit grey.
  TiffPagePlan tiled{20, 20, 8, 3, PHOTOMETRIC_RGB};
  TiffPagePlan planes{20, 20, 8, 3, PHOTOMETRIC_RGB};
  // Red and green step by 12 per column and row, up to 228, and blue is x + y, so any shifted or
  // swapped pixel changes the words.
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(x * 12),
                                   static_cast<std::uint8_t>(y * 12),
                                   static_cast<std::uint8_t>(x + y)};
      tiled.rows.insert(tiled.rows.end(), rgb, rgb + 3);
      expected.push_back(0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
  }
  tiled.tiled = true;
  planes.rows = tiled.rows;
  planes.separatePlanes = true;
  // The rows stay as stored whatever the orientation tag says, as on the direct path.
  TiffPagePlan bottomUp = tiled;
  bottomUp.orientation = ORIENTATION_BOTLEFT;
  TiffPagePlan mirrored = planes;
  mirrored.orientation = ORIENTATION_TOPRIGHT;
  // Each page is written to its own file and decoded alone.
  for (const TiffPagePlan& page : {tiled, planes, bottomUp, mirrored}) {
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Decode(DecodeTiff, WriteTiff({page}), bitmap), Ok);
    EXPECT_EQ(bitmap->PixelFormatCode(), PixelFormat32bppARGB);
    EXPECT_EQ(Words(*bitmap), expected)
        << (page.tiled ? "tiled" : "planes") << ", orientation " << page.orientation;
  }
  // Four 2-bit samples, 0, 1, 2 and 3, in one byte, expected to spread over 0 to 255 in steps of
  // 0x55.
  TiffPagePlan grey2{4, 1, 2, 1, PHOTOMETRIC_MINISBLACK, {}, {0b00011011}};
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeTiff, WriteTiff({grey2}), bitmap), Ok);
  EXPECT_EQ(Words(*bitmap),
            (std::vector<std::uint32_t>{0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}));
}

// Unassociated alpha read this way comes out premultiplied. With alpha 128, 200 * 128 / 255 is
// 100.4, 100 gives 50.2 and 50 gives 25.1. That gives the expected 100, 50 and 25, with one step
// of tolerance.
TEST(TiffDecoderTest, ExtraSamplesThroughTheRgbaReaderArePremultiplied) {
  TiffPagePlan page{16, 16, 8, 4, PHOTOMETRIC_RGB, {EXTRASAMPLE_UNASSALPHA}};
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t pixel[4] = {200, 100, 50, 128};
    page.rows.insert(page.rows.end(), pixel, pixel + 4);
  }
  page.tiled = true;
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeTiff, WriteTiff({page}), bitmap), Ok);
  EXPECT_EQ(bitmap->PixelFormatCode(), PixelFormat32bppPARGB);
  // An inner pixel of the single 16 by 16 tile.
  const std::uint32_t word = WordAt(*bitmap, 5, 5);
  EXPECT_EQ(word >> 24, 128u);
  EXPECT_NEAR(static_cast<int>(word >> 16 & 0xFF), 100, 1);
  EXPECT_NEAR(static_cast<int>(word >> 8 & 0xFF), 50, 1);
  EXPECT_NEAR(static_cast<int>(word & 0xFF), 25, 1);
}

// Centimetre values are multiplied by 2.54, so 100 gives 254 and 40 gives 101.6. A unitless
// resolution, or none at all, gives 96 and leaves the real-dpi flag clear.
TEST(TiffDecoderTest, ResolutionInInchesOrCentimetres) {
  struct Case {
    int line;
    std::optional<float> x, y;
    std::uint16_t unit;
    REAL dpiX, dpiY;
    bool real;
  };
  const Case cases[] = {
      {__LINE__, 300.0f, 150.0f, RESUNIT_INCH, 300, 150, true},
      {__LINE__, 100.0f, 40.0f, RESUNIT_CENTIMETER, 254, 101.6f, true},
      {__LINE__, 72.0f, 72.0f, RESUNIT_NONE, 96, 96, false},
      {__LINE__, std::nullopt, std::nullopt, RESUNIT_INCH, 96, 96, false},
  };
  for (const Case& c : cases) {
    TiffPagePlan page = Grey8();
    page.resolutionX = c.x;
    page.resolutionY = c.y;
    page.resolutionUnit = c.unit;
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Decode(DecodeTiff, WriteTiff({page}), bitmap), Ok) << c.line;
    EXPECT_FLOAT_EQ(bitmap->Info().dpiX, c.dpiX) << c.line;
    EXPECT_FLOAT_EQ(bitmap->Info().dpiY, c.dpiY) << c.line;
    EXPECT_EQ((bitmap->Info().fileFlags & ImageFlagsHasRealDPI) != 0, c.real) << c.line;
  }
}

// Three pages in different formats. The first page is active after decoding, only the page
// dimension is accepted, and index 3 is one past the last page.
TEST(TiffDecoderTest, PagesAreFramesWithTheirOwnFormats) {
  TiffPagePlan second = Rgb8();
  second.resolutionX = second.resolutionY = 200.0f;
  const Bytes file = WriteTiff({Bilevel(PHOTOMETRIC_MINISWHITE), second, Palette4()});
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeTiff, file, bitmap), Ok);
  EXPECT_EQ(FrameDimensionOf(*bitmap), FrameDimensionPage);
  EXPECT_EQ(FrameCountOf(*bitmap), 3u);
  EXPECT_EQ(bitmap->PixelFormatCode(), PixelFormat1bppIndexed);
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionTime, 1), InvalidParameter);
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionPage, 3), InvalidParameter);

  ASSERT_EQ(SelectFrame(*bitmap, FrameDimensionPage, 1), Ok);
  EXPECT_EQ(bitmap->PixelFormatCode(), PixelFormat24bppRGB);
  EXPECT_EQ(bitmap->Width(), 2);
  EXPECT_EQ(RowBytes(*bitmap, 6), (Bytes{3, 2, 1, 6, 5, 4}));
  EXPECT_TRUE(bitmap->Info().palette.empty());
  // The resolution comes from the selected page.
  EXPECT_EQ(bitmap->Info().dpiX, 200);
  EXPECT_EQ(bitmap->Info().activeFrame, 1u);

  ASSERT_EQ(SelectFrame(*bitmap, FrameDimensionPage, 2), Ok);
  EXPECT_EQ(bitmap->PixelFormatCode(), PixelFormat4bppIndexed);
  EXPECT_EQ(bitmap->Info().palette.size(), 16u);
  EXPECT_EQ(bitmap->Info().dpiX, 96) << "the page holds no resolution";

  // Going back to page 0 restores its bits and the white-first palette of MinIsWhite.
  ASSERT_EQ(SelectFrame(*bitmap, FrameDimensionPage, 0), Ok);
  EXPECT_EQ(RowBytes(*bitmap, 2), (Bytes{0b10110000, 0b01000000, 0b00001111, 0b11000000}));
  EXPECT_EQ(bitmap->Info().palette, (std::vector<ARGB>{0xFFFFFFFF, 0xFF000000}));
}

// A GIF header is rejected as UnknownImageFormat, and no bitmap is made.
TEST(TiffDecoderTest, OtherContentIsNoTiff) {
  const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(Decode(DecodeTiff, gif, bitmap), UnknownImageFormat);
  EXPECT_EQ(bitmap, nullptr);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
