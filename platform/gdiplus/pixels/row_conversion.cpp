/*
 * Converts runs of pixels between formats by reading them into a shared colour form and writing
 * them back out. Formats with at most 8 bits a channel pass through 32-bit ARGB. When either side
 * has 16-bit channels, the whole run passes through WideArgb, so two wide formats never drop to 8
 * bits. RowConverter decides once, for each pair of formats, whether bits can simply be copied.
 * For an indexed target it builds a PaletteIndexer, whose nearest-colour caches persist across
 * Convert calls. Mixed narrow and wide runs go through fixed stack chunks of kChunk pixels.
 */
#include "platform/gdiplus/pixels/row_conversion.h"

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"

namespace vantrel::platform::gdiplus {
namespace {

// Rows are converted through stack buffers of this many pixels at a time.
constexpr int kChunk = 256;

// An index past the end of a short palette reads as opaque black.
constexpr ARGB kPastPalette = 0xFF000000;

std::uint32_t Load16(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

void Store16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Widening repeats the high bits in the low ones, so the ends of the range map exactly: 31 << 3 |
// 31 >> 2 = 248 | 7 = 255, and 0 stays 0.
constexpr std::uint32_t Widen5(std::uint32_t v) { return v << 3 | v >> 2; }
constexpr std::uint32_t Widen6(std::uint32_t v) { return v << 2 | v >> 4; }
// Narrowing rounds to nearest. 255 becomes (7905 + 127) / 255 = 31, and 128 becomes (3968 + 127) /
// 255 = 16.
constexpr std::uint32_t Narrow5(std::uint32_t c) { return (c * 31 + 127) / 255; }
constexpr std::uint32_t Narrow6(std::uint32_t c) { return (c * 63 + 127) / 255; }

constexpr ARGB Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// Premultiply of fill/pixel_format.h, two channels per multiplication: (t + (t >> 8)) >> 8
// with t = c * a + 128 is c * a / 255 rounded, which never falls on a half.
constexpr Premultiplied PremultiplyPacked(ARGB straight) {
  const std::uint32_t alpha = straight >> 24;
  // Red and blue lie 16 bits apart, so one multiply handles both. Each product is at most 255 *
  // 255 + 128 = 65153, which fits in 16 bits and cannot carry into the other channel.
  std::uint32_t redBlue = (straight & 0x00FF00FFu) * alpha + 0x00800080u;
  redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t green = ((straight >> 8) & 0xFFu) * alpha + 0x80u;
  green = ((green + (green >> 8)) >> 8) & 0xFFu;
  return alpha << 24 | redBlue | green << 8;
}

constexpr std::uint64_t Channel(WideArgb colour, int shift) { return (colour >> shift) & 0xFFFF; }

// c * a / 65535, rounded half up.
constexpr std::uint64_t Premultiply16(std::uint64_t c, std::uint64_t a) {
  // Doubling before adding half the divisor rounds half up. For example, c = 65535 and a = 32768
  // give 32768.
  return (c * a * 2 + 65535) / 131070;
}

// c * 65535 / a, rounded half up and kept within 65535; a is not 0.
constexpr std::uint64_t Unpremultiply16(std::uint64_t c, std::uint64_t a) {
  // The cap applies when c exceeds a. For example, c = 200 and a = 100 give 131070, which is
  // clamped to 65535.
  const std::uint64_t value = (c * 65535 * 2 + a) / (2 * a);
  return value > 65535 ? 65535 : value;
}

ARGB PaletteEntry(std::span<const ARGB> palette, unsigned index) {
  return index < palette.size() ? palette[index] : kPastPalette;
}

void ReadIndexed(const RowFormat& from, const std::uint8_t* row, int x, int count, ARGB* out) {
  const int bits = BitsPerPixelOf(from.format);
  for (int i = 0; i < count; ++i) {
    const unsigned at = static_cast<unsigned>(x + i);
    unsigned index = 0;
    if (bits == 8) {
      index = row[at];
    } else if (bits == 4) {
      // At 4 bpp the even pixel is the high nibble. At 1 bpp, pixel 0 is the top bit, so at = 10
      // reads bit 5 of byte 1.
      index = (row[at >> 1] >> ((at & 1) ? 0 : 4)) & 0x0F;
    } else {
      index = (row[at >> 3] >> (7 - (at & 7))) & 1;
    }
    out[i] = PaletteEntry(from.palette, index);
  }
}

void WriteIndexed(PixelFormat to, PaletteIndexer& indexer, const ARGB* in, int count,
                  std::uint8_t* row, int x) {
  const int bits = BitsPerPixelOf(to);
  for (int i = 0; i < count; ++i) {
    const unsigned at = static_cast<unsigned>(x + i);
    // Each write below replaces only this pixel's bits, so a run may start in the middle of a byte
    // without disturbing its neighbours.
    const unsigned index = indexer.IndexOf(in[i]);
    if (bits == 8) {
      row[at] = static_cast<std::uint8_t>(index);
    } else if (bits == 4) {
      const int shift = (at & 1) ? 0 : 4;
      std::uint8_t& byte = row[at >> 1];
      byte = static_cast<std::uint8_t>((byte & ~(0x0F << shift)) | (index & 0x0F) << shift);
    } else {
      const int shift = 7 - static_cast<int>(at & 7);
      std::uint8_t& byte = row[at >> 3];
      byte = static_cast<std::uint8_t>((byte & ~(1 << shift)) | (index & 1) << shift);
    }
  }
}

// Formats of at most 8 bits a channel, straight from memory.
void ReadNarrow(const RowFormat& from, const std::uint8_t* row, int x, int count, ARGB* out) {
  switch (from.format) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
      ReadIndexed(from, row, x, count, out);
      return;
    case PixelFormat16bppRGB555:
      row += std::size_t(x) * 2;
      for (int i = 0; i < count; ++i, row += 2) {
        const std::uint32_t v = Load16(row);
        out[i] = Opaque(Widen5(v >> 10 & 31), Widen5(v >> 5 & 31), Widen5(v & 31));
      }
      return;
    case PixelFormat16bppRGB565:
      row += std::size_t(x) * 2;
      for (int i = 0; i < count; ++i, row += 2) {
        const std::uint32_t v = Load16(row);
        out[i] = Opaque(Widen5(v >> 11 & 31), Widen6(v >> 5 & 63), Widen5(v & 31));
      }
      return;
    case PixelFormat16bppARGB1555:
      row += std::size_t(x) * 2;
      for (int i = 0; i < count; ++i, row += 2) {
        const std::uint32_t v = Load16(row);
        // The single alpha bit becomes fully opaque or fully transparent. The colour bits are kept
        // in both cases.
        const ARGB alpha = (v & 0x8000) ? 0xFF000000u : 0;
        out[i] = alpha |
                 (Opaque(Widen5(v >> 10 & 31), Widen5(v >> 5 & 31), Widen5(v & 31)) & 0x00FFFFFFu);
      }
      return;
    case PixelFormat24bppRGB:
      row += std::size_t(x) * 3;
      // 24 bpp stores blue, green and red, in that byte order.
      for (int i = 0; i < count; ++i, row += 3) out[i] = Opaque(row[2], row[1], row[0]);
      return;
    case PixelFormat32bppRGB:
      std::memcpy(out, row + std::size_t(x) * 4, std::size_t(count) * 4);
      // This format's top byte is not alpha, so it is forced to opaque whatever it held.
      for (int i = 0; i < count; ++i) out[i] |= 0xFF000000u;
      return;
    case PixelFormat32bppARGB:
      std::memcpy(out, row + std::size_t(x) * 4, std::size_t(count) * 4);
      return;
    case PixelFormat32bppPARGB:
      std::memcpy(out, row + std::size_t(x) * 4, std::size_t(count) * 4);
      // The stored pixels are premultiplied and are turned into straight colour for the shared
      // ARGB form.
      for (int i = 0; i < count; ++i) out[i] = Unpremultiply(out[i]);
      return;
    default:
      return;
  }
}

void WriteNarrow(PixelFormat to, PaletteIndexer* indexer, const ARGB* in, int count,
                 std::uint8_t* row, int x) {
  switch (to) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
      // The indexer is dereferenced only here. RowConverter creates one for every indexed target
      // that it does not simply copy.
      WriteIndexed(to, *indexer, in, count, row, x);
      return;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppARGB1555:
      row += std::size_t(x) * 2;
      for (int i = 0; i < count; ++i, row += 2) {
        const ARGB c = in[i];
        std::uint32_t v =
            Narrow5(c >> 16 & 0xFF) << 10 | Narrow5(c >> 8 & 0xFF) << 5 | Narrow5(c & 0xFF);
        // The alpha bit is set from half opacity up, so alpha 128 becomes opaque and 127 becomes
        // transparent.
        if (to == PixelFormat16bppARGB1555 && (c >> 24) >= 128) v |= 0x8000;
        Store16(row, v);
      }
      return;
    case PixelFormat16bppRGB565:
      row += std::size_t(x) * 2;
      for (int i = 0; i < count; ++i, row += 2) {
        const ARGB c = in[i];
        Store16(row,
                Narrow5(c >> 16 & 0xFF) << 11 | Narrow6(c >> 8 & 0xFF) << 5 | Narrow5(c & 0xFF));
      }
      return;
    case PixelFormat24bppRGB:
      row += std::size_t(x) * 3;
      for (int i = 0; i < count; ++i, row += 3) {
        row[0] = static_cast<std::uint8_t>(in[i]);
        row[1] = static_cast<std::uint8_t>(in[i] >> 8);
        row[2] = static_cast<std::uint8_t>(in[i] >> 16);
      }
      return;
    case PixelFormat32bppRGB:
      row += std::size_t(x) * 4;
      for (int i = 0; i < count; ++i, row += 4) {
        // The top byte is written as 0xFF, whatever the colour's alpha.
        const ARGB c = in[i] | 0xFF000000u;
        std::memcpy(row, &c, 4);
      }
      return;
    case PixelFormat32bppARGB:
      std::memcpy(row + std::size_t(x) * 4, in, std::size_t(count) * 4);
      return;
    case PixelFormat32bppPARGB:
      row += std::size_t(x) * 4;
      for (int i = 0; i < count; ++i, row += 4) {
        const Premultiplied c = PremultiplyPacked(in[i]);
        std::memcpy(row, &c, 4);
      }
      return;
    default:
      return;
  }
}

// Formats with 16-bit channels, straight from memory.
void ReadWideOnly(PixelFormat format, const std::uint8_t* row, int x, int count, WideArgb* out) {
  switch (format) {
    case PixelFormat16bppGrayScale:
      row += std::size_t(x) * 2;
      for (int i = 0; i < count; ++i, row += 2) {
        const WideArgb g = Load16(row);
        // The grey value fills red, green and blue alike, at full opacity.
        out[i] = WideArgb{0xFFFF} << 48 | g << 32 | g << 16 | g;
      }
      return;
    case PixelFormat48bppRGB:
      row += std::size_t(x) * 6;
      for (int i = 0; i < count; ++i, row += 6) {
        out[i] = WideArgb{0xFFFF} << 48 | WideArgb{Load16(row + 4)} << 32 |
                 WideArgb{Load16(row + 2)} << 16 | Load16(row);
      }
      return;
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB:
      row += std::size_t(x) * 8;
      for (int i = 0; i < count; ++i, row += 8) {
        const WideArgb a = Load16(row + 6);
        WideArgb r = Load16(row + 4), g = Load16(row + 2), b = Load16(row);
        // Fully opaque pixels skip the division. A zero alpha leaves no colour to recover, so the
        // pixel reads as transparent black.
        if (format == PixelFormat64bppPARGB && a != 0xFFFF) {
          if (a == 0) {
            r = g = b = 0;
          } else {
            r = Unpremultiply16(r, a);
            g = Unpremultiply16(g, a);
            b = Unpremultiply16(b, a);
          }
        }
        out[i] = a << 48 | r << 32 | g << 16 | b;
      }
      return;
    default:
      return;
  }
}

void WriteWideOnly(PixelFormat format, const WideArgb* in, int count, std::uint8_t* row, int x) {
  switch (format) {
    case PixelFormat16bppGrayScale:
      row += std::size_t(x) * 2;
      for (int i = 0; i < count; ++i, row += 2) {
        const WideArgb c = in[i];
        const WideArgb luma =
            (19595 * Channel(c, 32) + 38470 * Channel(c, 16) + 7471 * Channel(c, 0) + 32768) >> 16;
        Store16(row, static_cast<std::uint32_t>(luma));
      }
      return;
    case PixelFormat48bppRGB:
      row += std::size_t(x) * 6;
      for (int i = 0; i < count; ++i, row += 6) {
        // Channels are stored blue first, as in the narrow formats.
        Store16(row, static_cast<std::uint32_t>(Channel(in[i], 0)));
        Store16(row + 2, static_cast<std::uint32_t>(Channel(in[i], 16)));
        Store16(row + 4, static_cast<std::uint32_t>(Channel(in[i], 32)));
      }
      return;
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB:
      row += std::size_t(x) * 8;
      for (int i = 0; i < count; ++i, row += 8) {
        const std::uint64_t a = Channel(in[i], 48);
        std::uint64_t r = Channel(in[i], 32), g = Channel(in[i], 16), b = Channel(in[i], 0);
        // Premultiplying is skipped at full alpha, where it would give back the same values.
        if (format == PixelFormat64bppPARGB && a != 0xFFFF) {
          r = Premultiply16(r, a);
          g = Premultiply16(g, a);
          b = Premultiply16(b, a);
        }
        Store16(row, static_cast<std::uint32_t>(b));
        Store16(row + 2, static_cast<std::uint32_t>(g));
        Store16(row + 4, static_cast<std::uint32_t>(r));
        Store16(row + 6, static_cast<std::uint32_t>(a));
      }
      return;
    default:
      return;
  }
}

}  // namespace

