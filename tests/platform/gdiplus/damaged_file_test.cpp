// Damaged and truncated GIF and TIFF files (tests/data, named after what they break): each
// answers a status or decodes what is whole, and never reads past its bytes (the run is under
// the address sanitizer).
#include <gtest/gtest.h>

#include <string>

#include "platform/gdiplus/decoding/frame_set.h"
#include "tests/platform/gdiplus/decoded_pixels.h"
#include "tests/support/file_bytes.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

struct DamagedCase {
  const char* file;
  GpStatus status;
  UINT frames;  // when it decodes
};

using Decoder = GpStatus (*)(const DecodeRequest&, std::unique_ptr<Bitmap>&);

void Check(Decoder decoder, const DamagedCase& c) {
  const std::vector<std::uint8_t> file =
      vantrel::testing::FileBytes(std::string(VANTREL_TEST_DATA) + "/" + c.file);
  ASSERT_FALSE(file.empty()) << c.file;
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(Decode(decoder, file, bitmap), c.status) << c.file;
  if (c.status != Ok) {
    EXPECT_EQ(bitmap, nullptr) << c.file;
    return;
  }
  ASSERT_NE(bitmap, nullptr) << c.file;
  EXPECT_EQ(FrameCountOf(*bitmap), c.frames) << c.file;
}

TEST(DamagedFileTest, Gif) {
  const DamagedCase cases[] = {
      {"gif_truncated_header.gif", GenericError, 0},
      {"gif_truncated_extension.gif", GenericError, 0},
      {"gif_truncated_frame.gif", GenericError, 0},
      {"gif_no_colour_table.gif", GenericError, 0},
      {"gif_screen_beyond_limits.gif", OutOfMemory, 0},
      {"gif_zero_size_screen.gif", GenericError, 0},
      {"gif_frame_beyond_limits.gif", GenericError, 0},
      {"gif_bad_lzw_code_size.gif", GenericError, 0},
      // What is whole still shows.
      {"gif_truncated_second_frame.gif", Ok, 1},
      {"gif_unknown_record_after_frame.gif", Ok, 1},
      {"gif_frame_outside_screen.gif", Ok, 1},
      {"gif_frame_right_of_screen.gif", Ok, 1},
      {"gif_index_past_palette.gif", Ok, 1},
  };
  for (const DamagedCase& c : cases) Check(DecodeGif, c);
}

TEST(DamagedFileTest, Tiff) {
  const DamagedCase cases[] = {
      {"tiff_truncated_header.tif", UnknownImageFormat, 0},
      {"tiff_first_directory_past_end.tif", GenericError, 0},
      {"tiff_directory_entry_count_past_end.tif", GenericError, 0},
      {"tiff_strip_offset_past_end.tif", GenericError, 0},
      {"tiff_truncated_strip.tif", GenericError, 0},
      {"tiff_rgb_strip_too_short.tif", GenericError, 0},
      {"tiff_dimensions_beyond_limits.tif", OutOfMemory, 0},
      {"tiff_zero_width.tif", GenericError, 0},
      {"tiff_bits_per_sample_zero.tif", GenericError, 0},
      {"tiff_unknown_compression.tif", GenericError, 0},
      // libtiff reads what the file holds of the strip, and takes a palette page of 8 bits
      // without its colour map as grey.
      {"tiff_strip_byte_count_past_end.tif", Ok, 1},
      {"tiff_palette_without_colour_map.tif", Ok, 1},
      {"tiff_directory_loop.tif", Ok, 2},
      {"tiff_second_page_strip_past_end.tif", Ok, 2},
  };
  for (const DamagedCase& c : cases) Check(DecodeTiff, c);
}

TEST(DamagedFileTest, AnIndexPastThePaletteShowsBlack) {
  // Two entries in the table, indices 2 and 3 in the frame.
  const auto file =
      vantrel::testing::FileBytes(std::string(VANTREL_TEST_DATA) + "/gif_index_past_palette.gif");
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeGif, file, bitmap), Ok);
  EXPECT_EQ(RowBytes(*bitmap, 2), (std::vector<std::uint8_t>{2, 3}));
  EXPECT_EQ(bitmap->Info().palette,
            (std::vector<ARGB>{0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF000000}));
}

TEST(DamagedFileTest, APageThatCannotBeReadLeavesTheImageAsItWas) {
  const auto file = vantrel::testing::FileBytes(std::string(VANTREL_TEST_DATA) +
                                                "/tiff_second_page_strip_past_end.tif");
  std::unique_ptr<Bitmap> bitmap;
  ASSERT_EQ(Decode(DecodeTiff, file, bitmap), Ok);
  const std::vector<std::uint8_t> before = RowBytes(*bitmap, 8);
  EXPECT_EQ(SelectFrame(*bitmap, FrameDimensionPage, 1), GenericError);
  EXPECT_EQ(bitmap->Info().activeFrame, 0u);
  EXPECT_EQ(RowBytes(*bitmap, 8), before);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
