// Bitmaps of every pixel format through the flat calls: lock bits, turns, palettes, clones,
// areas, thumbnails, resolution and flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/gdiplus/pixels/palettes.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/pixels/row_conversion.h"
#include "tests/platform/gdiplus/session_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ImageCallsTest = SessionTest;

// Fourteen formats; the lock test below crosses them in every stored and locked pair.
constexpr PixelFormat kFormats[] = {
    PixelFormat1bppIndexed,    PixelFormat4bppIndexed, PixelFormat8bppIndexed,
    PixelFormat16bppGrayScale, PixelFormat16bppRGB555, PixelFormat16bppRGB565,
    PixelFormat16bppARGB1555,  PixelFormat24bppRGB,    PixelFormat32bppRGB,
    PixelFormat32bppARGB,      PixelFormat32bppPARGB,  PixelFormat48bppRGB,
    PixelFormat64bppARGB,      PixelFormat64bppPARGB,
};

std::size_t RowBytes(int width, PixelFormat format) {
  // Packed bytes rounded up to a whole byte: 7 pixels at 4 bits give (28 + 7) / 8 = 4.
  return static_cast<std::size_t>((width * BitsPerPixelOf(format) + 7) / 8);
}

// The rows of an area as `format` holds them, packed (no padding), through a read lock.
Bytes ReadArea(GpBitmap* bitmap, GpRect area, PixelFormat format) {
  BitmapData data;
  EXPECT_EQ(GdipBitmapLockBits(bitmap, &area, ImageLockModeRead, format, &data), Ok);
  const std::size_t rowBytes = RowBytes(area.Width, format);
  Bytes rows(rowBytes * static_cast<std::size_t>(area.Height));
  for (int y = 0; y < area.Height; ++y) {
    // Only rowBytes bytes are copied from each row, so the lock's stride padding is dropped.
    std::memcpy(rows.data() + y * rowBytes,
                static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride, rowBytes);
  }
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  return rows;
}

// Writes packed rows into an area through a write lock on the caller's buffer.
void WriteArea(GpBitmap* bitmap, GpRect area, PixelFormat format, Bytes rows) {
  BitmapData data;
  // With ImageLockModeUserInputBuf the lock uses this buffer and stride instead of providing its
  // own, so both must be set before the call.
  data.Scan0 = rows.data();
  data.Stride = static_cast<INT>(RowBytes(area.Width, format));
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &area, ImageLockModeWrite | ImageLockModeUserInputBuf,
                               format, &data),
            Ok);
  // Unlocking a write lock is what stores the buffer's rows into the bitmap, converted to its own
  // format; rows is held by value so the buffer outlives the lock.
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
}

