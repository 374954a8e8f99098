// Bitmaps to and from the GDI stand-in's handles, and from a caller's DIB.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/platform/gdiplus/session_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

namespace gdi = platform::gdi;
using gdi::DWORD;
using gdi::testing::DibInfoBytes;
using gdi::testing::MakeDibInfo;

using GdiHandleTest = SessionTest;

// Straight ARGB, top row first, read through lock bits; nothing while the library's pixel calls
// for formats beyond the four it draws on are not built (they answer NotImplemented).
std::optional<std::vector<ARGB>> ReadArgb(GpBitmap* bitmap) {
  BitmapData data;
  // A null rectangle locks the whole bitmap, and asking for 32bppARGB makes the library convert
  // indexed, 16-bit and 24-bit storage into straight colours, so every case is compared in one
  // form.
  if (GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) {
    return std::nullopt;
  }
  std::vector<ARGB> pixels;
  for (UINT y = 0; y < data.Height; ++y) {
    // Rows are found from Scan0 plus y times Stride in bytes, so any padding past Width*4 bytes is
    // skipped.
    const auto* row = reinterpret_cast<const ARGB*>(static_cast<const std::uint8_t*>(data.Scan0) +
                                                    static_cast<std::ptrdiff_t>(y) * data.Stride);
    pixels.insert(pixels.end(), row, row + data.Width);
  }
  // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions that return
  // void.
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  return pixels;
}

PixelFormat FormatOf(GpBitmap* bitmap) {
  // Stays 0 if the call fails, after the failed expectation has been reported.
  PixelFormat format = 0;
  EXPECT_EQ(GdipGetImagePixelFormat(AsImage(bitmap), &format), Ok);
  return format;
}

GpBitmap* BitmapWith(const std::vector<ARGB>& pixels, int width, int height) {
  GpBitmap* bitmap = MakeBitmap(width, height);
  // Walks the pixels row-major: with width 2, i = 3 is (1, 1). The vector must hold at least
  // width*height colours.
  for (int i = 0; i < width * height; ++i) {
    EXPECT_EQ(GdipBitmapSetPixel(bitmap, i % width, i / width, pixels[i]), Ok);
  }
  return bitmap;
}

// A 3 x 2 picture in every depth a DIB takes: its stored rows (top first, unpadded), and the
// colours it shows.
struct DibCase {
  // The case's source line, added to every failure message so a mismatch points at the case
  // itself.
  int line;
  gdi::WORD bits;
  DWORD compression;
  // Red, green and blue masks for BI_BITFIELDS cases; empty for BI_RGB.
  std::vector<DWORD> masks;
  std::vector<DWORD> table;  // 0x00RRGGBB
  // Two rows, top first, unpadded; e.g. the 1-bit case's 0xA0 is 1010 0000, read high bit first as
  // indices 1, 0, 1.
  std::vector<std::vector<std::uint8_t>> rows;
  // The pixel format GDI+ must report for the DIB, which is not always the DIB's own depth.
  PixelFormat format;
  // Six colours, row-major from the top left. In the 555 case 0x4210 holds 16 in each channel,
  // which widens to 0x84 (16 << 3 | 16 >> 2).
  std::array<ARGB, 6> shown;
};

