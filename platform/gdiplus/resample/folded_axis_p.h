#pragma once
// One axis of the separable path: each destination column's (or row's) taps on the source,
// with the taps that fall outside the source folded onto the edge pixel they read (the sums
// do not change).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/resample/resample_steps_p.h"

namespace vantrel::platform::gdiplus {

// Pixels [first, first + count) with weights values[offset ...].
struct FoldedSpan {
  int first = 0;
  int count = 0;
  std::size_t offset = 0;
};

struct FoldedAxis {
  std::vector<FoldedSpan> spans;
  std::vector<std::int32_t> values;
  int widest = 0;
};

// Two 16-bit weights in one 32-bit lane, as pmaddwd pairs them: `first` in the low half.
inline std::int32_t PairOf(std::int32_t first, std::int32_t second) {
  return static_cast<std::int32_t>(static_cast<std::uint16_t>(first) |
                                   static_cast<std::uint32_t>(static_cast<std::uint16_t>(second))
                                       << 16);
}

// Positions scale * d + offset for d in [from, from + n), on an axis of `size` pixels.
inline FoldedAxis Fold(const AxisWeights& weights, double scale, double offset, int from, int n,
                       int size) {
  FoldedAxis axis;
  axis.spans.resize(static_cast<std::size_t>(n));
  for (int d = 0; d < n; ++d) {
    const SamplePosition at = Locate(scale * (from + d) + offset);
    const std::int16_t* w = weights.At(at.phase);
    const std::int64_t first = at.base + weights.firstOffset;
    const int lo = ClampIndex(first, size);
    const int hi = ClampIndex(first + weights.taps - 1, size);
    const std::size_t start = axis.values.size();
    axis.values.resize(start + static_cast<std::size_t>(hi - lo + 1), 0);
    for (int k = 0; k < weights.taps; ++k) {
      axis.values[start + static_cast<std::size_t>(ClampIndex(first + k, size) - lo)] += w[k];
    }
    axis.spans[static_cast<std::size_t>(d)] = {lo, hi - lo + 1, start};
    axis.widest = std::max(axis.widest, hi - lo + 1);
  }
  return axis;
}

}  // namespace vantrel::platform::gdiplus