Bytes RandomBytes(std::mt19937& random, std::size_t count) {
  Bytes bytes(count);
  // Keeps the low byte of each draw; the fixed seeds make every run the same.
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

std::vector<ARGB> PaletteOf(GpBitmap* bitmap) {
  INT size = 0;
  EXPECT_EQ(GdipGetImagePaletteSize(AsImage(bitmap), &size), Ok);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
  auto* palette = reinterpret_cast<ColorPalette*>(buffer.data());
  EXPECT_EQ(GdipGetImagePalette(AsImage(bitmap), palette, size), Ok);
  std::vector<ARGB> entries(palette->Count);
  // The ColorPalette header is Flags and Count, 8 bytes, and the entries follow it.
  if (!entries.empty()) std::memcpy(entries.data(), buffer.data() + 8, entries.size() * 4);
  return entries;
}

GpStatus SetPalette(GpBitmap* bitmap, const std::vector<ARGB>& entries, UINT flags = 0) {
  // The same layout built by hand: 8 header bytes, then 4 bytes per entry.
  std::vector<std::uint8_t> buffer(8 + 4 * entries.size());
  auto* palette = reinterpret_cast<ColorPalette*>(buffer.data());
  palette->Flags = flags;
  palette->Count = static_cast<UINT>(entries.size());
  if (!entries.empty()) std::memcpy(buffer.data() + 8, entries.data(), entries.size() * 4);
  return GdipSetImagePalette(AsImage(bitmap), palette);
}

// A bitmap of the format with random pixels.
GpBitmap* RandomBitmap(std::mt19937& random, int width, int height, PixelFormat format) {
  GpBitmap* bitmap = MakeBitmap(width, height, format);
  // Writes through a lock in the bitmap's own format, so the random bytes are stored as they are.
  WriteArea(bitmap, {0, 0, width, height}, format,
            RandomBytes(random, RowBytes(width, format) * static_cast<std::size_t>(height)));
  return bitmap;
}

// `rows` (packed, `width` pixels of `from`) converted into `to`.
Bytes Converted(const Bytes& rows, int width, int height, const RowFormat& from,
                const RowFormat& to) {
  const std::size_t fromBytes = RowBytes(width, from.format), toBytes = RowBytes(width, to.format);
  Bytes out(toBytes * static_cast<std::size_t>(height));
  RowConverter converter(from, to);
  for (int y = 0; y < height; ++y) {
    // Each row is converted from pixel 0 for width pixels; the expected values come from
    // RowConverter rather than the lock path.
    converter.Convert(rows.data() + y * fromBytes, 0, out.data() + y * toBytes, 0, width);
  }
  return out;
}

UINT WidthOf(GpBitmap* bitmap) {
  UINT width = 0;
  EXPECT_EQ(GdipGetImageWidth(AsImage(bitmap), &width), Ok);
  return width;
}

UINT HeightOf(GpBitmap* bitmap) {
  UINT height = 0;
  EXPECT_EQ(GdipGetImageHeight(AsImage(bitmap), &height), Ok);
  return height;
}

TEST_F(ImageCallsTest, EveryFormatLocksAsEveryFormatAndTakesWritesBack) {
  std::mt19937 random(14);
  // Starts at x = 1, so in 1-bit and 4-bit formats the area does not begin on a byte, and it
  // leaves a border untouched.
  const GpRect area{1, 1, 7, 3};
  for (const PixelFormat stored : kFormats) {
    for (const PixelFormat locked : kFormats) {
      // A fresh bitmap for each pair, so each write-back is checked against known stored bytes.
      GpBitmap* bitmap = RandomBitmap(random, 9, 4, stored);
      const std::vector<ARGB> palette = PaletteOf(bitmap);
      const std::vector<ARGB> lockPalette =
          locked == stored ? palette : PaletteForFormat(locked, palette);
      const Bytes before = ReadArea(bitmap, area, stored);
      EXPECT_EQ(ReadArea(bitmap, area, locked),
                Converted(before, 7, 3, {stored, palette}, {locked, lockPalette}))
          << std::hex << stored << " read as " << locked;

      // Random bytes in the locked format must come back as their conversion into the stored
      // format.
      const Bytes written = RandomBytes(random, RowBytes(7, locked) * 3);
      WriteArea(bitmap, area, locked, written);
      EXPECT_EQ(ReadArea(bitmap, area, stored),
                Converted(written, 7, 3, {locked, lockPalette}, {stored, palette}))
          << std::hex << stored << " written as " << locked;
      EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
    }
  }
}

TEST_F(ImageCallsTest, LocksInTheStoredFormatWorkInPlaceWhereTheRectangleStartsOnAByte) {
  GpBitmap* bitmap = MakeBitmap(17, 2, PixelFormat1bppIndexed);
  BitmapData data;
  // x = 8 starts on a byte in a 1-bit row, so the lock can point into the bitmap itself.
  GpRect fromEight{8, 1, 9, 1};
  ASSERT_EQ(
      GdipBitmapLockBits(bitmap, &fromEight, ImageLockModeWrite, PixelFormat1bppIndexed, &data),
      Ok);
  // The high bit is the first pixel of the rectangle, which is (8, 1).
  static_cast<std::uint8_t*>(data.Scan0)[0] = 0x80;  // pixel (8, 1)
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  GpRect fromThree{3, 0, 5, 2};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &fromThree, ImageLockModeRead | ImageLockModeWrite,
                               PixelFormat1bppIndexed, &data),
            Ok);
  // x = 3 is mid-byte, so the lock gives its own packed rows: 5 pixels fit in 1 byte, and the
  // stride rounds that up to 4.
  EXPECT_EQ(data.Stride, 4) << "a packed copy of its own";
  // Bit 3 from the top is the fourth pixel of the rectangle: x = 3 + 4 = 7.
  static_cast<std::uint8_t*>(data.Scan0)[0] = 0x08;  // pixel (7, 0)
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  ARGB colour = 0;
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 8, 1, &colour), Ok);
  // Index 1 of the default 1-bit palette reads as white.
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 7, 0, &colour), Ok);
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 6, 0, &colour), Ok);
  // A neighbour in the same byte keeps index 0, so writing the copy back changed only the
  // rectangle.
  EXPECT_EQ(colour, 0xFF000000u);
}

