// Row conversion between every pair of pixel formats against a slow per-pixel reference, the
// round trips that lose nothing, the turns against a forward mapping, and the area average.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/objects/bitmap.h"
#include "platform/gdiplus/pixels/area_average.h"
#include "platform/gdiplus/pixels/palettes.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/pixels/rotate_flip.h"
#include "platform/gdiplus/pixels/row_conversion.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Row = std::vector<std::uint8_t>;

// Every test below loops over these fourteen formats, so the conversion test checks all 196
// ordered pairs, including each format into itself.
constexpr PixelFormat kFormats[] = {
    PixelFormat1bppIndexed,    PixelFormat4bppIndexed, PixelFormat8bppIndexed,
    PixelFormat16bppGrayScale, PixelFormat16bppRGB555, PixelFormat16bppRGB565,
    PixelFormat16bppARGB1555,  PixelFormat24bppRGB,    PixelFormat32bppRGB,
    PixelFormat32bppARGB,      PixelFormat32bppPARGB,  PixelFormat48bppRGB,
    PixelFormat64bppARGB,      PixelFormat64bppPARGB,
};

// ---- The reference: one pixel at a time, straight from the documented mappings. ----

struct Colour {
  // Decode8 fills these with 0..255 and Decode16 with 0..65535; formats without alpha still get a
  // full alpha.
  std::uint64_t a, r, g, b;  // 8 or 16 bits each, as the path says
};

// Pixels narrower than a byte are packed from the most significant bit: at 4 bpp, x = 3 is bit 12,
// so byte 1 with shift 8 - 4 - 4 = 0, the low nibble. Wider pixels are little-endian, built here
// from the highest byte down.
std::uint64_t RawAt(const std::uint8_t* row, int x, int bits) {
  if (bits < 8) {
    const int bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
  }
  std::uint64_t value = 0;
  for (int i = bits / 8 - 1; i >= 0; --i) value = value << 8 | row[x * (bits / 8) + i];
  return value;
}

