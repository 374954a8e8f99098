// ImageWrap through the real graphics library: codec round trips through memory and files,
// turning, locked pixels, property items, palettes, areas and effects.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "graphics/effect_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/session.h"
#include "graphics/text_helpers.h"
#include "platform/gdiplus/gdiplus_flat.h"
#include "session_fixture.h"

namespace vantrel::graphics {
namespace {

namespace gp = platform::gdiplus;
using Pixels = std::vector<std::uint32_t>;

// 48 x 32 holds 3 x 2 of the pattern's 16 x 16 blocks.
constexpr int kWidth = 48;
constexpr int kHeight = 32;

// 16 x 16 blocks of a few colours (so GIF keeps them all and JPEG's blocks stay flat), with
// a half-transparent block where the format keeps alpha.
std::uint32_t PatternPixel(int x, int y, bool withAlpha) {
  static constexpr std::uint32_t kColours[] = {0xFFE02020, 0xFF20C040, 0xFF2040E0,
                                               0xFFF0F0F0, 0xFF101010, 0xFFE0C000};
  // block runs 0..5: x / 16 picks one of three columns and y / 16 one of two rows. For example,
  // (20, 20) gives 1 + 3 x 1 = 4, the half-transparent block. block % 6 always equals block here.
  const int block = (x / 16) + 3 * (y / 16);
  if (withAlpha && block == 4) return 0x80406080;
  return kColours[block % 6];
}

// The bitmap's pixels as 32bppARGB through a read lock; empty when the lock fails.
Pixels ReadPixels(ImageWrap& image) {
  // Each row starts at scan0 plus y strides, because stride is in bytes and need not equal width x
  // 4. Only width pixels are taken from each row.
  const auto width = static_cast<std::int32_t>(image.GetWidth());
  const auto height = static_cast<std::int32_t>(image.GetHeight());
  LockedBitmapRecord data;
  if (!image.LockBits({0, 0, width, height}, gp::ImageLockModeRead, kPixelFormat32bppArgb,
                      data)) {
    return {};
  }
  Pixels pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(data.scan0) + std::ptrdiff_t{y} * data.stride);
    pixels.insert(pixels.end(), row, row + width);
  }
  EXPECT_TRUE(image.UnlockBits(data));
  return pixels;
}

// Writes the pattern through a write lock.
bool WritePattern(ImageWrap& image, bool withAlpha) {
  // The lock always covers kWidth x kHeight, so the image must be at least that size.
  LockedBitmapRecord data;
  if (!image.LockBits({0, 0, kWidth, kHeight}, gp::ImageLockModeWrite, kPixelFormat32bppArgb,
                      data)) {
    return false;
  }
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data.scan0) +
                                                 std::ptrdiff_t{y} * data.stride);
    for (int x = 0; x < kWidth; ++x) row[x] = PatternPixel(x, y, withAlpha);
  }
  return image.UnlockBits(data);
}

Pixels Pattern(bool withAlpha) {
  Pixels pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) pixels.push_back(PatternPixel(x, y, withAlpha));
  }
  return pixels;
}

// The largest difference of one channel between two pictures of the same size; with
// `interiorOnly`, of the pixels at least 2 away from the pattern's block edges, where a lossy
// codec's smoothing of the colour planes does not reach.
int LargestChannelError(const Pixels& a, const Pixels& b, bool interiorOnly = false) {
  int largest = 0;
  // Only the shorter picture's length is compared. The x and y used for the interior test are
  // positions inside a 16-pixel block, found from a row length of kWidth, so interior means 2..13
  // in both directions. Each 32-bit pixel is split into its four bytes.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int x = static_cast<int>(i % kWidth) % 16;
    const int y = static_cast<int>(i / kWidth) % 16;
    if (interiorOnly && (x < 2 || x > 13 || y < 2 || y > 13)) continue;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = static_cast<int>((a[i] >> shift) & 0xFF);
      const int cb = static_cast<int>((b[i] >> shift) & 0xFF);
      largest = std::max(largest, std::abs(ca - cb));
    }
  }
  return largest;
}