TEST_F(ImageCallsTest, FourQuarterTurnsAndTwoFlipsGiveThePictureBackAndEachKindMovesPixels) {
  std::mt19937 random(90);
  for (const PixelFormat format :
       {PixelFormat1bppIndexed, PixelFormat4bppIndexed, PixelFormat8bppIndexed,
        PixelFormat16bppRGB565, PixelFormat24bppRGB, PixelFormat32bppPARGB, PixelFormat48bppRGB,
        PixelFormat64bppARGB}) {
    GpBitmap* bitmap = RandomBitmap(random, 5, 3, format);
    const GpRect whole{0, 0, 5, 3};
    const Bytes original = ReadArea(bitmap, whole, format);
    const std::vector<ARGB> colours = PixelsOf(bitmap);
    // Each kind is applied until it should undo itself: four quarter turns, and two of each flip
    // or half turn.
    for (const auto& [kind, times] : {std::pair{Rotate90FlipNone, 4}, std::pair{RotateNoneFlipX, 2},
                                      std::pair{RotateNoneFlipY, 2}, std::pair{Rotate90FlipX, 2},
                                      std::pair{Rotate180FlipNone, 2}}) {
      for (int i = 0; i < times; ++i) ASSERT_EQ(GdipImageRotateFlip(AsImage(bitmap), kind), Ok);
      EXPECT_EQ(ReadArea(bitmap, whole, format), original)
          << std::hex << format << " kind " << kind;
    }
    for (int k = 0; k < 8; ++k) {
      GpImage* turned = nullptr;
      ASSERT_EQ(GdipCloneImage(AsImage(bitmap), &turned), Ok);
      // k runs over the eight RotateFlipType values; an odd k swaps width and height.
      ASSERT_EQ(GdipImageRotateFlip(turned, static_cast<RotateFlipType>(k)), Ok);
      auto* turnedBitmap = reinterpret_cast<GpBitmap*>(turned);
      const UINT width = WidthOf(turnedBitmap);
      ASSERT_EQ(width, k & 1 ? 3u : 5u);
      ASSERT_EQ(HeightOf(turnedBitmap), k & 1 ? 5u : 3u);
      const std::vector<ARGB> after = PixelsOf(turnedBitmap);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
          // Turned clockwise (k & 3) quarter turns, then mirrored when k >= 4.
          int toX = x, toY = y, w = 5, h = 3;
          for (int turn = 0; turn < (k & 3); ++turn) {
            const int turnedX = h - 1 - toY;
            toY = toX;
            toX = turnedX;
            std::swap(w, h);
          }
          if (k >= 4) toX = w - 1 - toX;
          // The expected place is indexed with the turned width.
          EXPECT_EQ(after[static_cast<std::size_t>(toY) * width + toX], colours[y * 5 + x])
              << std::hex << format << " kind " << std::dec << k << " at " << x << "," << y;
        }
      }
      EXPECT_EQ(GdipDisposeImage(turned), Ok);
    }
    // 8 is past the last of the eight kinds and is refused.
    EXPECT_EQ(GdipImageRotateFlip(AsImage(bitmap), static_cast<RotateFlipType>(8)),
              InvalidParameter);
    EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  }
}

TEST_F(ImageCallsTest, AQuarterTurnSwapsTheResolutionAndCallerMemoryKeepsASameSizeTurn) {
  std::vector<std::uint32_t> memory = {1, 2, 3, 4};
  GpBitmap* bitmap = nullptr;
  // A 2 x 2 ARGB bitmap over the caller's own four words, with a stride of 8 bytes.
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(memory.data()), &bitmap),
            Ok);
  ASSERT_EQ(GdipBitmapSetResolution(bitmap, 72, 300), Ok);
  ASSERT_EQ(GdipImageRotateFlip(AsImage(bitmap), Rotate90FlipNone), Ok);
  // Same width and height, so the turn is done in the caller's memory: rows 1 2 / 3 4 become 3 1 /
  // 4 2.
  EXPECT_EQ(memory, (std::vector<std::uint32_t>{3, 1, 4, 2}));
  REAL dpiX = 0, dpiY = 0;
  ASSERT_EQ(GdipGetImageHorizontalResolution(AsImage(bitmap), &dpiX), Ok);
  ASSERT_EQ(GdipGetImageVerticalResolution(AsImage(bitmap), &dpiY), Ok);
  EXPECT_EQ(dpiX, 300);
  EXPECT_EQ(dpiY, 72);
}