const std::vector<DibCase>& DibCases() {
  static const std::vector<DibCase> cases = {
      {__LINE__, 1, gdi::BI_RGB, {}, {0x102030, 0xF0E0D0},
       {{0xA0}, {0x60}},  // 1 0 1 / 0 1 1
       PixelFormat1bppIndexed,
       {0xFFF0E0D0, 0xFF102030, 0xFFF0E0D0, 0xFF102030, 0xFFF0E0D0, 0xFFF0E0D0}},
      // A short table: index 5 shows black.
      {__LINE__, 4, gdi::BI_RGB, {}, {0x0000FF, 0x00FF00, 0xFF0000},
       {{0x01, 0x20}, {0x25, 0x00}},
       PixelFormat4bppIndexed,
       {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFF000000, 0xFF0000FF}},
      {__LINE__, 8, gdi::BI_RGB, {}, {0x123456, 0xABCDEF},
       {{1, 0, 1}, {0, 200, 1}},
       PixelFormat8bppIndexed,
       {0xFFABCDEF, 0xFF123456, 0xFFABCDEF, 0xFF123456, 0xFF000000, 0xFFABCDEF}},
      {__LINE__, 16, gdi::BI_RGB, {}, {},
       {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}, {0x00, 0x00, 0xFF, 0x7F, 0x10, 0x42}},
       PixelFormat16bppRGB555,
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFF848484}},
      {__LINE__, 16, gdi::BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {},
       {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}, {0x20, 0x00, 0xFF, 0xFF, 0xC0, 0x07}},
       PixelFormat16bppRGB565,
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000400, 0xFFFFFFFF, 0xFF00FB00}},
      // Masks of no GDI+ format: widened into 32bppRGB.
      {__LINE__, 16, gdi::BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}, {},
       {{0x00, 0x0F, 0x80, 0x08, 0x0F, 0x00}, {0x01, 0x00, 0xFF, 0x0F, 0x00, 0x00}},
       PixelFormat32bppRGB,
       {0xFFFF0000, 0xFF888800, 0xFF0000FF, 0xFF000011, 0xFFFFFFFF, 0xFF000000}},
      {__LINE__, 24, gdi::BI_RGB, {}, {},
       {{0x03, 0x02, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x30, 0x20, 0x10}},
       PixelFormat24bppRGB,
       {0xFF010203, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0xFF102030}},
      // The fourth byte is no alpha.
      {__LINE__, 32, gdi::BI_RGB, {}, {},
       {{0x03, 0x02, 0x01, 0x00, 0x30, 0x20, 0x10, 0x80, 0, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x7F}},
       PixelFormat32bppRGB,
       {0xFF010203, 0xFF102030, 0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}},
      // Red in the low byte.
      {__LINE__, 32, gdi::BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}, {},
       {{0x01, 0x02, 0x03, 0x00, 0x10, 0x20, 0x30, 0x80, 0, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}},
       PixelFormat32bppRGB,
       {0xFF010203, 0xFF102030, 0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF0000FF}},
  };
  // The 4-4-4 masks case widens each nibble by 17, so 8 shows 0x88 and 1 shows 0x11; the 565 green
  // of 62 widens to 0xFB.
  return cases;
}

// The case's DIB in the order asked: its info and its padded rows.
struct BuiltDib {
  DibInfoBytes info;
  std::vector<std::uint8_t> bits;
};

BuiltDib Build(const DibCase& c, bool topDown) {
  // The table's length is passed to MakeDibInfo along with the table, so the 4-bit case declares
  // only three colours.
  const auto entries = static_cast<DWORD>(c.table.size());
  // A negative height marks a top-down DIB, as in the GDI BITMAPINFOHEADER.
  BuiltDib dib{MakeDibInfo(3, topDown ? -2 : 2, c.bits, c.compression, c.masks, c.table,
                           entries),
               {}};
  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits take 9 bytes and are padded to 12,
  // and at 1 bit they take 4.
  const std::size_t stride = (3 * c.bits + 31) / 32 * 4;
  dib.bits.assign(stride * 2, 0);
  for (std::size_t y = 0; y < 2; ++y) {
    // A bottom-up DIB stores its top row last, so row 0 goes into slot 1.
    const std::size_t stored = topDown ? y : 1 - y;
    std::copy(c.rows[y].begin(), c.rows[y].end(), dib.bits.begin() + stored * stride);
  }
  return dib;
}

// Checks the bitmap against the case; false when its pixels cannot be read.
bool Matches(GpBitmap* bitmap, const DibCase& c, const std::string& how) {
  // The format is checked even when the pixels cannot be read, so both failures are reported.
  EXPECT_EQ(FormatOf(bitmap), c.format) << how << " line " << c.line;
  const auto pixels = ReadArgb(bitmap);
  EXPECT_TRUE(pixels.has_value()) << how << " line " << c.line;
  // Only a failed read returns false, and the caller counts it.
  if (!pixels) return false;
  EXPECT_EQ(*pixels, std::vector<ARGB>(c.shown.begin(), c.shown.end()))
      << how << " line " << c.line;
  return true;
}

