// GIF decoding: palettes, transparency, interlacing, every frame composed as the disposal
// methods say, delays and the loop count, on files the tests write with giflib.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdiplus/codecs/multi_page_save.h"
#include "platform/gdiplus/decoding/frame_set.h"
#include "tests/platform/gdiplus/decoded_pixels.h"
#include "tests/platform/gdiplus/gif_builder.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, T = 0;

const PropertyValue* Property(const Bitmap& bitmap, PROPID id) {
  for (const PropertyValue& property : bitmap.Info().properties) {
    if (property.id == id) return &property;
  }
  return nullptr;
}

std::vector<std::int32_t> Delays(const Bitmap& bitmap) {
  const PropertyValue* property = Property(bitmap, PropertyTagFrameDelay);
  if (property == nullptr) return {};
  EXPECT_EQ(property->type, PropertyTagTypeLong);
  std::vector<std::int32_t> delays(property->value.size() / 4);
  std::memcpy(delays.data(), property->value.data(), delays.size() * 4);
  return delays;
}

TEST(GifDecoderTest, OneFrameIsIndexedWithItsPaletteAndTransparentEntry) {
  GifPlan plan{3, 2, {kRed, kGreen, kBlue, kWhite}};
  plan.frames.push_back({0, 0, 3, 2, {0, 1, 2, 3, 2, 1}, {}, false, true, 0, 7, 2});
  const auto file = WriteGif(plan);
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeGif, file, bitmap), Ok);
  EXPECT_EQ(bitmap->PixelFormatCode(), PixelFormat8bppIndexed);
  EXPECT_EQ(RowBytes(*bitmap, 3), (std::vector<std::uint8_t>{0, 1, 2, 3, 2, 1}));
  const ImageInfo& info = bitmap->Info();
  EXPECT_EQ(info.palette, (std::vector<ARGB>{R, G, 0x000000FF, W}))
      << "the transparent entry keeps its colour with alpha 0";
  EXPECT_EQ(info.paletteFlags, PaletteFlagsHasAlpha);
  EXPECT_EQ(info.rawFormat, ImageFormatGIF);
  EXPECT_EQ(info.dpiX, 96);
  EXPECT_EQ(info.dpiY, 96);
  EXPECT_EQ(FrameDimensionOf(*bitmap), FrameDimensionTime);
  EXPECT_EQ(FrameCountOf(*bitmap), 1u);
  EXPECT_EQ(Delays(*bitmap), (std::vector<std::int32_t>{7}));
  EXPECT_EQ(Property(*bitmap, PropertyTagLoopCount), nullptr) << "no NETSCAPE2.0 block";
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionTime, 0), Ok);
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionTime, 1), InvalidParameter);
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionPage, 0), InvalidParameter);
}

TEST(GifDecoderTest, InterlacedRowsAndLocalPalettesLandWhereTheyBelong) {
  // Ten rows reach every interlace pass; the local table replaces the file's.
  GifPlan plan{2, 10, {kRed, kGreen}};
  GifFramePlan frame{0, 0, 2, 10};
  for (int y = 0; y < 10; ++y) {
    frame.indices.push_back(static_cast<std::uint8_t>(y % 4));
    frame.indices.push_back(static_cast<std::uint8_t>(3 - y % 4));
  }
  frame.palette = {kWhite, kBlue, kGreen, kRed};
  frame.interlaced = true;
  plan.frames.push_back(frame);
  const auto file = WriteGif(plan);
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeGif, file, bitmap), Ok);
  EXPECT_EQ(RowBytes(*bitmap, 2), frame.indices);
  EXPECT_EQ(bitmap->Info().palette, (std::vector<ARGB>{W, B, G, R}));
  EXPECT_EQ(bitmap->Info().paletteFlags, 0u);
}

// A screen of 4x2 and four frames, one for each disposal method:
//   0: all red, kept                  -> R R R R / R R R R
//   1: (1,0) green and transparent, background after -> R G R R / R R R R
//   2: (0,1) two blue, previous after -> R T T R / B B R R (frame 1's area cleared)
//   3: (3,0) white over transparent   -> R T T W / R R R R (frame 2's area restored)
GifPlan Animation() {
  GifPlan plan{4, 2, {kRed, kGreen, kBlue, kWhite}};
  plan.loopCount = 0;
  plan.frames.push_back({0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, {}, false, true, 1, 10, -1});
  plan.frames.push_back({1, 0, 2, 1, {1, 3}, {}, false, true, 2, 20, 3});
  plan.frames.push_back({0, 1, 2, 1, {2, 2}, {}, false, true, 3, 30, -1});
  plan.frames.push_back({3, 0, 1, 2, {3, 1}, {}, false, true, 0, 40, 1});
  return plan;
}

const std::vector<std::uint32_t> kComposed[] = {
    {R, R, R, R, R, R, R, R},
    {R, G, R, R, R, R, R, R},
    {R, T, T, R, B, B, R, R},
    {R, T, T, W, R, R, R, R},
};