TEST_F(ImageCallsTest, PalettesHoldUpToWhatTheFormatIndexesAndIndexedPixelsReadThroughThem) {
  GpBitmap* bitmap = MakeBitmap(3, 2, PixelFormat8bppIndexed);
  std::vector<ARGB> entries(256);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entry 0 comes out 0x80000000, so some entries are translucent.
    entries[i] = static_cast<ARGB>(0x01020304u * i) ^ 0x80000000u;
  }
  INT size = 0;
  ASSERT_EQ(GdipGetImagePaletteSize(AsImage(bitmap), &size), Ok);
  EXPECT_EQ(size, 8 + 4 * 256) << "new 8 bpp bitmaps start with the halftone palette";
  ASSERT_EQ(SetPalette(bitmap, entries, PaletteFlagsHasAlpha), Ok);
  EXPECT_EQ(PaletteOf(bitmap), entries);
  std::vector<std::uint8_t> small(8 + 4 * 255);
  // A buffer one entry short of 256 is refused.
  EXPECT_EQ(GdipGetImagePalette(AsImage(bitmap), reinterpret_cast<ColorPalette*>(small.data()),
                                8 + 4 * 255),
            InvalidParameter);

  // Writes index 255 at (1, 1) through an 8-bit write lock.
  WriteArea(bitmap, {1, 1, 1, 1}, PixelFormat8bppIndexed, {255});
  ARGB colour = 0;
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 1, 1, &colour), Ok);
  EXPECT_EQ(colour, entries[255]);
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 0, 0, &colour), Ok);
  EXPECT_EQ(colour, entries[0]);
  // Setting a colour directly on an indexed bitmap is refused.
  EXPECT_EQ(GdipBitmapSetPixel(bitmap, 0, 0, 0xFF000000), InvalidParameter);
  UINT flags = 0;
  ASSERT_EQ(GdipGetImageFlags(AsImage(bitmap), &flags), Ok);
  EXPECT_EQ(flags & ImageFlagsHasAlpha, ImageFlagsHasAlpha) << "translucent palette entries";

  struct Case {
    int line;
    PixelFormat format;
    std::size_t count;
    GpStatus expected;
  };
  // An indexed format takes from 1 up to 2 to the power of its depth entries; a non-indexed bitmap
  // takes 0 or 256.
  const Case cases[] = {
      {__LINE__, PixelFormat1bppIndexed, 2, Ok},
      {__LINE__, PixelFormat1bppIndexed, 3, InvalidParameter},
      {__LINE__, PixelFormat4bppIndexed, 16, Ok},
      {__LINE__, PixelFormat4bppIndexed, 17, InvalidParameter},
      {__LINE__, PixelFormat8bppIndexed, 0, InvalidParameter},
      {__LINE__, PixelFormat8bppIndexed, 257, InvalidParameter},
      {__LINE__, PixelFormat32bppARGB, 0, Ok},
      {__LINE__, PixelFormat32bppARGB, 256, Ok},
  };
  for (const Case& c : cases) {
    GpBitmap* other = MakeBitmap(2, 2, c.format);
    EXPECT_EQ(SetPalette(other, std::vector<ARGB>(c.count, 0xFF00FF00)), c.expected) << c.line;
    EXPECT_EQ(GdipDisposeImage(AsImage(other)), Ok);
  }
  EXPECT_EQ(GdipSetImagePalette(AsImage(bitmap), nullptr), InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
}