TEST_F(GdiHandleTest, EveryDibDepthInEitherRowOrderShowsItsColours) {
  // Counts failed reads over both paths, both row orders and every case, so one final check
  // reports them together.
  int unreadable = 0;
  for (const DibCase& c : DibCases()) {
    for (const bool topDown : {false, true}) {
      const std::string how = topDown ? "top-down" : "bottom-up";
      BuiltDib dib = Build(c, topDown);
      GpBitmap* fromDib = nullptr;
      // Fatal here, because every step after this one uses fromDib.
      ASSERT_EQ(GdipCreateBitmapFromGdiDib(dib.info.Info(), dib.bits.data(), &fromDib), Ok)
          << how << " line " << c.line;
      if (!Matches(fromDib, c, "GDI DIB " + how)) ++unreadable;
      EXPECT_EQ(GdipDisposeImage(AsImage(fromDib)), Ok);

      void* bits = nullptr;
      HBITMAP section =
          gdi::CreateDIBSection(nullptr, dib.info.Info(), gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(section, nullptr) << how << " line " << c.line;
      // The section gets the same header, so its stride matches the padded rows Build made and one
      // memcpy fills it.
      std::memcpy(bits, dib.bits.data(), dib.bits.size());
      GpBitmap* fromHandle = nullptr;
      ASSERT_EQ(GdipCreateBitmapFromHBITMAP(section, nullptr, &fromHandle), Ok)
          << how << " line " << c.line;
      // The same pixels now arrive through a handle instead of a caller's pointer, and must show
      // the same colours.
      if (!Matches(fromHandle, c, "DIB section " + how)) ++unreadable;
      EXPECT_EQ(GdipDisposeImage(AsImage(fromHandle)), Ok);
      // GDI's DeleteObject returns nonzero on success; here exactly 1.
      EXPECT_EQ(gdi::DeleteObject(section), 1);
    }
  }
  EXPECT_EQ(unreadable, 0);
}

TEST_F(GdiHandleTest, APaletteHandleGivesAnIndexedSectionItsColours) {
  // Indices 1, 0, 1 / 0, 200, 1; the section's own table is overridden by the palette handle
  // passed below.
  const DibCase& c = DibCases()[2];  // 8 bits
  BuiltDib dib = Build(c, false);
  void* bits = nullptr;
  HBITMAP section =
      gdi::CreateDIBSection(nullptr, dib.info.Info(), gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  std::memcpy(bits, dib.bits.data(), dib.bits.size());
  // Laid out like LOGPALETTE with its two entries inline; each PALETTEENTRY is red, green, blue,
  // flags, so the first entry is 0xFF112233.
  struct {
    gdi::WORD version = gdi::kLogPaletteVersion;
    gdi::WORD count = 2;
    gdi::PALETTEENTRY entries[2] = {{0x11, 0x22, 0x33, 0}, {0x44, 0x55, 0x66, 0}};
  } log;
  HPALETTE palette = gdi::CreatePalette(reinterpret_cast<const gdi::LOGPALETTE*>(&log));
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(section, palette, &bitmap), Ok);
  EXPECT_EQ(FormatOf(bitmap), PixelFormat8bppIndexed);
  // Read before cleanup but checked at the end, so the fatal check on the value cannot skip
  // deleting the palette and section.
  const auto pixels = ReadArgb(bitmap);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  // A deleted palette is refused.
  EXPECT_EQ(gdi::DeleteObject(palette), 1);
  // After DeleteObject the palette handle is stale and is refused, and the out pointer is written
  // as null.
  EXPECT_EQ(GdipCreateBitmapFromHBITMAP(section, palette, &bitmap), InvalidParameter);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(gdi::DeleteObject(section), 1);
  ASSERT_TRUE(pixels.has_value());
  // Index 1 takes the second entry, index 0 the first, and index 200, past both entries, shows
  // black.
  EXPECT_EQ(*pixels, (std::vector<ARGB>{0xFF445566, 0xFF112233, 0xFF445566, 0xFF112233,
                                        0xFF000000, 0xFF445566}));
}

TEST_F(GdiHandleTest, AnHbitmapIsTheBitmapOverTheBackgroundAndComesBackAs32bppRGB) {
  // Opaque, half red, fully transparent and white, so each background case changes only the middle
  // two pixels.
  const std::vector<ARGB> pixels = {0xFF102030, 0x80FF0000, 0x00ABCDEF, 0xFFFFFFFF};
  GpBitmap* bitmap = BitmapWith(pixels, 2, 2);
  struct Row {
    int line;
    ARGB background;
    std::vector<DWORD> stored;  // as the DIB holds them: premultiplied
  };
  // With an opaque blue background, 0x80FF0000 gives red 0x80 and blue 0x7F; with 0x80008000 the
  // half-red pixel gets alpha 0xC0 and green 0x20, and the clear pixel shows the background
  // premultiplied as 0x80004000.
  const Row rows[] = {
      {__LINE__, 0xFF0000FF, {0xFF102030, 0xFF80007F, 0xFF0000FF, 0xFFFFFFFF}},
      {__LINE__, 0x00000000, {0xFF102030, 0x80800000, 0x00000000, 0xFFFFFFFF}},
      {__LINE__, 0x80008000, {0xFF102030, 0xC0802000, 0x80004000, 0xFFFFFFFF}},
  };
  for (const Row& row : rows) {
    HBITMAP handle = nullptr;
    ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &handle, row.background), Ok) << row.line;
    gdi::DIBSECTION section;
    ASSERT_EQ(gdi::GetObject(handle, sizeof section, &section), int{sizeof section}) << row.line;
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32) << row.line;
    // A height of -2 makes the section top-down, so the four stored DWORDs are in the same order
    // as the pixels.
    EXPECT_EQ(section.dsBmih.biHeight, -2) << row.line;
    const auto* stored = static_cast<const DWORD*>(section.dsBm.bmBits);
    EXPECT_EQ(std::vector<DWORD>(stored, stored + 4), row.stored) << row.line;

    GpBitmap* back = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(handle, nullptr, &back), Ok) << row.line;
    EXPECT_EQ(FormatOf(back), PixelFormat32bppRGB) << row.line;
    std::vector<ARGB> opaque;
    // 32bppRGB ignores the stored alpha, so each pixel reads back opaque: 0x80800000 reads
    // 0xFF800000.
    for (const DWORD value : row.stored) opaque.push_back(value | 0xFF000000u);
    EXPECT_EQ(PixelsOf(back), opaque) << row.line;
    EXPECT_EQ(GdipDisposeImage(AsImage(back)), Ok);
    EXPECT_EQ(gdi::DeleteObject(handle), 1);
  }
  // Locked, the bitmap cannot be read.
  BitmapData data;
  // While this lock is held, the conversion answers WrongState and leaves the handle null.
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  HBITMAP handle = nullptr;
  EXPECT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &handle, 0), WrongState);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
}