// At most 256 entries are kept, because an index is one byte. `cells_` and `remembered_` are sized
// once here and filled lazily by IndexOf and Nearest.
PaletteIndexer::PaletteIndexer(std::span<const ARGB> palette)
    : palette_(palette.begin(), palette.begin() + std::min<std::size_t>(palette.size(), 256)),
      cells_(kCells),
      remembered_(kRemembered) {}

std::uint8_t PaletteIndexer::IndexOf(ARGB colour) {
  // Pictures repeat colours: the last one found for each slot is kept.
  Remembered& slot = remembered_[(colour * 2654435761u) >> (32 - kRememberedBits)];
  if (!slot.known || slot.colour != colour) slot = {colour, Nearest(colour), true};
  return slot.index;
}

// The colour's cell holds the only entries that can be nearest to a colour in it: those no
// farther from the cell than the least distance within which some entry covers all of it.
// They keep palette order, so the lower index wins a tie as in a search of them all.
std::uint8_t PaletteIndexer::Nearest(ARGB colour) {
  // The cell index joins the top kCellBits of alpha, red, green and blue, with alpha highest. A
  // cell is therefore the box of colours that share those bits.
  std::size_t cell = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    cell = cell << kCellBits | ((colour >> shift) & 0xFF) >> (8 - kCellBits);
  }
  Cell& candidates = cells_[cell];
  if (!candidates.known) {
    // A cell's candidate list is built on first use and reused for every later colour that falls
    // in the cell.
    candidates.entries = CandidatesFor(colour);
    candidates.known = true;
  }
  unsigned bestDistance = ~0u;
  std::uint8_t best = 0;
  for (const std::uint8_t index : candidates.entries) {
    unsigned distance = 0;
    // The distance is the sum of squared differences over all four channels, alpha included.
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((palette_[index] >> shift) & 0xFF) -
                    static_cast<int>((colour >> shift) & 0xFF);
      distance += static_cast<unsigned>(d * d);
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  }
  return best;
}

