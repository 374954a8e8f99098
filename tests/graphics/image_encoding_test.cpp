// Encoding images to memory and files through the library's encoders.
#include <gtest/gtest.h>

#include <QImage>
#include <tiffio.h>

#include <filesystem>

#include "graphics/encoders.h"
#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/library_binding.h"
#include "graphics/path_wrap.h"
#include "graphics/session.h"
#include "graphics/solid_brush_wrap.h"
#include "graphics/text_helpers.h"
#include "platform/gdiplus/gdiplus_flat.h"
#include "tests/support/file_bytes.h"
#include "session_fixture.h"

namespace vantrel::graphics {
namespace {

namespace gp = platform::gdiplus;
using Bytes = std::vector<std::uint8_t>;

// Compared as whole text with each parameter's guid, so only an exact match, braces and letter
// case included, finds the quality entry.
constexpr std::string_view kQualityParameter = "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}";
// The PNG test checks the encoded output's first bytes against this; it checks the length first.
const Bytes kPngSignature{137, 80, 78, 71, 13, 10, 26, 10};

// Each test paints one bitmap into image_ and checks an encoder's output against it, reading the
// expected pixels back through the library itself.
class ImageEncodingTest : public SessionTest {
 protected:
  // A Generate-like picture: anti-aliased black and white squares on transparency, so edge
  // pixels are partly transparent and grey.
  void Paint(int width, int height) {
    // An ASSERT in a void helper returns only from Paint, so the calling test goes on and a failed
    // bitmap shows up again in its later checks.
    ASSERT_TRUE(image_.CreateBitmap(width, height));
    GraphicsWrap context;
    ASSERT_TRUE(context.FromImage(image_));
    context.SetSmoothingMode(4);
    SolidBrushWrap dark, light;
    dark.Create(0xFF000000);
    light.Create(0xFFFFFFFF);
    PathWrap darkPath, lightPath;
    darkPath.Create();
    lightPath.Create();
    // Five by five cells. row*3 has the same parity as row, so isDark makes a checkerboard: row 0
    // starts dark and row 1 (3+0=3) starts light. For width 256 a cell is 51.2 wide and its square
    // 50.2, which leaves a gap and fractional edges that smoothing turns into partly covered
    // pixels.
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 5; ++column) {
        const bool isDark = (row * 3 + column) % 2 == 0;
        // All squares of one colour go into one path, so two paths and two brushes are enough.
        PathWrap& path = isDark ? darkPath : lightPath;
        path.AddRectangle(column * width / 5.0f, row * height / 5.0f, width / 5.0f - 1,
                          height / 5.0f - 1);
        ASSERT_TRUE(context.FillPath(isDark ? dark : light, path));
      }
    }
  }

  // Reads the expected colour from the library rather than from a second model of the drawing, so
  // the comparison tests only the encoding. The function is bound on first use and kept in a
  // static.
  std::uint32_t Pixel(int x, int y) {
    using GetPixel = decltype(gp::GdipBitmapGetPixel);
    static auto* const getPixel =
        reinterpret_cast<GetPixel*>(BindGraphicsFunction("GdipBitmapGetPixel"));
    gp::ARGB colour = 0;
    EXPECT_EQ(getPixel(reinterpret_cast<gp::GpBitmap*>(image_.GetHandle()), x, y, &colour),
              gp::Ok);
    return colour;
  }

  void ExpectDecodesToTheBitmap(const QImage& decoded, int width, int height) {
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.width(), width);
    ASSERT_EQ(decoded.height(), height);
    // Converting to ARGB32 makes pixel() give the same 0xAARRGGBB layout as the library's ARGB, so
    // the two compare as plain integers.
    const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t expected = Pixel(x, y);
        const std::uint32_t actual = argb.pixel(x, y);
        // Every mismatch is counted, but only the first five are reported, so a wholly wrong image
        // gives five lines and a count rather than one line per pixel.
        if (actual != expected && ++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << actual
                        << " instead of " << expected;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }

