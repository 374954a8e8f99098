#pragma once
// Rows of pixels in every known format, read as and written from straight ARGB, and converted
// from one format into another a row at a time.
//
// The mappings, exact both ways:
// - 5- and 6-bit channels widen to 8 bits by bit replication and narrow rounded to nearest;
//   widening then narrowing gives the value back.
// - The 1-bit alpha of ARGB1555 reads as 0 or 255 and is set on write for alpha >= 128.
// - 8-bit channels widen to 16 bits by x257; 16 bits narrow to 8 rounded to nearest, so
//   widening then narrowing gives the value back.
// - 16bppGrayScale reads as an opaque grey; a colour is written as its luma
//   (0.299 R + 0.587 G + 0.114 B in 16.16 fixed point, rounded), so a grey keeps its value.
// - 32bppPARGB premultiplies and unpremultiplies exactly as fill/pixel_format.h rounds;
//   64bppPARGB the same way at 16 bits.
// - Formats without alpha read as opaque and drop alpha on write.
// - An indexed pixel reads as its palette entry (an index past the palette as opaque black).
//   A colour written into an indexed format takes the first entry equal to it, else the
//   nearest: least sum of squared channel differences, alpha included, lower index on a tie.
// Between two formats of at most 8 bits a channel the path is straight 8-bit ARGB; when either
// has 16-bit channels (16bppGrayScale, 48 and 64 bpp) it is straight 16-bit ARGB.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// Straight ARGB with 16 bits a channel: A << 48 | R << 32 | G << 16 | B.
using WideArgb = std::uint64_t;

// A format with the palette its indices refer to (empty for formats that are not indexed).
struct RowFormat {
  PixelFormat format = PixelFormat32bppARGB;
  std::span<const ARGB> palette;
};

// Whether the format keeps more than 8 bits of a channel.
constexpr bool HasWideChannels(PixelFormat format) {
  return format == PixelFormat16bppGrayScale || format == PixelFormat48bppRGB ||
         format == PixelFormat64bppARGB || format == PixelFormat64bppPARGB;
}

constexpr WideArgb WidenArgb(ARGB colour) {
  return WideArgb{colour >> 24} * 257 << 48 | WideArgb{(colour >> 16) & 0xFF} * 257 << 32 |
         WideArgb{(colour >> 8) & 0xFF} * 257 << 16 | WideArgb{colour & 0xFF} * 257;
}

constexpr std::uint32_t NarrowChannel(std::uint32_t value) { return (value * 255 + 32767) / 65535; }

constexpr ARGB NarrowArgb(WideArgb colour) {
  return NarrowChannel(static_cast<std::uint32_t>(colour >> 48)) << 24 |
         NarrowChannel(static_cast<std::uint32_t>(colour >> 32) & 0xFFFF) << 16 |
         NarrowChannel(static_cast<std::uint32_t>(colour >> 16) & 0xFFFF) << 8 |
         NarrowChannel(static_cast<std::uint32_t>(colour) & 0xFFFF);
}

// Picks palette entries for colours (the first equal entry, else the nearest), remembering
// what it found.
class PaletteIndexer {
 public:
  explicit PaletteIndexer(std::span<const ARGB> palette);
  std::uint8_t IndexOf(ARGB colour);

 private:
  // Colours fall into cells of 32 values a channel, each with its own short list of entries.
  static constexpr int kCellBits = 3;
  static constexpr std::size_t kCells = std::size_t{1} << (4 * kCellBits);
  static constexpr int kRememberedBits = 12;
  static constexpr std::size_t kRemembered = std::size_t{1} << kRememberedBits;
  struct Cell {
    std::vector<std::uint8_t> entries;
    bool known = false;
  };
  struct Remembered {
    ARGB colour = 0;
    std::uint8_t index = 0;
    bool known = false;
  };

  std::uint8_t Nearest(ARGB colour);
  std::vector<std::uint8_t> CandidatesFor(ARGB colour) const;

  std::vector<ARGB> palette_;
  std::vector<Cell> cells_;
  std::vector<Remembered> remembered_;
};

// `count` pixels from pixel `x` of `row` as straight ARGB.
void ReadArgbRow(const RowFormat& from, const std::uint8_t* row, int x, int count, ARGB* out);
void ReadWideRow(const RowFormat& from, const std::uint8_t* row, int x, int count, WideArgb* out);
// `count` straight colours into `row` from pixel `x` on; other pixels sharing a byte are kept.
// Indexed formats need the indexer of their palette.
void WriteArgbRow(PixelFormat to, PaletteIndexer* indexer, const ARGB* in, int count,
                  std::uint8_t* row, int x);
void WriteWideRow(PixelFormat to, PaletteIndexer* indexer, const WideArgb* in, int count,
                  std::uint8_t* row, int x);

// Copies `bits` bits from bit `fromBit` of `from` to bit `toBit` of `to` (most significant bit
// of a byte first, as packed pixels lie), keeping the bits around them.
void CopyBits(const std::uint8_t* from, std::size_t fromBit, std::uint8_t* to, std::size_t toBit,
              std::size_t bits);

// Converts rows between two formats; the same format with the same palette is copied as is.
class RowConverter {
 public:
  RowConverter(RowFormat from, RowFormat to);
  void Convert(const std::uint8_t* fromRow, int fromX, std::uint8_t* toRow, int toX, int count);

 private:
  RowFormat from_;
  RowFormat to_;
  bool copy_ = false;
  bool wide_ = false;
  std::optional<PaletteIndexer> indexer_;
  std::vector<ARGB> narrowRow_;
  std::vector<WideArgb> wideRow_;
};

}  // namespace vantrel::platform::gdiplus
