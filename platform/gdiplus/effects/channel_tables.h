#pragma once
// Four lookup tables, one per channel, in the order blue, green, red, alpha (the order of
// ColorLUTParams and of the auxiliary data): entry v is what a straight channel value v becomes.
#include <array>
#include <cstdint>

#include "platform/gdiplus/effects/argb_image.h"

namespace vantrel::platform::gdiplus {

struct ChannelTables {
  using Table = std::array<std::uint8_t, 256>;
  enum Channel { Blue = 0, Green = 1, Red = 2, Alpha = 3 };

  std::array<Table, 4> tables;

  static ChannelTables Identity();
  // The same table for red, green and blue; alpha unchanged.
  static ChannelTables ForColour(const Table& table);

  void Apply(ArgbImage& image) const;
};

// A value 0-255 worked out in reals, rounded to the nearest (halves up) and kept within 0-255.
inline std::uint8_t ToChannel(double value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<std::uint8_t>(value + 0.5);
}

}  // namespace vantrel::platform::gdiplus