  // Each test's bitmap is disposed here, before the base teardown, so the tests need not dispose
  // it themselves.
  void TearDown() override {
    image_.Dispose();
    SessionTest::TearDown();
  }

  ImageWrap image_;
};

TEST_F(ImageEncodingTest, SaveToBytesWithThePngIdentifierGivesThePixels) {
  Paint(256, 256);
  // The tests treat a status of 0 as success. LastGdipStatus holds the status of the most recent
  // library call.
  const Bytes png = image_.SaveToBytes(kPngFormat);
  EXPECT_EQ(LastGdipStatus, 0);
  // The size check comes first so that std::equal never reads past a short output.
  ASSERT_GE(png.size(), kPngSignature.size());
  EXPECT_TRUE(std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin()));
  ExpectDecodesToTheBitmap(
      QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG"), 256, 256);
}

TEST_F(ImageEncodingTest, UnknownFormatsGiveNoBytesAndAFailedStatus) {
  Paint(16, 16);
  // __LINE__ in each row lets a failure name the row that caused it.
  const struct {
    int line;
    std::optional<std::string_view> format;
  } cases[] = {
      {__LINE__, "{b96b3caf-0728-11d3-9d7b-0000f81ef32e}"},  // lower case names no encoder
      {__LINE__, "not a guid"},
      {__LINE__, std::nullopt},  // a bitmap in memory: no encoder has its raw format
  };
  for (const auto& c : cases) {
    // Reset on each round, so a non-zero status can only come from this save.
    LastGdipStatus = 0;
    EXPECT_TRUE(image_.SaveToBytes(c.format).empty()) << "line " << c.line;
    EXPECT_NE(LastGdipStatus, 0) << "line " << c.line;
  }
  // Failed saves leave the bitmap's raw format as it was, and that raw format is what the nullopt
  // row asks an encoder for.
  EXPECT_EQ(image_.GetRawFormat(), kMemoryBmpFormat);
}

TEST_F(ImageEncodingTest, SaveToFileWWithoutAFormatWritesABmp) {
  Paint(20, 12);
  const auto path = std::filesystem::path(::testing::TempDir()) / "vantrel-save-w.bmp";
  // Removed first so that a file left by an earlier run cannot satisfy the checks.
  std::filesystem::remove(path);
  ASSERT_TRUE(image_.SaveToFileW(TextToWide(path.string())));
  const Bytes bytes = vantrel::testing::FileBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  // A BMP file starts with the bytes 'B' and 'M'. When no format is given, SaveToFileW chose BMP.
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // Only the size is compared here. The BMP file just has to decode with the painted dimensions.
  const QImage decoded(QString::fromStdString(path.string()), "BMP");
  EXPECT_EQ(decoded.width(), 20);
  EXPECT_EQ(decoded.height(), 12);
  std::filesystem::remove(path);
}

