#include "platform/gdiplus/codecs/png_palette.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gdiplus/codecs/pixel_rows.h"

namespace vantrel::platform::gdiplus {
namespace {

// Rows of stored pixels read in runs of one value, each costing one look-up. Small modules
// change colour almost every pixel, large ones keep it for many: a run that goes on past its
// second pixel is followed two pixels at a time.
class RowRuns {
 public:
  RowRuns(const PixelView& pixels, int y)
      : row_(pixels.At(0, y)), width_(pixels.width), wide_(BytesPerPixel(pixels.format) == 4) {}

  bool Done() const { return x_ >= width_; }
  int X() const { return x_; }
  // The value of the run that starts at X(); moves X() past its end.
  std::uint32_t Next() {
    const std::uint32_t value = Read(x_);
    int x = x_ + 1;
    if (x < width_ && Read(x) != value) {
      x_ = x;
      return value;
    }
    if (wide_) {
      const std::uint64_t pair = std::uint64_t{value} << 32 | value;
      for (std::uint64_t two; x + 2 <= width_; x += 2) {
        std::memcpy(&two, row_ + 4 * static_cast<std::ptrdiff_t>(x), 8);
        if (two != pair) break;
      }
    }
    while (x < width_ && Read(x) == value) ++x;
    x_ = x;
    return value;
  }

 private:
  std::uint32_t Read(int x) const {
    const std::uint8_t* p = row_ + (wide_ ? 4 : 3) * static_cast<std::ptrdiff_t>(x);
    if (!wide_) return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    std::uint32_t raw;
    std::memcpy(&raw, p, 4);
    return raw;
  }

  const std::uint8_t* row_;
  int width_;
  bool wide_;
  int x_ = 0;
};

}  // namespace

std::size_t PngPalette::Find(std::uint32_t raw) const {
  for (std::size_t i = Home(raw);; i = (i + 1) % kTableSize) {
    if (table_[i].index == kEmpty || table_[i].raw == raw) return i;
  }
}

std::optional<PngPalette> PngPalette::Of(const PixelView& pixels) {
  PngPalette palette;
  std::vector<std::uint32_t> raws;
  raws.reserve(kMaxColours);
  for (int y = 0; y < pixels.height; ++y) {
    if (y > 0 && SameAsRowAbove(pixels, y)) continue;
    for (RowRuns runs(pixels, y); !runs.Done();) {
      const std::uint32_t raw = runs.Next();
      Entry& entry = palette.table_[palette.Find(raw)];
      if (entry.index != kEmpty) continue;
      if (raws.size() == kMaxColours) return std::nullopt;
      entry = {raw, static_cast<std::uint16_t>(raws.size())};
      raws.push_back(raw);
    }
  }
  // Translucent colours first, and the indices renumbered to match.
  std::stable_partition(raws.begin(), raws.end(), [&](std::uint32_t raw) {
    return RawToArgb(raw, pixels.format) >> 24 != 0xFF;
  });
  for (std::size_t i = 0; i < raws.size(); ++i) {
    const ARGB colour = RawToArgb(raws[i], pixels.format);
    palette.table_[palette.Find(raws[i])].index = static_cast<std::uint16_t>(i);
    palette.colours_.push_back(colour);
    if (colour >> 24 != 0xFF) palette.translucent_ = i + 1;
  }
  return palette;
}

void PngPalette::IndexRow(const PixelView& pixels, int y, std::uint8_t* out) const {
  for (RowRuns runs(pixels, y); !runs.Done();) {
    const int from = runs.X();
    const auto index = static_cast<std::uint8_t>(table_[Find(runs.Next())].index);
    if (runs.X() - from == 1) {
      out[from] = index;
    } else {
      std::memset(out + from, index, static_cast<std::size_t>(runs.X() - from));
    }
  }
}

}  // namespace vantrel::platform::gdiplus