TEST_F(ImageCallsTest, AClonedAreaHoldsThePixelsInTheFormatAsked) {
  std::mt19937 random(7);
  GpBitmap* source = RandomBitmap(random, 6, 5, PixelFormat32bppARGB);
  ASSERT_EQ(GdipBitmapSetResolution(source, 150, 200), Ok);
  for (const PixelFormat format : kFormats) {
    GpBitmap* area = nullptr;
    // x 1, y 2, width 4, height 3 from a 6 x 5 source.
    ASSERT_EQ(GdipCloneBitmapAreaI(1, 2, 4, 3, format, source, &area), Ok);
    PixelFormat made = 0;
    ASSERT_EQ(GdipGetImagePixelFormat(AsImage(area), &made), Ok);
    EXPECT_EQ(made, format);
    EXPECT_EQ(WidthOf(area), 4u);
    EXPECT_EQ(HeightOf(area), 3u);
    EXPECT_EQ(ReadArea(area, {0, 0, 4, 3}, format), ReadArea(source, {1, 2, 4, 3}, format))
        << std::hex << format;
    REAL dpi = 0;
    ASSERT_EQ(GdipGetImageVerticalResolution(AsImage(area), &dpi), Ok);
    // The clone keeps the source's vertical resolution of 200.
    EXPECT_EQ(dpi, 200);
    GpBitmap* rounded = nullptr;
    // The float area rounds to the same integer area: 1.4 to 1, 1.6 to 2, 3.5 to 4 and 2.6 to 3.
    ASSERT_EQ(GdipCloneBitmapArea(1.4f, 1.6f, 3.5f, 2.6f, format, source, &rounded), Ok);
    EXPECT_EQ(ReadArea(rounded, {0, 0, 4, 3}, format), ReadArea(source, {1, 2, 4, 3}, format));
    EXPECT_EQ(GdipDisposeImage(AsImage(rounded)), Ok);
    EXPECT_EQ(GdipDisposeImage(AsImage(area)), Ok);
  }

  GpBitmap* indexed = RandomBitmap(random, 5, 5, PixelFormat4bppIndexed);
  ASSERT_EQ(SetPalette(indexed, {0xFF000000, 0xFF111111, 0xFF222222}), Ok);
  GpBitmap* same = nullptr;
  // PixelFormatDontCare keeps the 4-bit format and its three-colour palette.
  ASSERT_EQ(GdipCloneBitmapAreaI(1, 0, 3, 5, PixelFormatDontCare, indexed, &same), Ok);
  PixelFormat kept = 0;
  ASSERT_EQ(GdipGetImagePixelFormat(AsImage(same), &kept), Ok);
  EXPECT_EQ(kept, PixelFormat4bppIndexed);
  EXPECT_EQ(PaletteOf(same), PaletteOf(indexed));
  // The clone starts at x = 1, so its first pixel is source pixel (1, 0), row-major index 1.
  EXPECT_EQ(PixelsOf(same).front(), PixelsOf(indexed)[1]);

  GpBitmap* out = nullptr;
  struct Case {
    int line;
    REAL x, y, width, height;
    PixelFormat format;
  };
  // A negative x, a width of 7 past the 6-wide source, an area reaching past (6, 5), a zero width,
  // a format code and a NaN are each refused, with out left null.
  const Case bad[] = {
      {__LINE__, -1, 0, 2, 2, PixelFormat32bppARGB},
      {__LINE__, 0, 0, 7, 1, PixelFormat32bppARGB},
      {__LINE__, 5, 4, 2, 2, PixelFormat32bppARGB},
      {__LINE__, 0, 0, 0, 2, PixelFormat32bppARGB},
      {__LINE__, 0, 0, 2, 2, 0x00030804},
      {__LINE__, std::numeric_limits<REAL>::quiet_NaN(), 0, 2, 2, PixelFormat32bppARGB},
  };
  for (const Case& c : bad) {
    EXPECT_EQ(GdipCloneBitmapArea(c.x, c.y, c.width, c.height, c.format, source, &out),
              InvalidParameter)
        << c.line;
    EXPECT_EQ(out, nullptr) << c.line;
  }
  // Height 6 reaches past the source's 5 rows.
  EXPECT_EQ(GdipCloneBitmapAreaI(0, 0, 6, 6, PixelFormat32bppARGB, source, &out), InvalidParameter);
}