TEST_F(GdiHandleTest, AnHiconKeepsAlphaAndItsMaskCoversWhatIsNotTransparent) {
  // The last pixel has alpha 1, so only the third pixel counts as transparent.
  const std::vector<ARGB> pixels = {0xFF102030, 0x80FF0000, 0x00ABCDEF, 0x01FFFFFF};
  GpBitmap* bitmap = BitmapWith(pixels, 2, 2);
  HICON icon = nullptr;
  ASSERT_EQ(GdipCreateHICONFromBitmap(bitmap, &icon), Ok);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);

  gdi::ICONINFO info;
  ASSERT_EQ(gdi::GetIconInfo(icon, &info), 1);
  // A 2 x -2, 32-bit header makes GetDIBits hand both bitmaps back as top-down DWORDs; it returns
  // the number of rows copied.
  DibInfoBytes read = MakeDibInfo(2, -2, 32);
  std::vector<DWORD> mask(4), colour(4);
  ASSERT_EQ(gdi::GetDIBits(nullptr, info.hbmMask, 0, 2, mask.data(), read.Info(),
                           gdi::DIB_RGB_COLORS), 2);
  ASSERT_EQ(gdi::GetDIBits(nullptr, info.hbmColor, 0, 2, colour.data(), read.Info(),
                           gdi::DIB_RGB_COLORS), 2);
  // Only the fully transparent pixel is set in the mask; alpha 1 still counts as visible.
  EXPECT_EQ(mask, (std::vector<DWORD>{0, 0, 0xFFFFFF, 0}));
  // The colour bitmap keeps straight ARGB and alpha, but the transparent pixel's colour is zeroed.
  EXPECT_EQ(colour, (std::vector<DWORD>{0xFF102030, 0x80FF0000, 0, 0x01FFFFFF}));
  // GetIconInfo handed out these two bitmaps; deleting them leaves the icon itself alive for the
  // next step.
  gdi::DeleteObject(info.hbmMask);
  gdi::DeleteObject(info.hbmColor);

  GpBitmap* back = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHICON(icon, &back), Ok);
  EXPECT_EQ(FormatOf(back), PixelFormat32bppARGB);
  EXPECT_EQ(PixelsOf(back), (std::vector<ARGB>{0xFF102030, 0x80FF0000, 0, 0x01FFFFFF}));
  EXPECT_EQ(GdipDisposeImage(AsImage(back)), Ok);
  EXPECT_EQ(gdi::DestroyIcon(icon), 1);
  // A destroyed icon is refused and the out pointer is nulled.
  EXPECT_EQ(GdipCreateBitmapFromHICON(icon, &back), InvalidParameter);
  EXPECT_EQ(back, nullptr);
}