class ImageWrapLibraryTest : public SessionTest {
 protected:
  // The wraps are released before the session ends. The temporary folder goes only if TempFile
  // made one.
  void TearDown() override {
    image_.Dispose();
    copy_.Dispose();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    SessionTest::TearDown();
  }

  // The folder is made once, on first use, and is named by the process id.
  std::filesystem::path TempFile(const std::string& name) {
    if (folder_.empty()) {
      folder_ = std::filesystem::temp_directory_path() /
                ("vantrel-image-wrap-" + std::to_string(::getpid()));
      std::filesystem::create_directories(folder_);
    }
    return folder_ / name;
  }

  void MakePattern(bool withAlpha) {
    ASSERT_TRUE(image_.CreateBitmap(kWidth, kHeight));
    ASSERT_TRUE(WritePattern(image_, withAlpha));
  }

  ImageWrap image_;
  ImageWrap copy_;
  std::filesystem::path folder_;
};

// keepsAlpha decides whether the pattern gets its half-transparent block before encoding.
struct Codec {
  const char* name;
  std::string_view format;
  bool keepsAlpha;
  int tolerance;  // per channel: 0 for lossless formats
};

// gtest prints a failing parameter by its codec name instead of its bytes.
void PrintTo(const Codec& codec, std::ostream* out) { *out << codec.name; }

// Only png and tif keep alpha, and only jpg is compared with a tolerance.
const Codec kCodecs[] = {
    {"png", kPngFormat, true, 0},   {"bmp", kBmpFormat, false, 0},
    {"jpg", kJpegFormat, false, 8}, {"gif", kGifFormat, false, 0},
    {"tif", kTiffFormat, true, 0},
};