std::vector<std::uint8_t> PaletteIndexer::CandidatesFor(ARGB colour) const {
  // kSide is the width of a cell along each channel.
  constexpr unsigned kSide = 256 >> kCellBits;
  std::vector<unsigned> nearest(palette_.size());
  unsigned bound = ~0u;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    unsigned near = 0, far = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      // `low` and `high` bound the cell along this channel. For example, if kSide were 16, a value
      // of 0x37 would give 48 to 63.
      const int low = static_cast<int>(((colour >> shift) & 0xFF) / kSide * kSide);
      const int high = low + static_cast<int>(kSide) - 1;
      const int value = static_cast<int>((palette_[i] >> shift) & 0xFF);
      const int outside = value < low ? low - value : value > high ? value - high : 0;
      const int farthest = std::max(value - low, high - value);
      near += static_cast<unsigned>(outside * outside);
      far += static_cast<unsigned>(farthest * farthest);
    }
    nearest[i] = near;
    // `bound` is the least, over all entries, of the squared distance to the cell's farthest
    // corner. Some entry lies within `bound` of every colour in the cell, so an entry whose
    // nearest approach exceeds it can never be chosen.
    bound = std::min(bound, far);
  }
  std::vector<std::uint8_t> entries;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    // Entries are appended in index order, which Nearest's tie rule depends on.
    if (nearest[i] <= bound) entries.push_back(static_cast<std::uint8_t>(i));
  }
  return entries;
}

