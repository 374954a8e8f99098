// Bitmaps of the GDI stand-in: the formats a DIB section takes, what GetObject and GetDIBits
// tell of them, device bitmaps, and handles that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "tests/platform/gdi/dib_builder.h"

namespace vantrel::platform::gdi::testing {
namespace {

// Every row uses a width of 5 and 3 rows, with a full colour table for depths up to 8. widthBytes
// is the row rounded up to 4 bytes: 24 bits × 5 = 15 bytes gives 16, 4 bits × 5 = 20 bits = 3
// bytes gives 4, and 16 bits gives 10, then 12.
TEST(GdiBitmapTest, DibSectionsOfEveryDepthDescribeThemselves) {
  struct Row {
    int line;
    WORD bits;
    DWORD compression;
    std::vector<DWORD> masks;
    LONG height;
    LONG widthBytes;          // for a width of 5
    std::vector<DWORD> fields;  // dsBitfields
  };
  // For BI_RGB, the 16-bit and 32-bit rows expect the default 5-5-5 and 8-8-8 masks in
  // dsBitfields. For BI_BITFIELDS the given masks come back, and the other depths report zeros.
  const Row rows[] = {
      {__LINE__, 1, BI_RGB, {}, 3, 4, {0, 0, 0}},
      {__LINE__, 4, BI_RGB, {}, -3, 4, {0, 0, 0}},
      {__LINE__, 8, BI_RGB, {}, 3, 8, {0, 0, 0}},
      {__LINE__, 16, BI_RGB, {}, -3, 12, {0x7C00, 0x03E0, 0x001F}},
      {__LINE__, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 3, 12, {0xF800, 0x07E0, 0x001F}},
      {__LINE__, 24, BI_RGB, {}, -3, 16, {0, 0, 0}},
      {__LINE__, 32, BI_RGB, {}, 3, 20, {0xFF0000, 0xFF00, 0xFF}},
      {__LINE__, 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, -3, 20, {0xFF, 0xFF00, 0xFF0000}},
  };
  for (const Row& row : rows) {
    DibInfoBytes info = MakeDibInfo(5, row.height, row.bits, row.compression, row.masks,
                                    std::vector<DWORD>(row.bits <= 8 ? 1u << row.bits : 0));
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr) << row.line;
    ASSERT_NE(bits, nullptr) << row.line;
    const auto* bytes = static_cast<const std::uint8_t*>(bits);
    // A new section starts cleared: all widthBytes × 3 bytes must be zero.
    EXPECT_EQ(std::count(bytes, bytes + row.widthBytes * 3, 0), row.widthBytes * 3) << row.line;

    // A null buffer asks for the size, and a DIB section answers with the whole DIBSECTION.
    EXPECT_EQ(GetObject(bitmap, 0, nullptr), int{sizeof(DIBSECTION)}) << row.line;
    DIBSECTION section;
    ASSERT_EQ(GetObject(bitmap, sizeof section, &section), int{sizeof section}) << row.line;
    EXPECT_EQ(section.dsBm.bmWidth, 5) << row.line;
    // bmHeight is always the positive row count, while dsBmih keeps the caller's sign, and
    // biSizeImage is widthBytes × 3.
    EXPECT_EQ(section.dsBm.bmHeight, 3) << row.line;
    EXPECT_EQ(section.dsBm.bmWidthBytes, row.widthBytes) << row.line;
    EXPECT_EQ(section.dsBm.bmBitsPixel, row.bits) << row.line;
    EXPECT_EQ(section.dsBm.bmBits, bits) << row.line;
    EXPECT_EQ(section.dsBmih.biHeight, row.height) << row.line;
    EXPECT_EQ(section.dsBmih.biCompression, row.compression) << row.line;
    EXPECT_EQ(section.dsBmih.biSizeImage, DWORD(row.widthBytes * 3)) << row.line;
    EXPECT_EQ(std::vector<DWORD>(section.dsBitfields, section.dsBitfields + 3), row.fields)
        << row.line;
    // Less room: the BITMAP part only; too little: nothing.
    BITMAP plain;
    EXPECT_EQ(GetObject(bitmap, sizeof plain, &plain), int{sizeof plain}) << row.line;
    EXPECT_EQ(plain.bmBits, bits) << row.line;
    EXPECT_EQ(GetObject(bitmap, sizeof plain - 1, &plain), 0) << row.line;
    EXPECT_EQ(DeleteObject(bitmap), 1) << row.line;
  }
}

// bits starts as a non-null pointer, so the check after each call shows that a refusal also clears
// the output pointer. 20000 × 20000 = 400,000,000 pixels exceeds 2^28 = 268,435,456.
TEST(GdiBitmapTest, DibsWeDoNotTakeAreRefused) {
  struct Row {
    int line;
    LONG width, height;
    WORD bits;
    DWORD compression;
    std::vector<DWORD> masks;
    UINT usage = DIB_RGB_COLORS;
  };
  const Row rows[] = {
      {__LINE__, 4, 4, 2, BI_RGB, {}},
      {__LINE__, 4, 4, 8, BI_RLE8, {}},
      {__LINE__, 4, 4, 8, BI_BITFIELDS, {0xE0, 0x1C, 0x03}},
      {__LINE__, 4, 4, 24, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}},
      {__LINE__, 4, 4, 16, BI_BITFIELDS, {0xF800, 0x0FE0, 0x001F}},  // overlapping
      {__LINE__, 4, 4, 16, BI_BITFIELDS, {0xF000, 0x0A00, 0x001F}},  // not contiguous
      {__LINE__, 4, 4, 16, BI_BITFIELDS, {0x1F0000, 0x07E0, 0x001F}},  // past 16 bits
      {__LINE__, 4, 4, 32, BI_BITFIELDS, {0, 0xFF00, 0xFF}},
      {__LINE__, 0, 4, 32, BI_RGB, {}},
      {__LINE__, -4, 4, 32, BI_RGB, {}},
      {__LINE__, 4, 0, 32, BI_RGB, {}},
      {__LINE__, 65536, 1, 32, BI_RGB, {}},
      {__LINE__, 20000, 20000, 32, BI_RGB, {}},  // more than 2^28 pixels
      {__LINE__, 4, 4, 8, BI_RGB, {}, DIB_PAL_COLORS},
  };
  for (const Row& row : rows) {
    DibInfoBytes info = MakeDibInfo(row.width, row.height, row.bits, row.compression, row.masks,
                                    std::vector<DWORD>(256));
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, info.Info(), row.usage, &bits, nullptr, 0), nullptr)
        << row.line;
    EXPECT_EQ(bits, nullptr) << row.line;
  }
  DibInfoBytes good = MakeDibInfo(4, 4, 32);
  // A mapping handle, a null BITMAPINFO, a header size other than 40 and a plane count of 2 are
  // each refused on an otherwise valid 4 × 4 32-bit request.
  int mapping = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, good.Info(), DIB_RGB_COLORS, nullptr, &mapping, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
  good.Info()->bmiHeader.biSize = 12;
  EXPECT_EQ(CreateDIBSection(nullptr, good.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
  good.Info()->bmiHeader.biSize = 40;
  good.Info()->bmiHeader.biPlanes = 2;
  EXPECT_EQ(CreateDIBSection(nullptr, good.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

// A 3 x 2 bottom-up 4-bit section, its pixels written through its bits.
class IndexedSection : public ::testing::Test {
 protected:
  // A 3-pixel 4-bit row needs 2 bytes and is padded to 4, so the bottom row is stored at offset 0
  // and the top row at offset 4. biClrUsed of 2 limits the table to the two given colours.
  void SetUp() override {
    // Index 2 lies past biClrUsed: black.
    DibInfoBytes info = MakeDibInfo(3, 2, 4, BI_RGB, {}, {0x112233, 0xAABBCC}, 2);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    auto* bytes = static_cast<std::uint8_t*>(bits);
    // Each byte holds two pixels, high nibble first, so 0x10, 0x20 reads as 1, 0, 2. The fourth
    // nibble is padding.
    const std::uint8_t bottom[] = {0x10, 0x20};  // 1 0 2
    const std::uint8_t top[] = {0x01, 0x10};     // 0 1 1
    std::memcpy(bytes, bottom, 2);
    std::memcpy(bytes + 4, top, 2);
  }
  void TearDown() override { EXPECT_EQ(DeleteObject(bitmap_), 1); }

  HBITMAP bitmap_ = nullptr;
};

TEST_F(IndexedSection, GetDibitsReadsItsOwnFormatWithTheTableInEitherOrder) {
  // The negative height asks for top-down rows, so the top row comes first in the result. The 0xEE
  // fills show that the padding bytes and the unused table entries get overwritten.
  DibInfoBytes info = MakeDibInfo(3, -2, 4, BI_RGB, {}, std::vector<DWORD>(16, 0xEEEEEE));
  std::vector<std::uint8_t> rows(8, 0xEE);
  ASSERT_EQ(GetDIBits(nullptr, bitmap_, 0, 2, rows.data(), info.Info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows, (std::vector<std::uint8_t>{0x01, 0x10, 0, 0, 0x10, 0x20, 0, 0}));
  // The table starts after the 10 words of the 40-byte header. Its 16 entries come back with the
  // two real colours and zeros in the rest.
  std::vector<DWORD> table(info.words.begin() + 10, info.words.begin() + 26);
  std::vector<DWORD> expected(16, 0);
  expected[0] = 0x112233;
  expected[1] = 0xAABBCC;
  EXPECT_EQ(table, expected);

  // Bottom-up, from row 1 (the top row): one row.
  info = MakeDibInfo(3, 2, 4, BI_RGB, {}, std::vector<DWORD>(16));
  std::vector<std::uint8_t> one(4, 0xEE);
  // Starting at scan 1 and asking for 5 lines gives 1, because only 2 rows exist; starting at scan
  // 2 is past the end and gives 0.
  ASSERT_EQ(GetDIBits(nullptr, bitmap_, 1, 5, one.data(), info.Info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(one, (std::vector<std::uint8_t>{0x01, 0x10, 0, 0}));
  EXPECT_EQ(GetDIBits(nullptr, bitmap_, 2, 1, one.data(), info.Info(), DIB_RGB_COLORS), 0);
}

TEST_F(IndexedSection, GetDibitsConvertsTo32BitsAndAnswersQueries) {
  DibInfoBytes info = MakeDibInfo(3, -2, 32);
  std::vector<DWORD> pixels(6, 0xDEADBEEF);
  ASSERT_EQ(GetDIBits(nullptr, bitmap_, 0, 2, pixels.data(), info.Info(), DIB_RGB_COLORS), 2);
  // The top row 0, 1, 1 and the bottom row 1, 0, 2 map through the table, and index 2 becomes 0
  // because it lies past biClrUsed.
  EXPECT_EQ(pixels, (std::vector<DWORD>{0x112233, 0xAABBCC, 0xAABBCC, 0xAABBCC, 0x112233, 0}));

  // A zero bit count with null bits is a query. It fills in the bitmap's width, height and depth,
  // and biSizeImage of 8, which is 4 bytes × 2 rows.
  DibInfoBytes query = MakeDibInfo(0, 0, 0);
  EXPECT_NE(GetDIBits(nullptr, bitmap_, 0, 0, nullptr, query.Info(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.Info()->bmiHeader.biWidth, 3);
  EXPECT_EQ(query.Info()->bmiHeader.biHeight, 2);
  EXPECT_EQ(query.Info()->bmiHeader.biBitCount, 4);
  EXPECT_EQ(query.Info()->bmiHeader.biSizeImage, 8u);

  // Another size, another depth, palette indices: refused.
  DibInfoBytes wrongSize = MakeDibInfo(4, -2, 32);
  // A different width, a different depth, or DIB_PAL_COLORS each make GetDIBits return 0.
  EXPECT_EQ(GetDIBits(nullptr, bitmap_, 0, 2, pixels.data(), wrongSize.Info(), DIB_RGB_COLORS), 0);
  DibInfoBytes wrongDepth = MakeDibInfo(3, -2, 24);
  EXPECT_EQ(GetDIBits(nullptr, bitmap_, 0, 2, pixels.data(), wrongDepth.Info(), DIB_RGB_COLORS),
            0);
  EXPECT_EQ(GetDIBits(nullptr, bitmap_, 0, 2, pixels.data(), info.Info(), DIB_PAL_COLORS), 0);
}

TEST(GdiBitmapTest, DeviceBitmapsTakeWordPaddedRowsAndHideTheirMemory) {
  // 9 pixels a row: 2 bytes in a device bitmap's row, 4 in a DIB's.
  const std::uint8_t rows[] = {0xFF, 0x80, 0x00, 0x00};
  // The first row, 0xFF 0x80, sets all 9 bits and reads back as white; the all-zero second row
  // reads back as black. GetObject returns only a BITMAP, with bmBits null.
  HBITMAP mono = CreateBitmap(9, 2, 1, 1, rows);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(GetObject(mono, 0, nullptr), int{sizeof(BITMAP)});
  DIBSECTION section;
  ASSERT_EQ(GetObject(mono, sizeof section, &section), int{sizeof(BITMAP)});
  EXPECT_EQ(section.dsBm.bmBitsPixel, 1);
  EXPECT_EQ(section.dsBm.bmWidthBytes, 2);
  EXPECT_EQ(section.dsBm.bmBits, nullptr);
  DibInfoBytes info = MakeDibInfo(9, -2, 32);
  std::vector<DWORD> pixels(18);
  ASSERT_EQ(GetDIBits(nullptr, mono, 0, 2, pixels.data(), info.Info(), DIB_RGB_COLORS), 2);
  std::vector<DWORD> expected(18, 0);
  std::fill(expected.begin(), expected.begin() + 9, 0xFFFFFF);
  EXPECT_EQ(pixels, expected);
  EXPECT_EQ(DeleteObject(mono), 1);

  // Any other depth is held in 32 bits; initial bits only for 32.
  const DWORD colour[] = {0x80102030, 0x00405060};
  // A 32-bit bitmap keeps the full words it was given, high byte included, and an 8-bit request is
  // still stored with 32 bits per pixel.
  HBITMAP deep = CreateBitmap(2, 1, 1, 32, colour);
  ASSERT_NE(deep, nullptr);
  info = MakeDibInfo(2, 1, 32);
  std::vector<DWORD> back(2);
  ASSERT_EQ(GetDIBits(nullptr, deep, 0, 1, back.data(), info.Info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(back, (std::vector<DWORD>{0x80102030, 0x00405060}));
  EXPECT_EQ(DeleteObject(deep), 1);
  HBITMAP eight = CreateBitmap(2, 1, 1, 8, nullptr);
  BITMAP record;
  ASSERT_EQ(GetObject(eight, sizeof record, &record), int{sizeof record});
  EXPECT_EQ(record.bmBitsPixel, 32);
  EXPECT_EQ(DeleteObject(eight), 1);

  // Initial bits at 24 bits, two planes, 2 bits per pixel, a zero width and a negative height are
  // each refused.
  EXPECT_EQ(CreateBitmap(2, 1, 1, 24, colour), nullptr);
  EXPECT_EQ(CreateBitmap(2, 1, 2, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(2, 1, 1, 2, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(0, 1, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(2, -1, 1, 32, nullptr), nullptr);
}

TEST(GdiBitmapTest, StaleAndForeignHandlesAreRefused) {
  DibInfoBytes info = MakeDibInfo(2, 2, 32);
  HBITMAP stale = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_EQ(DeleteObject(stale), 1);
  // The freed slot goes to the next bitmap, under a new handle.
  HBITMAP next = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, stale);
  LOGPALETTE palette{kLogPaletteVersion, 1, {{1, 2, 3, 0}}};
  HPALETTE paletteHandle = CreatePalette(&palette);
  ASSERT_NE(paletteHandle, nullptr);
  int local = 0;
  // The bad handles are null, the deleted handle, a palette, a stack address and an arbitrary
  // number. GetDIBits and CreateIconIndirect must refuse all of them.
  const void* bad[] = {nullptr, stale, paletteHandle, &local,
                       reinterpret_cast<void*>(std::uintptr_t{0x100000001000})};
  for (const void* handle : bad) {
    auto* bitmap = static_cast<HBITMAP>(const_cast<void*>(handle));
    std::vector<DWORD> pixels(4);
    DibInfoBytes read = MakeDibInfo(2, 2, 32);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, pixels.data(), read.Info(), DIB_RGB_COLORS), 0);
    ICONINFO icon{1, 0, 0, bitmap, nullptr};
    EXPECT_EQ(CreateIconIndirect(&icon), nullptr);
    // The palette is skipped here because it is a live object that is deleted at the end. Deleting
    // next a second time must return 0.
    if (handle == paletteHandle) continue;
    BITMAP record;
    EXPECT_EQ(GetObject(const_cast<void*>(handle), sizeof record, &record), 0);
    EXPECT_EQ(DeleteObject(const_cast<void*>(handle)), 0);
  }
  EXPECT_EQ(DeleteObject(paletteHandle), 1);
  EXPECT_EQ(DeleteObject(next), 1);
  EXPECT_EQ(DeleteObject(next), 0);
}

TEST(GdiBitmapTest, ThreadsShareTheTable) {
  // Each thread makes, reads and deletes its own bitmaps; no handle is lost or given twice.
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 200; ++i) {
        // The pixel encodes both the thread and the iteration, so a handle given to two threads
        // would read back another thread's value. Each thread counts into its own slot of
        // failures, so the threads never write to the same counter.
        const DWORD pixel = static_cast<DWORD>(t << 16 | i);
        HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, &pixel);
        DibInfoBytes info = MakeDibInfo(1, 1, 32);
        DWORD back = 0;
        if (GetDIBits(nullptr, bitmap, 0, 1, &back, info.Info(), DIB_RGB_COLORS) != 1 ||
            back != pixel || DeleteObject(bitmap) != 1) {
          ++failures[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace vantrel::platform::gdi::testing
