#pragma once
// How a device-independent bitmap lays out its rows and pixels, read from its BITMAPINFO: the
// one place that decides which DIBs we take. Header-only, so the graphics library can read a
// caller's DIB without going through a handle.
//
// Taken: 1, 4, 8, 24 bits per pixel uncompressed; 16 and 32 either uncompressed (5-5-5 and
// 8-8-8) or BI_BITFIELDS with contiguous, non-overlapping masks; rows bottom-up (positive
// height) or top-down; headers of 40, 108 or 124 bytes. Compressed (RLE) DIBs and the 12-byte
// core header are refused. Limits: 1 to 65,535 pixels a side, at most 2^28 pixels.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "platform/gdi/gdi_types.h"

namespace vantrel::platform::gdi {

inline constexpr LONG kMaxDibSide = 65535;
inline constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 28;

struct DibLayout {
  int width = 0;
  int height = 0;  // rows, always positive
  bool topDown = false;
  int bitsPerPixel = 0;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};  // red, green, blue of 16 and 32 bits per pixel
  std::size_t stride = 0;      // bytes per row, a multiple of 4
  UINT tableEntries = 0;       // colour-table entries the BITMAPINFO holds
  std::size_t tableOffset = 0;  // where they start, from the start of the BITMAPINFO

  std::size_t ImageBytes() const { return stride * static_cast<std::size_t>(height); }
  // Where the row shown y-th from the top starts.
  std::size_t RowOffset(int y) const {
    return static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride;
  }
  // The table a pixel's index reaches into: 2^bits entries for indexed DIBs, else none.
  UINT FullTableEntries() const { return bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0; }
  bool StandardMasks() const {
    if (bitsPerPixel == 16) return masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
    if (bitsPerPixel == 32) {
      return masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
    }
    return true;
  }
};

constexpr std::size_t DibStride(int width, int bitsPerPixel) {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32) * 4;
}

namespace dib_detail {

constexpr bool ContiguousMask(DWORD mask) {
  if (mask == 0) return false;
  const DWORD shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

}  // namespace dib_detail

// The layout of the DIB that `info` describes, or nothing when we do not take it. With
// BI_BITFIELDS the three masks are read at byte 40 of `info` (after a 40-byte header, inside a
// longer one), so `info` must be readable that far.
inline std::optional<DibLayout> ReadDibLayout(const BITMAPINFO& info) {
  const BITMAPINFOHEADER& header = info.bmiHeader;
  if (header.biSize != 40 && header.biSize != 108 && header.biSize != 124) return std::nullopt;
  if (header.biPlanes != 1) return std::nullopt;
  DibLayout layout;
  layout.bitsPerPixel = header.biBitCount;
  switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return std::nullopt;
  }
  layout.compression = header.biCompression;
  const bool bitfields = header.biCompression == BI_BITFIELDS;
  if (header.biCompression != BI_RGB && !bitfields) return std::nullopt;
  if (bitfields && layout.bitsPerPixel != 16 && layout.bitsPerPixel != 32) return std::nullopt;
  if (header.biWidth < 1 || header.biWidth > kMaxDibSide || header.biHeight == 0 ||
      header.biHeight < -kMaxDibSide || header.biHeight > kMaxDibSide) {
    return std::nullopt;
  }
  layout.width = header.biWidth;
  layout.topDown = header.biHeight < 0;
  layout.height = layout.topDown ? -header.biHeight : header.biHeight;
  if (std::int64_t{layout.width} * layout.height > kMaxDibPixels) return std::nullopt;
  layout.stride = DibStride(layout.width, layout.bitsPerPixel);

  if (bitfields) {
    std::memcpy(layout.masks, reinterpret_cast<const std::uint8_t*>(&info) + 40,
                sizeof layout.masks);
    const DWORD pixelBits = layout.bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    DWORD seen = 0;
    for (const DWORD mask : layout.masks) {
      if (!dib_detail::ContiguousMask(mask) || (mask & ~pixelBits) != 0 || (mask & seen) != 0) {
        return std::nullopt;
      }
      seen |= mask;
    }
  } else if (layout.bitsPerPixel == 16) {
    layout.masks[0] = 0x7C00;
    layout.masks[1] = 0x03E0;
    layout.masks[2] = 0x001F;
  } else if (layout.bitsPerPixel == 32) {
    layout.masks[0] = 0x00FF0000;
    layout.masks[1] = 0x0000FF00;
    layout.masks[2] = 0x000000FF;
  }
  // A short table is allowed (biClrUsed); a longer one than the indices reach is cut.
  const UINT full = layout.FullTableEntries();
  layout.tableEntries = full == 0 ? 0 : (header.biClrUsed == 0 || header.biClrUsed > full)
                                           ? full
                                           : header.biClrUsed;
  layout.tableOffset = header.biSize + (bitfields && header.biSize == 40 ? 12 : 0);
  return layout;
}

// A masked channel widened to 8 bits, rounded to the nearest.
constexpr std::uint32_t ExpandChannel(std::uint32_t pixel, DWORD mask) {
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  if (bits >= 8) return value >> (bits - 8);
  const std::uint32_t top = (1u << bits) - 1;
  return (value * 255 + top / 2) / top;
}

// The pixel at x of a row as a 32-bit DIB holds it: blue in the low byte, then green, red, and
// a fourth byte that is the stored one for 32-bit pixels with the standard masks, else 0. An
// index past the table gives black.
inline DWORD ReadDibPixel(const DibLayout& layout, const std::uint8_t* row, int x,
                          std::span<const RGBQUAD> table) {
  const auto fromTable = [&](std::uint32_t index) -> DWORD {
    if (index >= table.size()) return 0;
    const RGBQUAD& entry = table[index];
    return DWORD{entry.rgbBlue} | DWORD{entry.rgbGreen} << 8 | DWORD{entry.rgbRed} << 16;
  };
  const auto fromMasks = [&](std::uint32_t pixel) -> DWORD {
    return ExpandChannel(pixel, layout.masks[2]) | ExpandChannel(pixel, layout.masks[1]) << 8 |
           ExpandChannel(pixel, layout.masks[0]) << 16;
  };
  switch (layout.bitsPerPixel) {
    case 1:
      return fromTable((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
      return fromTable((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8:
      return fromTable(row[x]);
    case 16:
      return fromMasks(std::uint32_t{row[2 * x]} | std::uint32_t{row[2 * x + 1]} << 8);
    case 24:
      return DWORD{row[3 * x]} | DWORD{row[3 * x + 1]} << 8 | DWORD{row[3 * x + 2]} << 16;
    default: {
      DWORD pixel;
      std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
      return layout.StandardMasks() ? pixel : fromMasks(pixel);
    }
  }
}

}  // namespace vantrel::platform::gdi
