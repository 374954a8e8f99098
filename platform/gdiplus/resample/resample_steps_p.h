#pragma once
// The integer steps of resampler.h shared by both paths.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdiplus/resample/resample_filter.h"
#include "platform/gdiplus/resample/resampler.h"

namespace vantrel::platform::gdiplus {

inline constexpr int kKeptShift = 8;
inline constexpr int kResultShift = 2 * kWeightBits - kKeptShift;  // 20

// A row sum kept for the second pass.
inline std::int32_t KeepRowSum(std::int32_t sum) {
  return std::clamp((sum + (1 << (kKeptShift - 1))) >> kKeptShift, -32768, 32767);
}

inline std::uint32_t FinishChannel(std::int32_t sum) {
  return static_cast<std::uint32_t>(
      std::clamp((sum + (1 << (kResultShift - 1))) >> kResultShift, 0, 255));
}

// Channels in B, G, R, A order; colours held at or below alpha.
inline Premultiplied PackPremultiplied(std::uint32_t b, std::uint32_t g, std::uint32_t r,
                                       std::uint32_t a) {
  return a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
}

struct AxisFilters {
  AxisWeights u;
  AxisWeights v;
};

inline AxisFilters FiltersFor(const SampleMap& map, InterpolationMode mode) {
  const ResampleFilter filter = FilterFor(mode);
  return {MakeAxisWeights(filter.shape, WideningFor(filter, std::hypot(map.xx, map.xy))),
          MakeAxisWeights(filter.shape, WideningFor(filter, std::hypot(map.yx, map.yy)))};
}

inline int ClampIndex(std::int64_t index, int size) {
  return static_cast<int>(std::clamp<std::int64_t>(index, 0, size - 1));
}

}  // namespace vantrel::platform::gdiplus