TEST_F(ImageCallsTest, ACloneIsADeepCopy) {
  std::mt19937 random(3);
  GpBitmap* original = RandomBitmap(random, 7, 3, PixelFormat8bppIndexed);
  ASSERT_EQ(SetPalette(original, {0xFF0000FF, 0x80FF0000, 0xFF00FF00}, PaletteFlagsHasAlpha), Ok);
  ASSERT_EQ(GdipBitmapSetResolution(original, 120, 240), Ok);
  GpImage* clone = nullptr;
  ASSERT_EQ(GdipCloneImage(AsImage(original), &clone), Ok);
  auto* cloned = reinterpret_cast<GpBitmap*>(clone);
  const std::vector<ARGB> pixels = PixelsOf(original);
  const Bytes raw = ReadArea(original, {0, 0, 7, 3}, PixelFormat8bppIndexed);

  // Every pixel, the palette and the resolution of the original change after cloning; the clone
  // must keep the old ones.
  WriteArea(original, {0, 0, 7, 3}, PixelFormat8bppIndexed, Bytes(21, 1));
  ASSERT_EQ(SetPalette(original, {0xFFFFFFFF}), Ok);
  ASSERT_EQ(GdipBitmapSetResolution(original, 96, 96), Ok);
  EXPECT_EQ(PixelsOf(cloned), pixels);
  EXPECT_EQ(ReadArea(cloned, {0, 0, 7, 3}, PixelFormat8bppIndexed), raw)
      << "indices kept as they are";
  EXPECT_EQ(PaletteOf(cloned), (std::vector<ARGB>{0xFF0000FF, 0x80FF0000, 0xFF00FF00}));
  REAL dpi = 0;
  ASSERT_EQ(GdipGetImageVerticalResolution(clone, &dpi), Ok);
  EXPECT_EQ(dpi, 240);
  PixelFormat format = 0;
  ASSERT_EQ(GdipGetImagePixelFormat(clone, &format), Ok);
  EXPECT_EQ(format, PixelFormat8bppIndexed);
  GUID raw_format{};
  ASSERT_EQ(GdipGetImageRawFormat(clone, &raw_format), Ok);
  // A clone of a bitmap made in memory reports ImageFormatMemoryBMP.
  EXPECT_EQ(raw_format, ImageFormatMemoryBMP);
  EXPECT_EQ(GdipCloneImage(AsImage(original), nullptr), InvalidParameter);
}

