/*
 * Resizes premultiplied pixels by working out, for each axis, which source cells each destination
 * cell covers and by how much. It then sums each destination pixel over the product of its row and
 * column weights, channel by channel. Shares are computed once for each axis, and `sums` holds the
 * four channel totals of one destination row at a time.
 */
#include "platform/gdiplus/pixels/area_average.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vantrel::platform::gdiplus {
namespace {

struct Share {
  int source;
  double weight;
};

// For each of `to` destination cells, the source cells it covers and the covered fractions,
// normalised to sum to 1.
std::vector<std::vector<Share>> SharesFor(int from, int to) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * scale, end = (i + 1) * scale;
    const int first = static_cast<int>(std::floor(start));
    // The ceil keeps a partly covered last cell. The min keeps `last` inside the source when `end`
    // reaches `from`.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int s = first; s <= last; ++s) {
      const double covered = std::min<double>(end, s + 1) - std::max<double>(start, s);
      // Example: scaling 3 cells to 2 gives a scale of 1.5. Cell 1 spans 1.5 to 3, so it takes
      // half of source 1 and all of source 2, with weights 1/3 and 2/3.
      if (covered > 0) shares[static_cast<std::size_t>(i)].push_back({s, covered / scale});
    }
  }
  return shares;
}

}  // namespace

void AreaAverage(const PremultipliedRows& from, const PremultipliedRows& to) {
  const auto columns = SharesFor(from.width, to.width);
  const auto rows = SharesFor(from.height, to.height);
  std::vector<std::array<double, 4>> sums(static_cast<std::size_t>(to.width));
  for (int y = 0; y < to.height; ++y) {
    // Totals are cleared for each destination row, because each row's shares are added into them
    // from zero.
    std::fill(sums.begin(), sums.end(), std::array<double, 4>{});
    for (const Share& row : rows[static_cast<std::size_t>(y)]) {
      const Premultiplied* in = from.Row(row.source);
      for (int x = 0; x < to.width; ++x) {
        std::array<double, 4>& sum = sums[static_cast<std::size_t>(x)];
        for (const Share& column : columns[static_cast<std::size_t>(x)]) {
          const Premultiplied pixel = in[column.source];
          const double weight = row.weight * column.weight;
          for (std::size_t c = 0; c < 4; ++c) sum[c] += weight * ((pixel >> (8 * c)) & 0xFF);
        }
      }
    }
    Premultiplied* out = to.Row(y);
    for (int x = 0; x < to.width; ++x) {
      const std::array<double, 4>& sum = sums[static_cast<std::size_t>(x)];
      Premultiplied pixel = 0;
      for (std::size_t c = 0; c < 4; ++c) {
        // The weights sum to 1, so a channel total stays near 0..255. Rounding half up and the cap
        // at 255 keep each channel within a byte.
        const double value = std::min(255.0, std::floor(sum[c] + 0.5));
        pixel |= static_cast<Premultiplied>(value) << (8 * c);
      }
      // Rounding keeps colour within alpha but for the last bit of floating-point error.
      const Premultiplied alpha = pixel >> 24;
      for (int c = 0; c < 3; ++c) {
        if (((pixel >> (8 * c)) & 0xFF) > alpha) {
          pixel = (pixel & ~(0xFFu << (8 * c))) | alpha << (8 * c);
        }
      }
      out[x] = pixel;
    }
  }
}

}  // namespace vantrel::platform::gdiplus
