#include "platform/gdiplus/codecs/png_palette.h"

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

bool PngPalette::IndexRow(const PixelView& pixels, int y, std::uint8_t* out) {
  for (RowRuns runs(pixels, y); !runs.Done();) {
    const int from = runs.X();
    const std::uint32_t raw = runs.Next();
    Entry& entry = table_[Find(raw)];
    if (entry.index == kEmpty) {
      if (colours_.size() == kMaxColours) return false;
      const ARGB colour = RawToArgb(raw, pixels.format);
      entry = {raw, static_cast<std::uint16_t>(colours_.size())};
      colours_.push_back(colour);
      if (colour >> 24 != 0xFF) translucent_ = colours_.size();
    }
    // Short runs, most of them, in one store: the bytes beyond the run are written over by
    // the runs that follow, or fall in the slack after the row.
    const auto length = static_cast<std::size_t>(runs.X() - from);
    if (length <= kSlack) {
      const std::uint64_t eight = entry.index * std::uint64_t{0x0101010101010101};
      std::memcpy(out + from, &eight, kSlack);
    } else {
      std::memset(out + from, entry.index, length);
    }
  }
  return true;
}

// Each stored row of byte indices, in place, to bitDepth_ bits an index.
void PngPalette::Pack(std::size_t rowBytes, std::size_t packedBytes, std::size_t rows) {
  const std::size_t perByte = static_cast<std::size_t>(8 / bitDepth_);
  std::uint8_t* data = indices_.data();
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint8_t* from = data + r * rowBytes;
    std::uint8_t* to = data + r * packedBytes;
    // A packed byte never lands on an index not yet read.
    for (std::size_t j = 0, x = 0; j < packedBytes; ++j) {
      unsigned byte = 0;
      for (std::size_t k = 0; k < perByte; ++k, ++x) {
        byte = byte << bitDepth_ | (x < rowBytes ? from[x] : 0u);
      }
      to[j] = static_cast<std::uint8_t>(byte);
    }
  }
  for (std::size_t& start : rowStarts_) start = start / rowBytes * packedBytes;
  indices_.resize(rows * packedBytes);
}

std::optional<PngPalette> PngPalette::Of(const PixelView& pixels) {
  PngPalette palette;
  const auto width = static_cast<std::size_t>(pixels.width);
  palette.colours_.reserve(kMaxColours);
  palette.rowStarts_.resize(static_cast<std::size_t>(pixels.height));
  // Only the pages rows are written to are ever touched.
  palette.indices_.reserve(width * palette.rowStarts_.size() + kSlack);
  for (int y = 0; y < pixels.height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    if (y > 0 && SameAsRowAbove(pixels, y)) {
      palette.rowStarts_[row] = palette.rowStarts_[row - 1];
      continue;
    }
    const std::size_t start = palette.indices_.size();
    palette.indices_.resize(start + width + kSlack);
    palette.rowStarts_[row] = start;
    if (!palette.IndexRow(pixels, y, palette.indices_.data() + start)) return std::nullopt;
    palette.indices_.resize(start + width);
  }
  const std::size_t count = palette.colours_.size();
  palette.bitDepth_ = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
  if (palette.bitDepth_ < 8 && width > 0) {
    const std::size_t packed = (width * static_cast<std::size_t>(palette.bitDepth_) + 7) / 8;
    palette.Pack(width, packed, palette.indices_.size() / width);
  }
  return palette;
}

}  // namespace vantrel::platform::gdiplus