void ReadArgbRow(const RowFormat& from, const std::uint8_t* row, int x, int count, ARGB* out) {
  if (!HasWideChannels(from.format)) {
    ReadNarrow(from, row, x, count, out);
    return;
  }
  WideArgb wide[kChunk];
  // Chunking keeps stack use fixed however long the run is. A count of 600 goes as 256, 256 and
  // 88.
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    ReadWideOnly(from.format, row, x + done, n, wide);
    for (int i = 0; i < n; ++i) out[done + i] = NarrowArgb(wide[i]);
  }
}

void ReadWideRow(const RowFormat& from, const std::uint8_t* row, int x, int count, WideArgb* out) {
  if (HasWideChannels(from.format)) {
    ReadWideOnly(from.format, row, x, count, out);
    return;
  }
  ARGB narrow[kChunk];
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    ReadNarrow(from, row, x + done, n, narrow);
    for (int i = 0; i < n; ++i) out[done + i] = WidenArgb(narrow[i]);
  }
}

void WriteArgbRow(PixelFormat to, PaletteIndexer* indexer, const ARGB* in, int count,
                  std::uint8_t* row, int x) {
  if (!HasWideChannels(to)) {
    WriteNarrow(to, indexer, in, count, row, x);
    return;
  }
  WideArgb wide[kChunk];
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    // Narrow input is widened a chunk at a time, so a wide target gets the same runs as from
    // ReadWideRow.
    for (int i = 0; i < n; ++i) wide[i] = WidenArgb(in[done + i]);
    WriteWideOnly(to, wide, n, row, x + done);
  }
}

