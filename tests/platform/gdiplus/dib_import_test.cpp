// DIBs become bitmaps that store their rows top-down in the DIB's own bits, with the colour
// table as an opaque palette of 2^bits entries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdiplus/handles/dib_import.h"
#include "tests/platform/gdi/dib_builder.h"

namespace vantrel::platform::gdiplus {
namespace {

using gdi::DWORD;

// Each row describes a 3 x 2 DIB by its bit count, compression, masks and colour table, lays its
// two rows into DIB memory bottom row first, and checks the bitmap's format, its two scan lines
// and its palette.
TEST(DibImportTest, RowsKeepTheirBitsAndTablesBecomePalettes) {
  struct Row {
    int line;
    gdi::WORD bits;
    DWORD compression;
    std::vector<DWORD> masks;
    std::vector<DWORD> table;
    // Only the bytes the three pixels use; the copies below leave any row padding zero.
    std::vector<std::uint8_t> top, bottom;  // the rows shown, unpadded
    PixelFormat format;
  };
  const Row rows[] = {
      {__LINE__, 1, gdi::BI_RGB, {}, {0x102030, 0xF0E0D0}, {0xA0}, {0x60}, PixelFormat1bppIndexed},
      {__LINE__, 4, gdi::BI_RGB, {}, {0x0000FF}, {0x01, 0x20}, {0x25, 0x00},
       PixelFormat4bppIndexed},
      {__LINE__, 8, gdi::BI_RGB, {}, {0x123456, 0xABCDEF, 0x000001}, {1, 0, 2}, {0, 200, 1},
       PixelFormat8bppIndexed},
      {__LINE__, 16, gdi::BI_RGB, {}, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00},
       {0x00, 0x00, 0xFF, 0x7F, 0x10, 0x42}, PixelFormat16bppRGB555},
      {__LINE__, 16, gdi::BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {},
       {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}, {0x20, 0x00, 0xFF, 0xFF, 0xC0, 0x07},
       PixelFormat16bppRGB565},
  };
  for (const Row& row : rows) {
    // Width 3, height 2; the table's own length is passed as the used-colour count, so rows with
    // no table give zero.
    auto info = gdi::testing::MakeDibInfo(3, 2, row.bits, row.compression, row.masks, row.table,
                                          static_cast<DWORD>(row.table.size()));
    const auto layout = gdi::ReadDibLayout(*info.Info());
    ASSERT_TRUE(layout) << row.line;
    std::vector<std::uint8_t> bits(layout->ImageBytes());
    // DIB memory runs bottom-up, so the bottom row goes at offset 0 and the top row one stride
    // later; the bitmap must hand them back in the other order.
    std::memcpy(bits.data(), row.bottom.data(), row.bottom.size());
    std::memcpy(bits.data() + layout->stride, row.top.data(), row.top.size());
    // Sized to the layout's full table, not to the row's table, so entries past the given colours
    // stay zero.
    std::vector<gdi::RGBQUAD> table(layout->FullTableEntries());
    if (!row.table.empty()) {
      // Four bytes per entry: each DWORD, read in memory order, fills one RGBQUAD's blue, green,
      // red and reserved bytes.
      std::memcpy(static_cast<void*>(table.data()), row.table.data(), row.table.size() * 4);
    }

    const auto bitmap = BitmapFromDib(*layout, bits.data(), table);
    // The 16-bit rows differ only in compression and masks: BI_RGB must give 555 and the 5-6-5 bit
    // fields must give 565.
    EXPECT_EQ(bitmap->PixelFormatCode(), row.format) << row.line;
    const HeldPixels memory = bitmap->Memory();
    EXPECT_EQ(std::vector<std::uint8_t>(memory.scan0, memory.scan0 + row.top.size()), row.top)
        << row.line;
    // The second scan line is found through the bitmap's stride, since rows may be padded beyond
    // their used bytes.
    const std::uint8_t* second = memory.scan0 + memory.stride;
    EXPECT_EQ(std::vector<std::uint8_t>(second, second + row.bottom.size()), row.bottom)
        << row.line;
    // Every entry starts as opaque black and the given colours are ORed in, so the palette has the
    // full table's length and all entries are opaque.
    std::vector<ARGB> palette(layout->FullTableEntries(), 0xFF000000u);
    for (std::size_t i = 0; i < row.table.size(); ++i) palette[i] |= row.table[i];
    EXPECT_EQ(bitmap->Info().palette, palette) << row.line;
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus
