#pragma once
// The largest pictures the decoders take, checked before any pixel memory is asked for.
#include <cstdint>

namespace vantrel::platform::gdiplus {

inline constexpr std::int64_t kMaxDecodedSide = 65535;
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 28;

constexpr bool WithinDecodeLimits(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
         width * height <= kMaxDecodedPixels;
}

}  // namespace vantrel::platform::gdiplus