// Mirrors RawAt. For packed formats only the bits under the mask change, so neighbouring pixels in
// a shared byte survive; the conversion test relies on this because its target rows start filled
// with random bytes.
void PutRaw(std::uint8_t* row, int x, int bits, std::uint64_t value) {
  if (bits < 8) {
    const int bit = x * bits, shift = 8 - bits - bit % 8;
    const unsigned mask = ((1u << bits) - 1) << shift;
    row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | (value << shift & mask));
    return;
  }
  for (int i = 0; i < bits / 8; ++i) {
    row[x * (bits / 8) + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Only used with field widths up to 16, which the unsigned shift can hold.
std::uint64_t Field(std::uint64_t raw, int shift, int bits) {
  return raw >> shift & ((1u << bits) - 1);
}
// Widens by copying the top bits into the new low bits, so 16 becomes 0x84 and 31 becomes 255.
std::uint64_t Replicate5(std::uint64_t v) { return v << 3 | v >> 2; }
std::uint64_t Replicate6(std::uint64_t v) { return v << 2 | v >> 4; }
// Example: Nearest(128, 31, 255) = (7936 + 255) / 510 = 16, where the exact value is 15.56.
std::uint64_t Nearest(std::uint64_t c, std::uint64_t top, std::uint64_t from) {
  return (2 * c * top + from) / (2 * from);  // c * top / from, half up
}
std::uint64_t Premul(std::uint64_t c, std::uint64_t a, std::uint64_t top) {
  return (2 * c * a + top) / (2 * top);
}
// A premultiplied channel above its alpha would scale past the top, so the result is clamped; zero
// alpha yields a zero channel.
std::uint64_t Unpremul(std::uint64_t c, std::uint64_t a, std::uint64_t top) {
  return a == 0 ? 0 : std::min(top, (2 * c * top + a) / (2 * a));
}

// Gives 8-bit channels. The 16-bit packed formats widen by bit replication, 1555 alpha becomes 0
// or 255, RGB formats are forced opaque before the shared split at the end, and PARGB with full
// alpha passes straight through without division.
Colour Decode8(PixelFormat format, std::uint64_t raw, const std::vector<ARGB>& palette) {
  switch (format) {
    case PixelFormat16bppRGB555:
      return {255, Replicate5(Field(raw, 10, 5)), Replicate5(Field(raw, 5, 5)),
              Replicate5(Field(raw, 0, 5))};
    case PixelFormat16bppRGB565:
      return {255, Replicate5(Field(raw, 11, 5)), Replicate6(Field(raw, 5, 6)),
              Replicate5(Field(raw, 0, 5))};
    case PixelFormat16bppARGB1555:
      return {Field(raw, 15, 1) * 255, Replicate5(Field(raw, 10, 5)), Replicate5(Field(raw, 5, 5)),
              Replicate5(Field(raw, 0, 5))};
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
      raw |= 0xFF000000u;
      break;
    case PixelFormat32bppPARGB: {
      const std::uint64_t a = Field(raw, 24, 8);
      if (a == 255) break;
      return {a, Unpremul(Field(raw, 16, 8), a, 255), Unpremul(Field(raw, 8, 8), a, 255),
              Unpremul(Field(raw, 0, 8), a, 255)};
    }
    case PixelFormat32bppARGB:
      break;
    default:  // indexed
      // An index past the palette end reads as opaque black; the 200-entry source palettes for 8
      // bpp make such indices occur.
      raw = raw < palette.size() ? palette[raw] : 0xFF000000u;
      break;
  }
  return {Field(raw, 24, 8), Field(raw, 16, 8), Field(raw, 8, 8), Field(raw, 0, 8)};
}

// Gives 16-bit channels. Grey is copied into all three channels, and full-alpha PARGB skips the
// division.
Colour Decode16(PixelFormat format, std::uint64_t raw, const std::vector<ARGB>& palette) {
  switch (format) {
    case PixelFormat16bppGrayScale:
      return {65535, raw, raw, raw};
    case PixelFormat48bppRGB:
      return {65535, Field(raw, 32, 16), Field(raw, 16, 16), Field(raw, 0, 16)};
    case PixelFormat64bppARGB:
      return {Field(raw, 48, 16), Field(raw, 32, 16), Field(raw, 16, 16), Field(raw, 0, 16)};
    case PixelFormat64bppPARGB: {
      const std::uint64_t a = Field(raw, 48, 16);
      if (a == 65535) return {a, Field(raw, 32, 16), Field(raw, 16, 16), Field(raw, 0, 16)};
      return {a, Unpremul(Field(raw, 32, 16), a, 65535), Unpremul(Field(raw, 16, 16), a, 65535),
              Unpremul(Field(raw, 0, 16), a, 65535)};
    }
    default: {
      // Narrow formats are decoded at 8 bits and multiplied by 257, so 0xAB becomes 0xABAB and 255
      // becomes 65535.
      const Colour c = Decode8(format, raw, palette);
      return {c.a * 257, c.r * 257, c.g * 257, c.b * 257};
    }
  }
}

// Takes 8-bit channels. 24bpp drops alpha, 32bppRGB writes 0xFF in the alpha byte, and 1555 keeps
// alpha only as a bit set from 128 up.
std::uint64_t Encode8(PixelFormat format, Colour c, const std::vector<ARGB>& palette) {
  switch (format) {
    case PixelFormat16bppRGB555:
      return Nearest(c.r, 31, 255) << 10 | Nearest(c.g, 31, 255) << 5 | Nearest(c.b, 31, 255);
    case PixelFormat16bppARGB1555:
      return (c.a >= 128 ? 0x8000u : 0u) | Nearest(c.r, 31, 255) << 10 |
             Nearest(c.g, 31, 255) << 5 | Nearest(c.b, 31, 255);
    case PixelFormat16bppRGB565:
      return Nearest(c.r, 31, 255) << 11 | Nearest(c.g, 63, 255) << 5 | Nearest(c.b, 31, 255);
    case PixelFormat24bppRGB:
      return c.r << 16 | c.g << 8 | c.b;
    case PixelFormat32bppRGB:
      return 0xFF000000u | c.r << 16 | c.g << 8 | c.b;
    case PixelFormat32bppARGB:
      return c.a << 24 | c.r << 16 | c.g << 8 | c.b;
    case PixelFormat32bppPARGB:
      return c.a << 24 | Premul(c.r, c.a, 255) << 16 | Premul(c.g, c.a, 255) << 8 |
             Premul(c.b, c.a, 255);
    // The exact-match pass comes first so that a duplicated palette colour always maps to its
    // lowest index.
    default: {  // indexed: the first equal entry, else the nearest
      const ARGB colour = static_cast<ARGB>(c.a << 24 | c.r << 16 | c.g << 8 | c.b);
      for (std::size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == colour) return i;
      }
      // The strict comparison keeps the lowest index among equally near entries; an empty palette
      // returns 0.
      std::uint64_t best = 0, bestDistance = ~0ull;
      for (std::size_t i = 0; i < palette.size(); ++i) {
        std::uint64_t distance = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const long d = long(colour >> shift & 0xFF) - long(palette[i] >> shift & 0xFF);
          distance += static_cast<std::uint64_t>(d * d);
        }
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      return best;
    }
  }
}

std::uint64_t Encode16(PixelFormat format, Colour c, const std::vector<ARGB>& palette) {
  switch (format) {
    case PixelFormat16bppGrayScale:
      // The weights sum to 65536, so white stays 65535: (65535 * 65536 + 32768) >> 16 rounds to
      // 65535.
      return (19595 * c.r + 38470 * c.g + 7471 * c.b + 32768) >> 16;
    case PixelFormat48bppRGB:
      return c.r << 32 | c.g << 16 | c.b;
    case PixelFormat64bppARGB:
      return c.a << 48 | c.r << 32 | c.g << 16 | c.b;
    case PixelFormat64bppPARGB:
      if (c.a == 65535) return c.a << 48 | c.r << 32 | c.g << 16 | c.b;
      return c.a << 48 | Premul(c.r, c.a, 65535) << 32 | Premul(c.g, c.a, 65535) << 16 |
             Premul(c.b, c.a, 65535);
    default:
      // Any other target is narrowed channel by channel to 8 bits with rounding, then encoded as
      // above.
      return Encode8(format,
                     {Nearest(c.a, 255, 65535), Nearest(c.r, 255, 65535), Nearest(c.g, 255, 65535),
                      Nearest(c.b, 255, 65535)},
                     palette);
  }
}

// One end of a conversion; the palette is empty unless the format is indexed.
struct Side {
  PixelFormat format;
  std::vector<ARGB> palette;
};

std::uint64_t ReferencePixel(const Side& from, const Side& to, std::uint64_t raw) {
  // The same format with the same palette is a plain copy, so indexed pixels are not remapped and
  // premultiplied pixels are not put through a lossy unpremultiply and premultiply.
  if (from.format == to.format && from.palette == to.palette) return raw;
  // The 16-bit path is taken whenever either end has wide channels; only narrow-to-narrow pairs
  // stay at 8 bits.
  if (HasWideChannels(from.format) || HasWideChannels(to.format)) {
    return Encode16(to.format, Decode16(from.format, raw, from.palette), to.palette);
  }
  return Encode8(to.format, Decode8(from.format, raw, from.palette), to.palette);
}

// ---- Fixtures ----

Row RandomRow(std::mt19937& random, std::size_t bytes) {
  Row row(bytes);
  for (auto& byte : row) byte = static_cast<std::uint8_t>(random());
  return row;
}

// A palette of distinct colours for the source side (8 bpp leaves indices past its end) and
// another for the target side.
std::vector<ARGB> RandomPalette(std::mt19937& random, PixelFormat format, bool full) {
  // Non-indexed formats get no palette. Full palettes, and all palettes under 8 bpp, have 2^bits
  // entries; an 8 bpp source palette has only 200. Each colour is redrawn until it differs from
  // those already chosen.
  if (!IsIndexedFormat(format)) return {};
  const int bits = BitsPerPixelOf(format);
  const std::size_t count = full || bits < 8 ? std::size_t{1} << bits : 200;
  std::vector<ARGB> palette;
  while (palette.size() < count) {
    const ARGB colour = static_cast<ARGB>(random());
    if (std::find(palette.begin(), palette.end(), colour) == palette.end()) {
      palette.push_back(colour);
    }
  }
  return palette;
}

std::size_t BytesFor(int pixels, PixelFormat format) {
  // Rounds up to whole bytes: 3 pixels at 4 bpp take (12 + 7) / 8 = 2 bytes.
  return static_cast<std::size_t>((pixels * BitsPerPixelOf(format) + 7) / 8);
}

TEST(RowConversion, EveryPairOfFormatsMatchesTheReferenceAtOddOffsets) {
  // A fixed seed keeps every run drawing the same rows and palettes.
  std::mt19937 random(14);
  // Offsets 3 and 5 start mid-byte for 1 and 4 bpp, so the converter must handle packed pixels
  // that do not begin on a byte boundary.
  constexpr int kWidth = 300, kFromX = 3, kToX = 5;
  for (const PixelFormat fromFormat : kFormats) {
    for (const PixelFormat toFormat : kFormats) {
      const Side from{fromFormat, RandomPalette(random, fromFormat, false)};
      // Converting into the same indexed format with its own palette is a plain copy.
      const Side to{toFormat,
                    fromFormat == toFormat ? from.palette : RandomPalette(random, toFormat, true)};
      const Row source = RandomRow(random, BytesFor(kFromX + kWidth, fromFormat));
      // The target row has three spare pixels and starts random, so the comparison also proves
      // nothing outside the converted span is written.
      const Row before = RandomRow(random, BytesFor(kToX + kWidth + 3, toFormat));
      Row expected = before;
      const int fromBits = BitsPerPixelOf(fromFormat), toBits = BitsPerPixelOf(toFormat);
      for (int x = 0; x < kWidth; ++x) {
        PutRaw(expected.data(), kToX + x, toBits,
               ReferencePixel(from, to, RawAt(source.data(), kFromX + x, fromBits)));
      }
      Row converted = before;
      RowConverter converter({fromFormat, from.palette}, {toFormat, to.palette});
      converter.Convert(source.data(), kFromX, converted.data(), kToX, kWidth);
      ASSERT_EQ(converted, expected) << std::hex << fromFormat << " -> " << toFormat;
    }
  }
}

// Each format, converted into a wider format and back, must give back its exact bytes.
TEST(RowConversion, RoundTripsThroughAWiderFormatGiveThePixelsBack) {
  std::mt19937 random(5);
  constexpr int kWidth = 500;
  for (const PixelFormat format : kFormats) {
    const std::vector<ARGB> palette = RandomPalette(random, format, true);
    // Pixels the format can hold: random wide colours converted into it.
    const Row wide = RandomRow(random, BytesFor(kWidth, PixelFormat64bppARGB));
    Row pixels(BytesFor(kWidth, format));
    // The source pixels are made by converting random 64bpp colours into the format, so they are
    // values it can hold and indices inside its palette.
    RowConverter({PixelFormat64bppARGB, {}}, {format, palette})
        .Convert(wide.data(), 0, pixels.data(), 0, kWidth);
    // Every format is tried through 64bpp ARGB, narrow ones also through 32bpp ARGB, and grayscale
    // also through 48bpp RGB.
    std::vector<PixelFormat> vias = {PixelFormat64bppARGB};
    if (!HasWideChannels(format)) vias.push_back(PixelFormat32bppARGB);
    if (format == PixelFormat16bppGrayScale) vias.push_back(PixelFormat48bppRGB);
    for (const PixelFormat via : vias) {
      Row middle(BytesFor(kWidth, via));
      Row back(pixels.size());
      RowConverter({format, palette}, {via, {}})
          .Convert(pixels.data(), 0, middle.data(), 0, kWidth);
      RowConverter({via, {}}, {format, palette}).Convert(middle.data(), 0, back.data(), 0, kWidth);
      EXPECT_EQ(back, pixels) << std::hex << format << " via " << via;
    }
  }
}

TEST(RowConversion, ChannelDepthsWidenAndNarrowAsDocumented) {
  struct Case {
    // Holds __LINE__ so a failure names its row in the table.
    int line;
    PixelFormat format;
    std::uint64_t raw;
    ARGB read;
  };
  const Case cases[] = {
      {__LINE__, PixelFormat16bppRGB555, 0x7FFF, 0xFFFFFFFF},
      {__LINE__, PixelFormat16bppRGB555, 0x4210, 0xFF848484},  // 16 -> 0x84 by bit replication
      {__LINE__, PixelFormat16bppRGB565, 0x0400, 0xFF008200},  // green 32 of 63
      {__LINE__, PixelFormat16bppARGB1555, 0x001F, 0x000000FF},
      {__LINE__, PixelFormat16bppGrayScale, 0x8080, 0xFF808080},
      {__LINE__, PixelFormat16bppGrayScale, 0x807F, 0xFF808080},  // 16 bits narrow rounded
      {__LINE__, PixelFormat48bppRGB, 0xFFFF'0101'0000, 0xFFFF0100},
      {__LINE__, PixelFormat64bppPARGB, 0x8000'4000'0000'8000, 0x80800000 | 0xFF},
  };
  for (const Case& c : cases) {
    // Eight zeroed bytes hold even the widest 64-bit pixel.
    Row row(8, 0);
    PutRaw(row.data(), 0, BitsPerPixelOf(c.format), c.raw);
    ARGB read = 0;
    ReadArgbRow({c.format, {}}, row.data(), 0, 1, &read);
    EXPECT_EQ(read, c.read) << std::hex << read << " line " << std::dec << c.line;
  }
}

TEST(RowConversion, PremultipliedRowsRoundAsTheFillsDoForEveryAlphaAndChannel) {
  std::vector<ARGB> straight;
  for (ARGB alpha = 0; alpha < 256; ++alpha) {
    for (ARGB channel = 0; channel < 256; ++channel) {
      // Covers all 65536 alpha and channel pairs, with green running opposite to red and blue so
      // both ends meet every alpha.
      straight.push_back(alpha << 24 | channel << 16 | (255 - channel) << 8 | channel);
    }
  }
  std::vector<ARGB> premultiplied(straight.size());
  // The same ARGB buffer is reinterpreted as the target bytes, so each output word lines up with
  // its input.
  WriteArgbRow(PixelFormat32bppPARGB, nullptr, straight.data(), static_cast<int>(straight.size()),
               reinterpret_cast<std::uint8_t*>(premultiplied.data()), 0);
  for (std::size_t i = 0; i < straight.size(); ++i) {
    // The row writer must round exactly as the single-pixel Premultiply does.
    ASSERT_EQ(premultiplied[i], Premultiply(straight[i])) << std::hex << straight[i];
  }
}

TEST(RowConversion, IndexedTargetsTakeTheFirstEqualEntryElseTheNearest) {
  // Entries 1 and 2 are the same red, entry 3 is transparent black, and entry 4 is a slightly
  // darker blue.
  const std::vector<ARGB> palette = {0xFF000000, 0xFFFF0000, 0xFFFF0000, 0x00000000, 0xFF0000F0};
  PaletteIndexer indexer(palette);
  EXPECT_EQ(indexer.IndexOf(0xFFFF0000), 1);
  EXPECT_EQ(indexer.IndexOf(0x00000000), 3);
  // No entry is equal; 0xFF0000F0 is 15 away in blue, nearer than any other.
  EXPECT_EQ(indexer.IndexOf(0xFF0000FF), 4);
  // The transparent entry is 16 away in alpha, while opaque black is 0xEF away, so alpha takes
  // part in the distance.
  EXPECT_EQ(indexer.IndexOf(0x10000000), 3) << "alpha counts";
  EXPECT_EQ(indexer.IndexOf(0xFFF00000), 1) << "the lower of two equal entries";
  // Against a search of every entry, for many colours and palettes of either kind.
  std::mt19937 random(256);
  for (const bool halftone : {true, false}) {
    std::vector<ARGB> many = halftone ? DefaultPaletteOf(PixelFormat8bppIndexed)
                                      : RandomPalette(random, PixelFormat8bppIndexed, true);
    // Entry 7 now duplicates entry 200, so the first-equal rule must return 7 for that colour.
    if (!halftone) many[7] = many[200];  // a duplicate too
    PaletteIndexer searched(many);
    for (int i = 0; i < 20000; ++i) {
      ARGB colour = static_cast<ARGB>(random());
      // Halftone entries are opaque, so opaque test colours are the ones that can meet them
      // exactly.
      if (halftone) colour |= 0xFF000000u;
      // The indexer must agree with the brute-force Encode8 search for all 20000 random colours.
      ASSERT_EQ(
          searched.IndexOf(colour),
          Encode8(PixelFormat8bppIndexed,
                  {colour >> 24, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF}, many))
          << std::hex << colour;
    }
  }
  // Equally near entries on either side of the colour's green: the lower index wins.
  for (const bool darkFirst : {true, false}) {
    const std::vector<ARGB> two = darkFirst ? std::vector<ARGB>{0xFF000000, 0xFF001000}
                                            : std::vector<ARGB>{0xFF001000, 0xFF000000};
    PaletteIndexer between(two);
    // Green 8 lies 64 from both entries in squared distance, so the lower index must win in either
    // order.
    EXPECT_EQ(between.IndexOf(0xFF000800), 0) << darkFirst;
  }
}

// ---- Turns ----

// Where source pixel (x, y) of a width x height picture lands: turned clockwise one quarter
// at a time, then mirrored.
std::pair<int, int> Forward(RotateFlipType kind, int x, int y, int width, int height) {
  // Each clockwise quarter turn sends (x, y) to (height - 1 - y, x) and swaps the sides. For kind
  // 1 on a 7 x 5 picture, (0, 0) lands at (4, 0). The low two bits of the kind count the turns,
  // and kinds 4 to 7 add a horizontal mirror after turning.
  for (int turn = 0; turn < (kind & 3); ++turn) {
    const int turnedX = height - 1 - y;
    y = x;
    x = turnedX;
    std::swap(width, height);
  }
  if (kind >= 4) x = width - 1 - x;
  return {x, y};
}

TEST(RotateFlip, EveryKindAndDepthMovesEachPixelWhereTheForwardMappingSays) {
  std::mt19937 random(90);
  constexpr int kWidth = 7, kHeight = 5;
  for (const int bits : {1, 4, 8, 16, 24, 32, 48, 64}) {
    // Rows are padded to whole 4-byte words: 7 pixels at 24 bpp are 21 bytes, so the stride is 24.
    const std::ptrdiff_t stride = (kWidth * bits + 31) / 32 * 4;
    Row source = RandomRow(random, static_cast<std::size_t>(stride * kHeight));
    for (int k = 0; k < 8; ++k) {
      const auto kind = static_cast<RotateFlipType>(k);
      // Kinds that turn a quarter or three quarters swap width and height, so the target is sized
      // 5 x 7.
      const int width = SwapsSides(kind) ? kHeight : kWidth;
      const int height = SwapsSides(kind) ? kWidth : kHeight;
      const std::ptrdiff_t toStride = (width * bits + 31) / 32 * 4;
      Row turned(static_cast<std::size_t>(toStride * height), 0);
      RotateFlipRows({source.data(), stride, kWidth, kHeight, bits}, kind,
                     {turned.data(), toStride, width, height, bits});
      // Every source pixel is checked at its forward position, which covers each target pixel
      // once.
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const auto [toX, toY] = Forward(kind, x, y, kWidth, kHeight);
          ASSERT_EQ(RawAt(turned.data() + toY * toStride, toX, bits),
                    RawAt(source.data() + y * stride, x, bits))
              << bits << " bpp, kind " << k << " at " << x << "," << y;
        }
      }
    }
  }
}