class CodecRoundTripTest : public ImageWrapLibraryTest,
                           public ::testing::WithParamInterface<Codec> {
 protected:
  // Lossless formats must match exactly. The lossy one is checked only away from block edges,
  // within its tolerance.
  void ExpectTheImage(ImageWrap& decoded, const Codec& codec, const Pixels& expected) {
    EXPECT_EQ(decoded.GetWidth(), static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(decoded.GetHeight(), static_cast<std::uint32_t>(kHeight));
    EXPECT_EQ(decoded.GetRawFormat(), codec.format);
    const Pixels pixels = ReadPixels(decoded);
    ASSERT_EQ(pixels.size(), expected.size()) << "status " << LastGdipStatus;
    if (codec.tolerance == 0) {
      EXPECT_EQ(pixels, expected);
    } else {
      EXPECT_LE(LargestChannelError(pixels, expected, true), codec.tolerance);
    }
  }
};

// The same encoded picture is decoded three ways: from bytes, from a narrow file name, and from a
// UTF-16 name made by TextToWide.
TEST_P(CodecRoundTripTest, BytesAndFilesDecodeToTheEncodedPixels) {
  const Codec& codec = GetParam();
  MakePattern(codec.keepsAlpha);
  const Pixels expected = Pattern(codec.keepsAlpha);
  const std::vector<std::uint8_t> bytes = image_.SaveToBytes(codec.format);
  ASSERT_EQ(LastGdipStatus, gp::Ok);
  ASSERT_FALSE(bytes.empty());

  const bool decoded = copy_.CreateFromBytes(bytes);
  ASSERT_TRUE(decoded) << "status " << LastGdipStatus;
  {
    SCOPED_TRACE("from bytes");
    ExpectTheImage(copy_, codec, expected);
  }

  const std::filesystem::path path = TempFile(std::string("round-trip.") + codec.name);
  ASSERT_TRUE(image_.SaveToFile(path.string(), codec.format));
  ASSERT_TRUE(copy_.CreateFromFile(path.string()));
  {
    SCOPED_TRACE("from an ANSI name");
    ExpectTheImage(copy_, codec, expected);
  }
  ASSERT_TRUE(copy_.CreateFromFileW(TextToWide(path.string())));
  {
    SCOPED_TRACE("from a UTF-16 name");
    ExpectTheImage(copy_, codec, expected);
  }
}

// The test names end in the codec name, for example
// EveryCodec/CodecRoundTripTest.BytesAndFilesDecodeToTheEncodedPixels/png.
INSTANTIATE_TEST_SUITE_P(EveryCodec, CodecRoundTripTest, ::testing::ValuesIn(kCodecs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageWrapLibraryTest, BytesThatAreNoImageAnswerAStatus) {
  // 100 repeated bytes do not decode as any format. A failed decode leaves the wrap uncreated.
  const std::vector<std::uint8_t> noImage(100, 0x5A);
  EXPECT_FALSE(image_.CreateFromBytes(noImage));
  EXPECT_NE(LastGdipStatus, gp::Ok);
  EXPECT_FALSE(image_.IsCreated());
  EXPECT_FALSE(image_.CreateFromFile(TempFile("missing.png").string()));
  EXPECT_NE(LastGdipStatus, gp::Ok);
}

TEST_F(ImageWrapLibraryTest, LockedPixelsGoInAndComeBack) {
  MakePattern(true);
  EXPECT_EQ(ReadPixels(image_), Pattern(true));
  // (20, 20) lies in block 4, which holds the half-transparent colour.
  EXPECT_EQ(image_.GetPixel(20, 20), 0x80406080u);
  EXPECT_EQ(image_.GetPixel(0, 0), 0xFFE02020u);
  // A part of the bitmap, through a 24-bit lock: alpha is dropped on the way out and the
  // pixels written back are opaque.
  LockedBitmapRecord data;
  // The lock covers (16, 16) and (17, 16) at 3 bytes each. The bytes go blue, green, red, so
  // writing 01, 02, 03 reads back as 0xFF030201.
  ASSERT_TRUE(image_.LockBits({16, 16, 2, 1}, gp::ImageLockModeRead | gp::ImageLockModeWrite,
                              gp::PixelFormat24bppRGB, data));
  EXPECT_EQ(data.width, 2u);
  EXPECT_EQ(data.pixelFormat, gp::PixelFormat24bppRGB);
  auto* row = static_cast<std::uint8_t*>(data.scan0);
  row[0] = 0x01;  // blue of (16, 16)
  row[1] = 0x02;
  row[2] = 0x03;
  // A second lock while one is held is refused.
  LockedBitmapRecord other;
  EXPECT_FALSE(image_.LockBits({0, 0, 1, 1}, gp::ImageLockModeRead, kPixelFormat32bppArgb, other));
  EXPECT_EQ(LastGdipStatus, gp::WrongState);
  // Writes through the lock reach the bitmap only after UnlockBits.
  ASSERT_TRUE(image_.UnlockBits(data));
  EXPECT_EQ(image_.GetPixel(16, 16), 0xFF030201u);
}

TEST_F(ImageWrapLibraryTest, SetPixelIsWhatGetPixelReads) {
  // A new bitmap starts at 0 in every pixel. (4, 0) is one past the width, so it reads 0 and
  // leaves a non-Ok status.
  ASSERT_TRUE(image_.CreateBitmap(4, 3));
  EXPECT_TRUE(image_.SetPixel(3, 2, 0x7F102030));
  EXPECT_EQ(image_.GetPixel(3, 2), 0x7F102030u);
  EXPECT_EQ(image_.GetPixel(0, 0), 0u);
  EXPECT_EQ(image_.GetPixel(4, 0), 0u);
  EXPECT_NE(LastGdipStatus, gp::Ok);
  EXPECT_EQ(image_.GetWidth(), 4u);
  EXPECT_EQ(image_.GetHeight(), 3u);
  EXPECT_EQ(image_.GetPixelFormat(), kPixelFormat32bppArgb);
}

TEST_F(ImageWrapLibraryTest, RotateFlipTurnsByQuarterTurns) {
  ASSERT_TRUE(image_.CreateBitmap(3, 2));
  for (int y = 0; y < 2; ++y) {
    // Each pixel holds y x 3 + x, 0..5, so every position can be told apart after turning.
    for (int x = 0; x < 3; ++x) image_.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 3 + x));
  }
  const bool turned = image_.RotateFlip(gp::Rotate90FlipNone);
  ASSERT_TRUE(turned);
  ASSERT_EQ(image_.GetWidth(), 2u);
  ASSERT_EQ(image_.GetHeight(), 3u);
  // Clockwise: the old bottom-left pixel is the new top-left.
  EXPECT_EQ(image_.GetPixel(0, 0), 0xFF000003u);
  // Turning 3 x 2 clockwise gives 2 x 3: new (1, 0) is old (0, 0), and new (1, 2) is old (2, 0),
  // which is 2.
  EXPECT_EQ(image_.GetPixel(1, 0), 0xFF000000u);
  EXPECT_EQ(image_.GetPixel(1, 2), 0xFF000002u);
  // Three more quarter turns make four in all, so every pixel is back in place.
  for (int turn = 0; turn < 3; ++turn) ASSERT_TRUE(image_.RotateFlip(gp::Rotate90FlipNone));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(image_.GetPixel(x, y), 0xFF000000u | static_cast<std::uint32_t>(y * 3 + x));
    }
  }
}

