// Icons keep and hand out copies of their bitmaps; palettes hand out their entries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "tests/platform/gdi/dib_builder.h"

namespace vantrel::platform::gdi::testing {
namespace {

// Reads a bitmap back as 32-bit pixels, row 0 first because the header height is negative. The
// 0xDEADBEEF fill makes any pixel GetDIBits leaves unwritten differ from the expected values. The
// expectation on the return value checks that all `height` scan lines were copied.
std::vector<DWORD> Pixels32(HBITMAP bitmap, LONG width, LONG height) {
  DibInfoBytes info = MakeDibInfo(width, -height, 32);
  std::vector<DWORD> pixels(static_cast<std::size_t>(width * height), 0xDEADBEEF);
  EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), pixels.data(), info.Info(),
                      DIB_RGB_COLORS),
            height);
  return pixels;
}

// Makes a top-down 32-bit DIB section and copies `pixels` into its memory at four bytes a pixel,
// so `pixels` must hold width * height entries. If creation fails, the expectation fails and the
// null handle comes back with nothing copied.
HBITMAP Section32(const std::vector<DWORD>& pixels, LONG width, LONG height) {
  DibInfoBytes info = MakeDibInfo(width, -height, 32);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  if (bitmap != nullptr) std::memcpy(bits, pixels.data(), pixels.size() * 4);
  return bitmap;
}

TEST(GdiIconTest, AnIconKeepsCopiesAndHandsOutNewOnes) {
  const std::vector<DWORD> colourPixels = {0xFF102030, 0x80405060, 0x00708090, 0xFFFFFFFF};
  const std::uint8_t maskRows[] = {0x40, 0, 0x80, 0};  // 2 x 2, padded to 2 bytes a row
  HBITMAP colour = Section32(colourPixels, 2, 2);
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskRows);
  ASSERT_NE(mask, nullptr);
  // The fields are, in order, fIcon, xHotspot, yHotspot, hbmMask and hbmColor, so the hotspot is
  // (3, 4).
  const ICONINFO given{1, 3, 4, mask, colour};
  HICON icon = CreateIconIndirect(&given);
  ASSERT_NE(icon, nullptr);
  // The icon's copies outlive the caller's bitmaps.
  ASSERT_EQ(DeleteObject(colour), 1);
  ASSERT_EQ(DeleteObject(mask), 1);

  ICONINFO first;
  ASSERT_EQ(GetIconInfo(icon, &first), 1);
  ICONINFO second;
  ASSERT_EQ(GetIconInfo(icon, &second), 1);
  EXPECT_EQ(first.fIcon, 1);
  EXPECT_EQ(first.xHotspot, 3u);
  EXPECT_EQ(first.yHotspot, 4u);
  // Every handle from the first call must differ from both handles of the second call. This shows
  // that each GetIconInfo makes new bitmaps rather than handing out the icon's own.
  for (HBITMAP handle : {first.hbmMask, first.hbmColor}) {
    EXPECT_NE(handle, nullptr);
    EXPECT_NE(handle, second.hbmMask);
    EXPECT_NE(handle, second.hbmColor);
  }
  EXPECT_EQ(Pixels32(first.hbmColor, 2, 2), colourPixels);
  // Mask byte 0x40 sets bit 6, which is pixel x = 1 of row 0. Byte 0x80 sets pixel x = 0 of row 1.
  // Set bits read back as white 0xFFFFFF, giving {0, white, white, 0}.
  EXPECT_EQ(Pixels32(first.hbmMask, 2, 2),
            (std::vector<DWORD>{0, 0xFFFFFF, 0xFFFFFF, 0}));
  // Writing into one copy's memory changes neither the icon nor the other copy.
  DIBSECTION section;
  // The full DIBSECTION size comes back only for a DIB section, so the returned colour bitmap has
  // memory that can be written directly.
  ASSERT_EQ(GetObject(first.hbmColor, sizeof section, &section), int{sizeof section});
  static_cast<DWORD*>(section.dsBm.bmBits)[0] = 0x12345678;
  EXPECT_EQ(Pixels32(second.hbmColor, 2, 2), colourPixels);
  // The caller owns all four returned bitmaps, so each deletes once. The third GetIconInfo then
  // shows that neither the write nor the deletions reached the icon's own copy.
  for (HBITMAP handle : {first.hbmMask, first.hbmColor, second.hbmMask, second.hbmColor}) {
    EXPECT_EQ(DeleteObject(handle), 1);
  }
  ICONINFO third;
  ASSERT_EQ(GetIconInfo(icon, &third), 1);
  EXPECT_EQ(Pixels32(third.hbmColor, 2, 2), colourPixels);
  DeleteObject(third.hbmMask);
  DeleteObject(third.hbmColor);

  // An icon is not a GDI object; once destroyed it is gone.
  EXPECT_EQ(DeleteObject(icon), 0);
  EXPECT_EQ(GetObject(icon, sizeof section, &section), 0);
  // The first DestroyIcon succeeds; after it the handle is stale, so every later call on it fails.
  EXPECT_EQ(DestroyIcon(icon), 1);
  EXPECT_EQ(DestroyIcon(icon), 0);
  EXPECT_EQ(GetIconInfo(icon, &third), 0);
  EXPECT_EQ(GetIconInfo(nullptr, &third), 0);
}