TEST_F(ImageEncodingTest, SaveToFileWritesTheNamedFormat) {
  Paint(32, 32);
  const auto path = std::filesystem::path(::testing::TempDir()) / "vantrel-save.png";
  ASSERT_TRUE(image_.SaveToFile(path.string(), kPngFormat));
  ExpectDecodesToTheBitmap(QImage(QString::fromStdString(path.string()), "PNG"), 32, 32);
  std::filesystem::remove(path);
  // The second save uses the path that was just removed, so the exists check shows that a failed
  // save creates no file.
  EXPECT_FALSE(image_.SaveToFile(path.string()));  // raw format: no encoder
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ImageEncodingTest, ListEncodersDescribesEachFormatOnce) {
  std::vector<CodecInfo> encoders;
  // The answer is the record count and must equal the number of records put into the vector.
  const std::int32_t count = ListEncoders(encoders);
  EXPECT_EQ(LastGdipStatus, 0);
  ASSERT_EQ(count, static_cast<std::int32_t>(encoders.size()));
  for (std::string_view format : {kBmpFormat, kJpegFormat, kGifFormat, kTiffFormat, kPngFormat}) {
    const auto found = std::count_if(encoders.begin(), encoders.end(),
                                     [&](const CodecInfo& c) { return c.formatId == format; });
    EXPECT_EQ(found, 1) << format;
  }
  for (const CodecInfo& codec : encoders) {
    // 38 characters is the braced text form of a GUID: 32 hex digits, four hyphens and two braces.
    EXPECT_EQ(codec.encoderId.size(), 38u);
    EXPECT_FALSE(codec.mimeType.empty()) << codec.formatId;
    // The signature patterns are sigCount patterns of sigSize bytes, laid end to end. For 2
    // patterns of 8 bytes that is 16 bytes. Each mask matches its pattern byte for byte.
    EXPECT_EQ(codec.sigPattern.size(), static_cast<std::size_t>(codec.sigCount * codec.sigSize));
    EXPECT_EQ(codec.sigMask.size(), codec.sigPattern.size());
  }
  const auto png = std::find_if(encoders.begin(), encoders.end(),
                                [](const CodecInfo& c) { return c.formatId == kPngFormat; });
  ASSERT_NE(png, encoders.end());
  EXPECT_EQ(png->mimeType, "image/png");
  EXPECT_EQ(FindEncoder(kPngFormat), png->encoderId);
  // FindEncoder reads the records on its own: it finds what the list shows, for every format.
  for (const CodecInfo& codec : encoders) {
    // Compared with the first record of the format, since a format other than the five above may
    // appear more than once and FindEncoder is expected to answer the first.
    const auto first = std::find_if(encoders.begin(), encoders.end(), [&](const CodecInfo& c) {
      return c.formatId == codec.formatId;
    });
    EXPECT_EQ(FindEncoder(codec.formatId), first->encoderId) << codec.formatId;
    EXPECT_EQ(LastGdipStatus, 0);
  }
  // Matching is exact text: the lower-case spelling names no encoder, and an empty format gives an
  // empty answer.
  EXPECT_EQ(FindEncoder("{b96b3caf-0728-11d3-9d7b-0000f81ef32e}"), "");
  EXPECT_EQ(FindEncoder(""), "");
}

TEST_F(ImageEncodingTest, JpegOffersAQualityParameterThatTheEncoderHonours) {
  Paint(64, 64);
  EncoderParamList params;
  ASSERT_TRUE(image_.GetEncoderParams(kJpegFormat, params));
  // count mirrors the number of entries read.
  EXPECT_EQ(params.count, static_cast<std::int32_t>(params.params.size()));
  const auto quality = std::find_if(params.params.begin(), params.params.end(),
                                    [](const EncoderParam& p) { return p.guid == kQualityParameter; });
  ASSERT_NE(quality, params.params.end());
  for (const EncoderParam& p : params.params) {
    // An entry's value bytes are numberOfValues values, each the size that its type calls for.
    EXPECT_EQ(p.value.size(), p.numberOfValues * EncoderValueSize(p.type)) << p.guid;
  }

  // Encodes with a single quality value. declaredCount is set apart from the array so that the
  // rows below can try counts that disagree with it.
  const auto encodeAt = [&](std::int32_t level, std::int32_t declaredCount) {
    EncoderParamList chosen;
    chosen.count = declaredCount;
    EncoderParam param{std::string(kQualityParameter), 1, 4, {}};
    // The level goes in the first of four bytes and the others stay zero, so only levels up to 255
    // fit. The levels 5 and 100 both fit.
    param.value = {static_cast<std::uint8_t>(level), 0, 0, 0};
    chosen.params.push_back(param);
    return image_.SaveToBytes(kJpegFormat, &chosen);
  };
  const Bytes low = encodeAt(5, 1);
  EXPECT_EQ(LastGdipStatus, 0);
  const Bytes high = encodeAt(100, 1);
  EXPECT_EQ(LastGdipStatus, 0);
  ASSERT_FALSE(low.empty());
  // A lower quality gives a smaller JPEG, which shows that the parameter reached the encoder.
  EXPECT_LT(low.size(), high.size());
  // A count above the array's length reaches the library as the array's length.
  EXPECT_EQ(encodeAt(5, 1000), low);
  // Count 0 must give exactly the bytes of a save made with no list.
  EXPECT_EQ(encodeAt(5, 0), image_.SaveToBytes(kJpegFormat));  // count 0: no parameter read
}

