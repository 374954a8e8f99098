#pragma once
// A picture with at most 256 colours as an indexed PNG wants it: its palette and its rows as
// palette indices, packed as tight as the number of colours allows (a two-colour picture
// takes one bit a pixel). A fraction of the bytes of RGBA to deflate, and it decodes to
// exactly the same pixels.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/fill/pixel_view.h"

namespace vantrel::platform::gdiplus {

class PngPalette {
 public:
  static constexpr std::size_t kMaxColours = 256;

  // Reads the pixels once, finding the colours and indexing the rows together. Nothing when
  // they show more than kMaxColours straight colours. Throws std::bad_alloc.
  static std::optional<PngPalette> Of(const PixelView& pixels);

  // Straight ARGB in the order the rows first show them.
  std::span<const ARGB> Colours() const { return colours_; }
  // How many leading colours tRNS must give alpha to: up to the last translucent one.
  std::size_t TranslucentCount() const { return translucent_; }
  // 1, 2, 4 or 8 bits an index.
  int BitDepth() const { return bitDepth_; }

  // Row y's indices, BitDepth() bits each, the first in the high bits of the first byte.
  const std::uint8_t* Row(int y) const { return indices_.data() + rowStarts_[y]; }

 private:
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  // Bytes a row's indices may spill past its end while being written.
  static constexpr std::size_t kSlack = 8;
  // Twice and more the most colours: probes stay short.
  static constexpr std::size_t kTableSize = 1024;

  struct Entry {
    std::uint32_t raw = 0;
    std::uint16_t index = kEmpty;
  };

  static std::size_t Home(std::uint32_t raw) { return (raw * 0x9E3779B1u) >> 22; }
  // Where a stored pixel value's entry is, or the empty one where it would go.
  std::size_t Find(std::uint32_t raw) const;
  // False when the row shows a colour beyond kMaxColours.
  bool IndexRow(const PixelView& pixels, int y, std::uint8_t* out);
  void Pack(std::size_t rowBytes, std::size_t packedBytes, std::size_t rows);

  // Keyed by stored value: formats without alpha may store distinct values that show alike,
  // which cost palette room but never a wrong pixel.
  std::array<Entry, kTableSize> table_{};
  std::vector<ARGB> colours_;
  std::size_t translucent_ = 0;
  int bitDepth_ = 8;
  // Rows repeated from the one above share its indices.
  std::vector<std::uint8_t> indices_;
  std::vector<std::size_t> rowStarts_;
};

}  // namespace vantrel::platform::gdiplus