TEST(GifDecoderTest, EveryFrameIsComposedAsTheDisposalMethodsSay) {
  const auto file = WriteGif(Animation());
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeGif, file, bitmap), Ok);
  EXPECT_EQ(bitmap->PixelFormatCode(), PixelFormat32bppARGB);
  EXPECT_EQ(FrameCountOf(*bitmap), 4u);
  EXPECT_EQ(Words(*bitmap), kComposed[0]);
  EXPECT_EQ(Delays(*bitmap), (std::vector<std::int32_t>{10, 20, 30, 40}));
  const PropertyValue* loop = Property(*bitmap, PropertyTagLoopCount);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->type, PropertyTagTypeShort);
  EXPECT_EQ(loop->value, (std::vector<std::uint8_t>{0, 0})) << "0: for ever";
  // Out of order, each frame from the start of the file.
  for (UINT index : {3u, 1u, 2u, 0u, 3u}) {
    ASSERT_EQ(SelectFrame(*bitmap, FrameDimensionTime, index), Ok) << index;
    EXPECT_EQ(Words(*bitmap), kComposed[index]) << "frame " << index;
    EXPECT_EQ(bitmap->Info().activeFrame, index);
    EXPECT_EQ(bitmap->Info().rawFormat, ImageFormatGIF) << "the image's own facts stay";
    EXPECT_EQ(Delays(*bitmap).size(), 4u);
  }
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionTime, 4), InvalidParameter);
}

TEST(GifDecoderTest, ALockedImageKeepsItsFrame) {
  const auto file = WriteGif(Animation());
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeGif, file, bitmap), Ok);
  bitmap->Lock().emplace();
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionTime, 1), WrongState);
  bitmap->Lock().reset();
  EXPECT_EQ(Words(*bitmap), kComposed[0]);
}

TEST(GifDecoderTest, FramesOffTheScreenAreClippedAndUncoveredPixelsShowTheBackground) {
  // One frame reaching past the screen's right and bottom edges, no control block.
  GifPlan plan{3, 3, {kRed, kGreen, kBlue, kWhite}};
  plan.background = 3;
  plan.frames.push_back({1, 1, 3, 3, {0, 1, 2, 1, 2, 0, 2, 0, 1}, {}, false, false});
  const auto file = WriteGif(plan);
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeGif, file, bitmap), Ok);
  EXPECT_EQ(RowBytes(*bitmap, 3), (std::vector<std::uint8_t>{3, 3, 3, 3, 0, 1, 3, 1, 2}));
  EXPECT_EQ(Delays(*bitmap), (std::vector<std::int32_t>{0}));
}

PropertyValue LongsProperty(PROPID id, std::vector<std::int32_t> values) {
  PropertyValue property{id, PropertyTagTypeLong, std::vector<std::uint8_t>(values.size() * 4)};
  std::memcpy(property.value.data(), values.data(), property.value.size());
  return property;
}

TEST(GifDecoderTest, SavedFramesTakeTheirImagesDelaysAndTheFirstOnesLoopCount) {
  VectorStream stream;
  MultiPageSave save(EncoderKind::Gif, SaveTarget::ToStream(&stream), EncoderOptions{});
  Bitmap red(3, 2, StoredFormat::Argb32), blue(3, 2, StoredFormat::Argb32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      red.Pixels().Write(x, y, R);
      blue.Pixels().Write(x, y, x == 1 ? 0x20FFFFFFu : B);
    }
  }
  ImageInfo first;  // the loop count as a SHORT, the active frame's delay
  first.properties = {LongsProperty(PropertyTagFrameDelay, {5, 25}),
                      {PropertyTagLoopCount, PropertyTagTypeShort, {3, 0}}};
  first.activeFrame = 1;
  ImageInfo second;  // a LONG loop count is not for a later frame to set
  second.properties = {LongsProperty(PropertyTagFrameDelay, {70}),
                       LongsProperty(PropertyTagLoopCount, {9})};
  second.activeFrame = 4;  // past its delays: the first one
  ImageInfo third;         // no delay at all
  ASSERT_EQ(save.AddPage(red.Pixels(), {}, first), Ok);
  ASSERT_EQ(save.AddPage(blue.Pixels(), {}, second), Ok);
  ASSERT_EQ(save.AddPage(red.Pixels(), {}, third), Ok);

  std::unique_ptr<Bitmap> decoded;
  ASSERT_EQ(Decode(DecodeGif, stream.bytes, decoded), Ok);
  EXPECT_EQ(Delays(*decoded), (std::vector<std::int32_t>{25, 70, 0}));
  const PropertyValue* loop = Property(*decoded, PropertyTagLoopCount);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->value, (std::vector<std::uint8_t>{3, 0}));
  ASSERT_EQ(SelectFrame(*decoded, FrameDimensionTime, 1), Ok);
  EXPECT_EQ(Words(*decoded), (std::vector<std::uint32_t>{B, T, B, B, T, B}));
}

TEST(GifDecoderTest, OtherContentIsNoGif) {
  const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(Decode(DecodeGif, png, bitmap), UnknownImageFormat);
  EXPECT_EQ(Decode(DecodeGif, {}, bitmap), UnknownImageFormat);
  EXPECT_EQ(bitmap, nullptr);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