TEST_F(ImageEncodingTest, GetEncoderParamsReadsEveryEntryOfTheList) {
  Paint(8, 8);
  constexpr std::string_view kCompression = "{E09D739D-CCD4-44EE-8EBA-3FBF8BE4FC58}";
  constexpr std::string_view kColorDepth = "{66087055-AD66-4C7C-9A18-38A2310B8337}";
  constexpr std::string_view kSaveFlag = "{292266FC-AC40-47BF-8CFC-A85B89A655DE}";
  const struct {
    int line;
    std::string_view format;
    std::vector<std::string_view> guids;
    std::vector<std::size_t> valueBytes;
  } cases[] = {
      {__LINE__, kJpegFormat, {kQualityParameter}, {8}},
      {__LINE__, kTiffFormat, {kCompression, kColorDepth, kSaveFlag}, {20, 16, 4}},
      {__LINE__, kPngFormat, {}, {}},  // an empty list empties the array
  };
  for (const auto& c : cases) {
    // Each row starts with a stale entry, which shows that the list is replaced and not appended
    // to.
    EncoderParamList params{1, {EncoderParam{"stale", 1, 1, {9}}}};
    ASSERT_TRUE(image_.GetEncoderParams(c.format, params)) << "line " << c.line;
    EXPECT_EQ(LastGdipStatus, 0) << "line " << c.line;
    // ASSERT stops the row before the loop indexes past a short list.
    ASSERT_EQ(params.params.size(), c.guids.size()) << "line " << c.line;
    EXPECT_EQ(params.count, static_cast<std::int32_t>(c.guids.size())) << "line " << c.line;
    for (std::size_t i = 0; i < c.guids.size(); ++i) {
      EXPECT_EQ(params.params[i].guid, c.guids[i]) << "line " << c.line << ", entry " << i;
      EXPECT_EQ(params.params[i].value.size(), c.valueBytes[i])
          << "line " << c.line << ", entry " << i;
    }
  }
}

TEST_F(ImageEncodingTest, GetEncoderParamsFailingLeavesTheListAlone) {
  Paint(8, 8);
  EncoderParamList params{1, {EncoderParam{"x", 1, 1, {9}}}};
  // The call fails, and the list keeps its one entry with its guid unchanged.
  EXPECT_FALSE(image_.GetEncoderParams("{00000000-0000-0000-0000-000000000000}", params));
  EXPECT_NE(LastGdipStatus, 0);
  ASSERT_EQ(params.params.size(), 1u);
  EXPECT_EQ(params.params[0].guid, "x");
}

TEST_F(ImageEncodingTest, SaveAddMakesAMultiPageTiff) {
  Paint(16, 16);
  ImageWrap second;
  ASSERT_TRUE(second.CreateBitmap(8, 8));
  const auto path = std::filesystem::path(::testing::TempDir()) / "vantrel-pages.tif";
  constexpr std::string_view kSaveFlag = "{292266FC-AC40-47BF-8CFC-A85B89A655DE}";
  // Builds a one-entry list holding the save flag, with value in its first byte.
  const auto flag = [&](std::uint8_t value) {
    return EncoderParamList{1, {EncoderParam{std::string(kSaveFlag), 1, 4, {value, 0, 0, 0}}}};
  };
  const EncoderParamList multiFrame = flag(18), nextPage = flag(23), flush = flag(20);
  // libtiff opens the file only after the flush call. Each page is one TIFF directory, so the
  // 16x16 and 8x8 bitmaps give two.
  ASSERT_TRUE(image_.SaveToFile(path.string(), kTiffFormat, &multiFrame));
  EXPECT_TRUE(image_.SaveAddImage(second, nextPage));
  EXPECT_TRUE(image_.SaveAdd(flush));
  TIFF* tiff = TIFFOpen(path.string().c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  EXPECT_EQ(TIFFNumberOfDirectories(tiff), 2);
  TIFFClose(tiff);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vantrel::graphics