TEST_F(ImageCallsTest, SizeTypeResolutionAndFlagsDescribeTheBitmap) {
  struct Case {
    int line;
    PixelFormat format;
    UINT flags;
  };
  const Case cases[] = {
      {__LINE__, PixelFormat32bppARGB, ImageFlagsHasAlpha},
      {__LINE__, PixelFormat32bppPARGB, ImageFlagsHasAlpha},
      {__LINE__, PixelFormat16bppARGB1555, ImageFlagsHasAlpha},
      {__LINE__, PixelFormat64bppPARGB, ImageFlagsHasAlpha},
      {__LINE__, PixelFormat32bppRGB, ImageFlagsNone},
      {__LINE__, PixelFormat48bppRGB, ImageFlagsNone},
      {__LINE__, PixelFormat8bppIndexed, ImageFlagsNone},
  };
  for (const Case& c : cases) {
    GpBitmap* bitmap = MakeBitmap(5, 3, c.format);
    // Preset to 1 so an answer of ImageFlagsNone is really written.
    UINT flags = 1;
    ASSERT_EQ(GdipGetImageFlags(AsImage(bitmap), &flags), Ok);
    EXPECT_EQ(flags, c.flags) << c.line;
    GpRectF bounds{1, 1, 1, 1};
    GpUnit unit = UnitWorld;
    ASSERT_EQ(GdipGetImageBounds(AsImage(bitmap), &bounds, &unit), Ok);
    EXPECT_EQ(bounds.X, 0);
    EXPECT_EQ(bounds.Y, 0);
    EXPECT_EQ(bounds.Width, 5);
    EXPECT_EQ(bounds.Height, 3);
    EXPECT_EQ(unit, UnitPixel);
    REAL width = 0, height = 0;
    ASSERT_EQ(GdipGetImageDimension(AsImage(bitmap), &width, &height), Ok);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    ImageType type = ImageTypeUnknown;
    ASSERT_EQ(GdipGetImageType(AsImage(bitmap), &type), Ok);
    EXPECT_EQ(type, ImageTypeBitmap);
    REAL dpi = 0;
    ASSERT_EQ(GdipGetImageHorizontalResolution(AsImage(bitmap), &dpi), Ok);
    EXPECT_EQ(dpi, 96);
    EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  }

  GpBitmap* bitmap = MakeBitmap(2, 2);
  const REAL bad[][2] = {{0, 96},
                         {96, -1},
                         {std::numeric_limits<REAL>::infinity(), 96},
                         {96, std::numeric_limits<REAL>::quiet_NaN()}};
  for (const auto& resolution : bad) {
    EXPECT_EQ(GdipBitmapSetResolution(bitmap, resolution[0], resolution[1]), InvalidParameter);
  }
  // Tiny and large resolutions are accepted; only zero, negative, infinite and NaN values were
  // refused.
  ASSERT_EQ(GdipBitmapSetResolution(bitmap, 0.5f, 1200), Ok);
  REAL dpi = 0;
  ASSERT_EQ(GdipGetImageHorizontalResolution(AsImage(bitmap), &dpi), Ok);
  EXPECT_EQ(dpi, 0.5f);
  EXPECT_EQ(GdipGetImageBounds(AsImage(bitmap), nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipGetImageType(nullptr, nullptr), InvalidParameter);

  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(AsImage(bitmap), &graphics), Ok);
  GpBitmap* fromGraphics = nullptr;
  // The new bitmap takes 32bppPARGB and the resolution of the bitmap behind the graphics, 1200
  // vertically.
  ASSERT_EQ(GdipCreateBitmapFromGraphics(40, 30, graphics, &fromGraphics), Ok);
  PixelFormat format = 0;
  ASSERT_EQ(GdipGetImagePixelFormat(AsImage(fromGraphics), &format), Ok);
  EXPECT_EQ(format, PixelFormat32bppPARGB);
  EXPECT_EQ(WidthOf(fromGraphics), 40u);
  ASSERT_EQ(GdipGetImageVerticalResolution(AsImage(fromGraphics), &dpi), Ok);
  EXPECT_EQ(dpi, 1200);
  EXPECT_EQ(GdipCreateBitmapFromGraphics(0, 30, graphics, &fromGraphics), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromGraphics(4, 3, nullptr, &fromGraphics), InvalidParameter);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
}

TEST_F(ImageCallsTest, ThumbnailsAverageAreasIntoPremultipliedPixels) {
  GpBitmap* bitmap = MakeBitmap(4, 2, PixelFormat24bppRGB);
  // Left half black and white, right half red.
  WriteArea(bitmap, {0, 0, 4, 2}, PixelFormat32bppARGB, [] {
    const ARGB pixels[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000,
                           0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFFFF0000};
    Bytes bytes(sizeof pixels);
    std::memcpy(bytes.data(), pixels, sizeof pixels);
    return bytes;
  }());
  GpImage* thumbnail = nullptr;
  ASSERT_EQ(GdipGetImageThumbnail(AsImage(bitmap), 2, 1, &thumbnail, nullptr, nullptr), Ok);
  auto* small = reinterpret_cast<GpBitmap*>(thumbnail);
  PixelFormat format = 0;
  ASSERT_EQ(GdipGetImagePixelFormat(thumbnail, &format), Ok);
  EXPECT_EQ(format, PixelFormat32bppPARGB);
  // Each thumbnail pixel averages a 2 x 2 block: two black and two white pixels give 0x80 grey,
  // and the red block stays red.
  EXPECT_EQ(PixelsOf(small), (std::vector<ARGB>{0xFF808080, 0xFFFF0000}));
  EXPECT_EQ(GdipDisposeImage(thumbnail), Ok);

  // A size of 0 x 0 gives the 120 x 120 thumbnail.
  ASSERT_EQ(GdipGetImageThumbnail(AsImage(bitmap), 0, 0, &thumbnail, nullptr, nullptr), Ok);
  EXPECT_EQ(WidthOf(reinterpret_cast<GpBitmap*>(thumbnail)), 120u);
  EXPECT_EQ(HeightOf(reinterpret_cast<GpBitmap*>(thumbnail)), 120u);
  EXPECT_EQ(GdipDisposeImage(thumbnail), Ok);

  GpBitmap* indexed = MakeBitmap(3, 3, PixelFormat1bppIndexed);
  ASSERT_EQ(GdipGetImageThumbnail(AsImage(indexed), 1, 1, &thumbnail, nullptr, nullptr), Ok);
  // A new 1-bit bitmap holds index 0, which reads as black.
  EXPECT_EQ(PixelsOf(reinterpret_cast<GpBitmap*>(thumbnail)), std::vector<ARGB>{0xFF000000});
  EXPECT_EQ(GdipDisposeImage(thumbnail), Ok);
  // A width of 70000 is refused and the out pointer is nulled.
  EXPECT_EQ(GdipGetImageThumbnail(AsImage(bitmap), 70000, 1, &thumbnail, nullptr, nullptr),
            InvalidParameter);
  EXPECT_EQ(thumbnail, nullptr);
}