// ---- Area average ----

TEST(AreaAverage, WholeBlocksAverageExactlyAndPartPixelsCountByTheirShare) {
  // 4 x 2 opaque greys into 2 x 1: each half is the mean of its four pixels.
  std::vector<Premultiplied> blocks = {0xFF101010, 0xFF303030, 0xFF808080, 0xFF808080,
                                       0xFF202020, 0xFF404040, 0xFF808080, 0xFFFFFFFF};
  std::vector<Premultiplied> out(2, 0);
  AreaAverage({blocks.data(), 4, 2, 4}, {out.data(), 2, 1, 2});
  // The mean of 0x10, 0x30, 0x20 and 0x40 is exactly 0x28.
  EXPECT_EQ(out[0], 0xFF282828u);
  // 159.75 rounds up to 160, which is 0xA0.
  EXPECT_EQ(out[1], 0xFFA0A0A0u);  // (0x80 * 3 + 0xFF) / 4 = 159.75
  // 3 into 2: a destination pixel covers one source pixel and half of the next.
  std::vector<Premultiplied> three = {0xFF000000, 0xFF00005A, 0xFF0000B4};
  AreaAverage({three.data(), 3, 1, 3}, {out.data(), 2, 1, 2});
  // Each of the two destination pixels spans 1.5 source pixels.
  EXPECT_EQ(out[0], 0xFF00001Eu);  // (0 + 90 / 2) / 1.5 = 30
  EXPECT_EQ(out[1], 0xFF000096u);  // (90 / 2 + 180) / 1.5 = 150
  // Transparent pixels add nothing to the colour.
  std::vector<Premultiplied> half = {0x00000000, 0xFFFF0000};
  AreaAverage({half.data(), 2, 1, 2}, {out.data(), 1, 1, 1});
  // Both channels average to 127.5 and round to 0x80, so the result stays premultiplied,
  // half-covered red.
  EXPECT_EQ(out[0], 0x80800000u);
}