TEST_F(GdiHandleTest, IconsWithoutAlphaTakeTheirMask) {
  // 2 x 2 masks, rows padded to 2 bytes: 0 shows the icon, 1 the background.
  const std::uint8_t andMask[] = {0x40, 0, 0x00, 0};
  // Four rows: the AND rows, then the XOR rows. XOR 0x80 in row 1 makes (0, 1) white, where AND is
  // 0; the other pixels are black or transparent.
  const std::uint8_t monochrome[] = {0x40, 0, 0x00, 0, 0x00, 0, 0x80, 0};  // AND over XOR
  struct Row {
    int line;
    gdi::WORD colourBits;  // 0: a monochrome icon
    std::vector<DWORD> colour;
    std::vector<ARGB> shown;
  };
  const Row rows[] = {
      {__LINE__, 32, {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0},
       {0xFF102030, 0, 0xFF708090, 0xFFA0B0C0}},
      {__LINE__, 24, {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0},
       {0xFF102030, 0, 0xFF708090, 0xFFA0B0C0}},
      {__LINE__, 0, {}, {0xFF000000, 0, 0xFFFFFFFF, 0xFF000000}},
  };
  for (const Row& row : rows) {
    // One plane at 1 bit; a monochrome icon's mask is twice as tall because the XOR image sits
    // under the AND rows.
    HBITMAP mask = gdi::CreateBitmap(2, row.colourBits ? 2 : 4, 1, 1,
                                     row.colourBits ? andMask : monochrome);
    HBITMAP colour = nullptr;
    if (row.colourBits != 0) {
      DibInfoBytes info = MakeDibInfo(2, -2, row.colourBits);
      void* bits = nullptr;
      colour = gdi::CreateDIBSection(nullptr, info.Info(), gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
      auto* bytes = static_cast<std::uint8_t*>(bits);
      // The 32-bit rows need 8 bytes, and the 24-bit rows' 6 bytes pad to 8.
      const std::size_t stride = 8;  // 2 x 4 bytes, or 2 x 3 padded
      for (int i = 0; i < 4; ++i) {
        // Copies the first 3 or 4 bytes of each DWORD to the pixel's place in its row.
        std::memcpy(bytes + (i / 2) * stride + (i % 2) * (row.colourBits / 8), &row.colour[i],
                    row.colourBits / 8);
      }
    }
    // The fields are fIcon, the two hotspot coordinates, the mask and the colour bitmap, which
    // stays null for a monochrome icon.
    const gdi::ICONINFO given{1, 0, 0, mask, colour};
    HICON icon = gdi::CreateIconIndirect(&given);
    ASSERT_NE(icon, nullptr) << row.line;
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHICON(icon, &bitmap), Ok) << row.line;
    EXPECT_EQ(PixelsOf(bitmap), row.shown) << row.line;
    EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
    EXPECT_EQ(gdi::DestroyIcon(icon), 1);
    EXPECT_EQ(gdi::DeleteObject(mask), 1);
    // Only the colour rows made a colour bitmap.
    if (colour != nullptr) {
      EXPECT_EQ(gdi::DeleteObject(colour), 1);
    }
  }
}