TEST_F(ImageCallsTest, FormatsTheFillsCannotDrawOnGiveNoContext) {
  for (const PixelFormat format : kFormats) {
    GpBitmap* bitmap = MakeBitmap(2, 2, format);
    GpGraphics* graphics = nullptr;
    const GpStatus status = GdipGetImageGraphicsContext(AsImage(bitmap), &graphics);
    // Only these four formats give a context.
    const bool drawable = format == PixelFormat24bppRGB || format == PixelFormat32bppRGB ||
                          format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
    // Indexed and 16bpp grayscale answer OutOfMemory; every other format answers NotImplemented.
    const GpStatus expected = drawable ? Ok
                              : IsIndexedFormat(format) || format == PixelFormat16bppGrayScale
                                  ? OutOfMemory
                                  : NotImplemented;
    EXPECT_EQ(status, expected) << std::hex << format;
    // Only a context that was made is deleted.
    if (graphics != nullptr) {
      EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    }
    EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  }
}

TEST_F(ImageCallsTest, CallerMemoryOfAnyFormatIsUsedInPlaceWithinTheStrideRules) {
  std::vector<std::uint8_t> memory(16, 0);
  GpBitmap* bitmap = nullptr;
  // 3 x 2 at 16 bits over 16 caller bytes with a stride of 8, so row 1 starts at byte 8.
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 8, PixelFormat16bppRGB565, memory.data(), &bitmap), Ok);
  ASSERT_EQ(GdipBitmapSetPixel(bitmap, 1, 1, 0xFFFF0000), Ok);
  EXPECT_EQ(memory[8 + 2], 0x00);
  // Pixel (1, 1) is at byte 8 + 2; red 565 is 0xF800, stored low byte first as 0x00, 0xF8.
  EXPECT_EQ(memory[8 + 3], 0xF8);
  // Changed behind the bitmap's back, this byte is seen by the next read, so the memory is used in
  // place.
  memory[0] = 0x1F;  // blue of (0, 0)
  ARGB colour = 0;
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 0, 0, &colour), Ok);
  EXPECT_EQ(colour, 0xFF0000FFu);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);

  struct Case {
    int line;
    INT width;
    INT stride;
    PixelFormat format;
    GpStatus expected;
  };
  // 9 pixels at 1 bit need 2 bytes and fit a stride of 4, while 33 need 5 and do not; a stride of
  // 2 is refused although it holds 2 pixels' single byte, as is a stride of 0. At 48 bits, 3
  // pixels need 18 bytes, more than 16.
  const Case cases[] = {
      {__LINE__, 9, 4, PixelFormat1bppIndexed, Ok},
      {__LINE__, 33, 4, PixelFormat1bppIndexed, InvalidParameter},
      {__LINE__, 2, 2, PixelFormat1bppIndexed, InvalidParameter},
      {__LINE__, 2, 16, PixelFormat64bppPARGB, Ok},
      {__LINE__, 2, 12, PixelFormat48bppRGB, Ok},
      {__LINE__, 3, 16, PixelFormat48bppRGB, InvalidParameter},
      {__LINE__, 2, 0, PixelFormat8bppIndexed, InvalidParameter},
  };
  for (const Case& c : cases) {
    GpBitmap* made = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(c.width, 1, c.stride, c.format, memory.data(), &made),
              c.expected)
        << c.line;
    // Only a bitmap that was made is disposed.
    if (made != nullptr) {
      EXPECT_EQ(GdipDisposeImage(AsImage(made)), Ok);
    }
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