TEST(GdiIconTest, MasksMustFitTheColourBitmap) {
  HBITMAP colour = Section32({0, 0, 0, 0}, 2, 2);
  HBITMAP tall = CreateBitmap(2, 4, 1, 1, nullptr);
  HBITMAP odd = CreateBitmap(2, 3, 1, 1, nullptr);
  // With a colour bitmap, a 2 x 4 mask does not match the 2 x 2 colour size and is refused.
  const ICONINFO mismatched{1, 0, 0, tall, colour};
  EXPECT_EQ(CreateIconIndirect(&mismatched), nullptr);
  // Without colour, the mask holds AND over XOR, so its height must split into two equal halves; 3
  // cannot.
  const ICONINFO oddMonochrome{1, 0, 0, odd, nullptr};
  EXPECT_EQ(CreateIconIndirect(&oddMonochrome), nullptr);
  const ICONINFO noMask{1, 0, 0, nullptr, colour};
  EXPECT_EQ(CreateIconIndirect(&noMask), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);

  // A monochrome icon: AND over XOR, and GetIconInfo gives no colour bitmap.
  const ICONINFO monochrome{1, 0, 0, tall, nullptr};
  HICON icon = CreateIconIndirect(&monochrome);
  ASSERT_NE(icon, nullptr);
  ICONINFO info;
  ASSERT_EQ(GetIconInfo(icon, &info), 1);
  EXPECT_EQ(info.hbmColor, nullptr);
  BITMAP record;
  ASSERT_EQ(GetObject(info.hbmMask, sizeof record, &record), int{sizeof record});
  // The mask keeps both halves, so its height stays 4.
  EXPECT_EQ(record.bmHeight, 4);
  EXPECT_EQ(DeleteObject(info.hbmMask), 1);
  EXPECT_EQ(DestroyIcon(icon), 1);
  // The icon calls, failed ones included, took none of the caller's bitmaps; each still deletes
  // once.
  for (HBITMAP bitmap : {colour, tall, odd}) EXPECT_EQ(DeleteObject(bitmap), 1);
}

TEST(GdiPaletteTest, EntriesComeBackInRangesAndBadHandlesGetNone) {
  // Lays out a LOGPALETTE header followed by three entries inline, so the cast pointer sees a
  // count of 3 and its entries. The red values are 1, 4 and 7.
  struct LogPalette3 {
    WORD version = kLogPaletteVersion;
    WORD count = 3;
    PALETTEENTRY entries[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  } log;
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&log));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
  WORD count = 0;
  // For a palette, GetObject yields a WORD entry count; a null buffer asks only for that size.
  EXPECT_EQ(GetObject(palette, 0, nullptr), int{sizeof count});
  EXPECT_EQ(GetObject(palette, sizeof count, &count), int{sizeof count});
  EXPECT_EQ(count, 3);

  struct Row {
    int line;
    UINT start, asked, copied;
    BYTE firstRed;
  };
  // Rows trace the range clipping. Start 1 asking 10 gets the 3 - 1 = 2 remaining entries, first
  // red 4. Start 3 is past the end, so it copies 0 and `out` stays zeroed.
  const Row rows[] = {
      {__LINE__, 0, 3, 3, 1},
      {__LINE__, 1, 10, 2, 4},
      {__LINE__, 2, 1, 1, 7},
      {__LINE__, 3, 1, 0, 0},
  };
  for (const Row& row : rows) {
    PALETTEENTRY out[4] = {};
    EXPECT_EQ(GetPaletteEntries(palette, row.start, row.asked, out), row.copied) << row.line;
    EXPECT_EQ(out[0].peRed, row.firstRed) << row.line;
    // `out` has four slots, so out[copied] stays in range for every copied value up to 3.
    EXPECT_EQ(out[row.copied].peRed, 0) << row.line;  // nothing past what was copied
  }

  log.version = 0x200;
  EXPECT_EQ(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&log)), nullptr);
  log.version = kLogPaletteVersion;
  log.count = 0;
  EXPECT_EQ(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&log)), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);

  HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
  PALETTEENTRY out[1];
  // A bitmap handle passed as a palette yields no entries, since the object's type is checked.
  EXPECT_EQ(GetPaletteEntries(reinterpret_cast<HPALETTE>(bitmap), 0, 1, out), 0u);
  EXPECT_EQ(DeleteObject(bitmap), 1);
  EXPECT_EQ(DeleteObject(palette), 1);
  // After deletion the handle no longer names a palette, so every call on it fails.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 0u);
  EXPECT_EQ(GetObject(palette, sizeof count, &count), 0);
  EXPECT_EQ(DeleteObject(palette), 0);
}

}  // namespace
}  // namespace vantrel::platform::gdi::testing