TEST_F(GdiHandleTest, BadHandlesAndArgumentsAnswerAStatus) {
  GpBitmap* bitmap = MakeBitmap(2, 2);
  HBITMAP section = nullptr;
  ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &section, 0), Ok);
  HICON icon = nullptr;
  ASSERT_EQ(GdipCreateHICONFromBitmap(bitmap, &icon), Ok);
  struct {
    gdi::WORD version = gdi::kLogPaletteVersion;
    gdi::WORD count = 1;
    gdi::PALETTEENTRY entries[1] = {};
  } log;
  HPALETTE palette = gdi::CreatePalette(reinterpret_cast<const gdi::LOGPALETTE*>(&log));
  HBITMAP stale = nullptr;
  // A second handle from the same bitmap, deleted at once so that it is stale.
  ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &stale, 0), Ok);
  ASSERT_EQ(gdi::DeleteObject(stale), 1);
  HICON staleIcon = nullptr;
  ASSERT_EQ(GdipCreateHICONFromBitmap(bitmap, &staleIcon), Ok);
  ASSERT_EQ(gdi::DestroyIcon(staleIcon), 1);

  // A non-null value, so each refusal must actively write null into it.
  GpBitmap* out = reinterpret_cast<GpBitmap*>(std::uintptr_t{1});
  // Null, a deleted bitmap, handles of other kinds and a GpBitmap pointer passed as a handle must
  // all be refused.
  const std::vector<HBITMAP> badBitmaps = {nullptr, stale, reinterpret_cast<HBITMAP>(palette),
                                           reinterpret_cast<HBITMAP>(icon),
                                           reinterpret_cast<HBITMAP>(bitmap)};
  for (HBITMAP bad : badBitmaps) {
    EXPECT_EQ(GdipCreateBitmapFromHBITMAP(bad, nullptr, &out), InvalidParameter);
    EXPECT_EQ(out, nullptr);
  }
  // A live bitmap handle is as unfit as an icon as a destroyed icon is.
  const std::vector<HICON> badIcons = {nullptr, staleIcon, reinterpret_cast<HICON>(section),
                                       reinterpret_cast<HICON>(bitmap)};
  for (HICON bad : badIcons) {
    EXPECT_EQ(GdipCreateBitmapFromHICON(bad, &out), InvalidParameter);
  }
  // A bitmap handle in the palette slot is refused.
  EXPECT_EQ(GdipCreateBitmapFromHBITMAP(section, reinterpret_cast<HPALETTE>(section), &out),
            InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromHBITMAP(section, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromHICON(icon, nullptr), InvalidParameter);

  // Preset to non-null; the calls below must refuse without producing a handle.
  HBITMAP made = reinterpret_cast<HBITMAP>(std::uintptr_t{1});
  EXPECT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, nullptr, 0), InvalidParameter);
  HICON madeIcon = nullptr;
  EXPECT_EQ(GdipCreateHICONFromBitmap(bitmap, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  // Once disposed, the bitmap pointer is refused by both conversions.
  EXPECT_EQ(GdipCreateHBITMAPFromBitmap(bitmap, &made, 0), InvalidParameter);
  EXPECT_EQ(GdipCreateHICONFromBitmap(bitmap, &madeIcon), InvalidParameter);
  EXPECT_EQ(GdipCreateHBITMAPFromBitmap(reinterpret_cast<GpBitmap*>(section), &made, 0),
            InvalidParameter);

  // DIBs we do not take, and no DIB at all.
  DibInfoBytes rle = MakeDibInfo(2, 2, 8, gdi::BI_RLE8, {}, std::vector<DWORD>(256));
  // More than the 16 bytes a 2 x 2 DIB at 32 bits needs.
  std::vector<std::uint8_t> bits(64);
  EXPECT_EQ(GdipCreateBitmapFromGdiDib(rle.Info(), bits.data(), &out), InvalidParameter);
  DibInfoBytes good = MakeDibInfo(2, 2, 32);
  EXPECT_EQ(GdipCreateBitmapFromGdiDib(nullptr, bits.data(), &out), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromGdiDib(good.Info(), nullptr, &out), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromGdiDib(good.Info(), bits.data(), nullptr), InvalidParameter);

  // No module of ours holds Windows resources.
  EXPECT_EQ(GdipCreateBitmapFromResource(nullptr, u"LOGO", &out), Win32Error);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(GdipCreateBitmapFromResource(nullptr, nullptr, &out), InvalidParameter);

  // The handles made at the start are still live and are released here.
  EXPECT_EQ(gdi::DeleteObject(section), 1);
  EXPECT_EQ(gdi::DestroyIcon(icon), 1);
  EXPECT_EQ(gdi::DeleteObject(palette), 1);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