void WriteWideRow(PixelFormat to, PaletteIndexer* indexer, const WideArgb* in, int count,
                  std::uint8_t* row, int x) {
  if (HasWideChannels(to)) {
    WriteWideOnly(to, in, count, row, x);
    return;
  }
  ARGB narrow[kChunk];
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    // Wide input is narrowed before the write, so indexed and 8-bit targets see ordinary ARGB.
    for (int i = 0; i < n; ++i) narrow[i] = NarrowArgb(in[done + i]);
    WriteNarrow(to, indexer, narrow, n, row, x + done);
  }
}

void CopyBits(const std::uint8_t* from, std::size_t fromBit, std::uint8_t* to, std::size_t toBit,
              std::size_t bits) {
  if (fromBit % 8 == 0 && toBit % 8 == 0) {
    // When both starts fall on byte boundaries, the whole bytes move at once. memmove permits the
    // source and destination to overlap.
    std::memmove(to + toBit / 8, from + fromBit / 8, bits / 8);
    if (bits % 8 == 0) return;
    // Any leftover 1 to 7 bits go through the bit loop below. For example, 13 bits copy one byte
    // and then 5 bits.
    const std::size_t whole = bits / 8 * 8;
    fromBit += whole;
    toBit += whole;
    bits -= whole;
  }
  // Bits are numbered from the top of each byte, matching the packed indexed layout.
  for (std::size_t i = 0; i < bits; ++i) {
    const std::size_t f = fromBit + i, t = toBit + i;
    const int bit = (from[f / 8] >> (7 - f % 8)) & 1;
    std::uint8_t& byte = to[t / 8];
    byte = static_cast<std::uint8_t>((byte & ~(1 << (7 - t % 8))) | bit << (7 - t % 8));
  }
}

RowConverter::RowConverter(RowFormat from, RowFormat to) : from_(from), to_(to) {
  // An indexed copy also needs identical palettes, because otherwise the same index would stand
  // for another colour. Matching non-indexed formats always copy.
  copy_ = from.format == to.format &&
          (!IsIndexedFormat(from.format) || std::equal(from.palette.begin(), from.palette.end(),
                                                       to.palette.begin(), to.palette.end()));
  wide_ = HasWideChannels(from.format) || HasWideChannels(to.format);
  // An indexer is built only when pixels will actually be written as palette indices.
  if (!copy_ && IsIndexedFormat(to.format)) indexer_.emplace(to.palette);
}

void RowConverter::Convert(const std::uint8_t* fromRow, int fromX, std::uint8_t* toRow, int toX,
                           int count) {
  if (copy_) {
    const std::size_t bits = static_cast<std::size_t>(BitsPerPixelOf(from_.format));
    CopyBits(fromRow, bits * static_cast<std::size_t>(fromX), toRow,
             bits * static_cast<std::size_t>(toX), bits * static_cast<std::size_t>(count));
    return;
  }
  PaletteIndexer* indexer = indexer_ ? &*indexer_ : nullptr;
  if (wide_) {
    // The row buffers are members reused across calls, so repeated runs of the same length
    // allocate nothing.
    wideRow_.resize(static_cast<std::size_t>(count));
    ReadWideRow(from_, fromRow, fromX, count, wideRow_.data());
    WriteWideRow(to_.format, indexer, wideRow_.data(), count, toRow, toX);
  } else {
    narrowRow_.resize(static_cast<std::size_t>(count));
    ReadArgbRow(from_, fromRow, fromX, count, narrowRow_.data());
    WriteArgbRow(to_.format, indexer, narrowRow_.data(), count, toRow, toX);
  }
}

}  // namespace vantrel::platform::gdiplus