TEST_F(ImageWrapLibraryTest, RotateByZeroDegreesMakesA99By49CanvasWithTheSourcesResolution) {
  ASSERT_TRUE(image_.CreateBitmap(100, 50));
  LockedBitmapRecord data;
  ASSERT_TRUE(image_.LockBits({0, 0, 100, 50}, gp::ImageLockModeWrite, kPixelFormat32bppArgb, data));
  for (int y = 0; y < 50; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data.scan0) +
                                                 std::ptrdiff_t{y} * data.stride);
    std::fill(row, row + 100, 0xFF3060C0u);
  }
  ASSERT_TRUE(image_.UnlockBits(data));
  // The resolution is set so the test can check that Rotate copies it to the canvas.
  image_.SetResolution(120, 240);
  const bool rotated = image_.Rotate(0, copy_, 0xFFFFFFFFu);
  ASSERT_TRUE(rotated) << "status " << LastGdipStatus;
  EXPECT_EQ(copy_.GetWidth(), 99u);
  EXPECT_EQ(copy_.GetHeight(), 49u);
  EXPECT_EQ(copy_.GetHorizontalResolution(), 120);
  EXPECT_EQ(copy_.GetVerticalResolution(), 240);
  // (49, 24) is the canvas centre. Within 1 per channel allows for filtering.
  EXPECT_LE(LargestChannelError({copy_.GetPixel(49, 24)}, {0xFF3060C0u}), 1);
  // The source is not changed.
  EXPECT_EQ(image_.GetWidth(), 100u);

  // A quarter turn of the square middle of a canvas keeps its colour at the centre.
  ImageWrap turned;
  // At 90 degrees the canvas is 49 x 99, and its centre is (24, 49).
  ASSERT_TRUE(image_.Rotate(90, turned, 0xFFFFFFFFu, gp::InterpolationModeNearestNeighbor));
  EXPECT_EQ(turned.GetWidth(), 49u);
  EXPECT_EQ(turned.GetHeight(), 99u);
  EXPECT_LE(LargestChannelError({turned.GetPixel(24, 49)}, {0xFF3060C0u}), 1);
  turned.Dispose();
}

TEST_F(ImageWrapLibraryTest, APropertySetIsReadBackAndRemoved) {
  ASSERT_TRUE(image_.CreateBitmap(8, 8));
  const std::string text = "a test picture";
  // The length counts the trailing zero: 14 characters plus 1 makes 15.
  PropertyItemRecord description{0x010E, static_cast<std::int32_t>(text.size() + 1),
                                 gp::PropertyTagTypeASCII,
                                 std::vector<std::uint8_t>(text.begin(), text.end())};
  description.value.push_back(0);
  const bool set = image_.SetPropertyItem(description);
  ASSERT_TRUE(set);
  PropertyItemRecord read;
  ASSERT_TRUE(image_.GetPropertyItem(0x010E, read));
  EXPECT_EQ(read.id, 0x010E);
  EXPECT_EQ(read.type, gp::PropertyTagTypeASCII);
  EXPECT_EQ(read.length, static_cast<std::int32_t>(text.size() + 1));
  EXPECT_EQ(read.value, description.value);
  std::vector<std::int32_t> ids;
  // GetPropertyIds returns how many ids it found, and the one just set must be among them.
  EXPECT_GE(image_.GetPropertyIds(ids), 1);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 0x010E), ids.end());

  EXPECT_TRUE(image_.RemovePropertyItem(0x010E));
  EXPECT_FALSE(image_.GetPropertyItem(0x010E, read));
  EXPECT_EQ(LastGdipStatus, gp::PropertyNotFound);
  // A bitmap made in memory has no frame delays.
  std::vector<std::int32_t> delays;
  EXPECT_FALSE(image_.GetFrameDelays(delays));
}