// ---- Copies ----

TEST(BitmapCopy, TakesPixelsPaletteAndInfoAndIsIndependent) {
  Bitmap original(9, 3, PixelFormat4bppIndexed);
  original.Info().palette = {0xFF112233, 0x80445566, 0xFF778899};
  original.Info().dpiX = 300;
  original.Info().rawFormat = ImageFormatPNG;
  original.Info().properties.push_back({0x010F, 2, {'V', 0}});
  // The view writes into the original's memory, so a change made through it after Copy must not
  // reach the copy.
  const HeldPixels pixels = original.Memory();
  pixels.Row(2)[4] = 0x21;
  const auto copy = original.Copy();
  // Clearing the byte after copying shows the copy holds its own pixels and not a view of the
  // original's.
  pixels.Row(2)[4] = 0;
  EXPECT_EQ(copy->PixelFormatCode(), PixelFormat4bppIndexed);
  EXPECT_EQ(copy->Memory().Row(2)[4], 0x21);
  EXPECT_EQ(copy->Info().palette, original.Info().palette);
  EXPECT_EQ(copy->Info().dpiX, 300);
  EXPECT_EQ(copy->Info().rawFormat, ImageFormatPNG);
  ASSERT_EQ(copy->Info().properties.size(), 1u);
  EXPECT_EQ(copy->Info().properties[0].value, (std::vector<std::uint8_t>{'V', 0}));
  // The copy must own its memory instead of borrowing the original's.
  EXPECT_TRUE(copy->OwnsMemory());
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