TEST_F(ImageWrapLibraryTest, APaletteOf256EntriesIsKept) {
  // SetPalette runs before either result is checked, so a failed creation is reported first.
  const bool created = image_.CreateBitmap(16, 16, gp::PixelFormat8bppIndexed);
  PaletteRecord palette{0, 256, {}};
  // Entry i is opaque, with red i and blue 255 - i, so no two entries are alike.
  for (std::uint32_t i = 0; i < 256; ++i) palette.entries.push_back(0xFF000000u | (i << 16) | (255 - i));
  const bool set = image_.SetPalette(palette);
  ASSERT_TRUE(created);
  ASSERT_TRUE(set);
  EXPECT_EQ(image_.GetPixelFormat(), gp::PixelFormat8bppIndexed);
  PaletteRecord read;
  ASSERT_TRUE(image_.GetPalette(read));
  EXPECT_EQ(read.count, 256);
  EXPECT_EQ(read.entries, palette.entries);
}

TEST_F(ImageWrapLibraryTest, AnAreaClonesIntoAnotherFormat) {
  MakePattern(true);
  // Columns 14..17 and rows 14..16 cross both block edges. The area includes the half-transparent
  // block, so an exact match shows that alpha survives the 32bppARGB clone.
  const bool cloned = image_.CloneAreaI({14, 14, 4, 3}, gp::PixelFormat32bppARGB, copy_);
  ASSERT_TRUE(cloned);
  EXPECT_EQ(copy_.GetWidth(), 4u);
  EXPECT_EQ(copy_.GetHeight(), 3u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(copy_.GetPixel(x, y), PatternPixel(14 + x, 14 + y, true)) << x << "," << y;
    }
  }
  ImageWrap whole;
  ASSERT_TRUE(image_.Clone(whole));
  EXPECT_EQ(ReadPixels(whole), Pattern(true));
  whole.Dispose();
}

TEST_F(ImageWrapLibraryTest, ABrightnessEffectLightensThePixels) {
  ASSERT_TRUE(image_.CreateBitmap(4, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) image_.SetPixel(x, y, 0xFF606060);
  }
  EffectWrap effect;
  const bool made = effect.Create(kBrightnessContrastEffect);
  ASSERT_TRUE(made);
  // Brightness +60, contrast 0.
  const std::int32_t parameters[2] = {60, 0};
  std::vector<std::uint8_t> bytes(sizeof parameters);
  std::memcpy(bytes.data(), parameters, sizeof parameters);
  ASSERT_TRUE(effect.SetParameters(bytes));
  ASSERT_TRUE(image_.ApplyEffect(effect));
  const std::uint32_t lighter = image_.GetPixel(1, 1);
  // Blue must rise above 0x60 while alpha stays fully opaque.
  EXPECT_GT(lighter & 0xFF, 0x60u);
  EXPECT_EQ(lighter >> 24, 0xFFu);
  // Only the area given changes.
  image_.SetPixel(0, 0, 0xFF606060);
  // (0, 0) is reset to the original grey first, so an unchanged value shows the area limit held.
  ASSERT_TRUE(image_.ApplyEffect(effect, RectIRecord{2, 2, 2, 2}));
  EXPECT_EQ(image_.GetPixel(0, 0), 0xFF606060u);
  EXPECT_TRUE(effect.Delete());
}

}  // namespace
}  // namespace vantrel::graphics
