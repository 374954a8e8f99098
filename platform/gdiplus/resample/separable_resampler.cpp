// The separable path: every source row the box needs is filtered across once (into the kept
// row sums R of resampler.h), then each destination row combines a few of them. Taps that
// fall outside the source are folded onto the edge pixel they read, which changes no sum.
// Both passes multiply 16-bit pairs into 32-bit sums (SSE2 pmaddwd).
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdiplus/resample/resample_steps_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// The taps of one destination column (or row) on the source, folded: pixels
// [start, start + count), weights in pairs (low 16 bits the first), an odd count padded
// with a zero weight on the last pixel.
struct FoldedTaps {
  int start = 0;
  int count = 0;
  int firstPair = 0;  // index into the shared pair list
};

struct FoldedAxis {
  std::vector<FoldedTaps> taps;
  std::vector<std::int32_t> pairs;
  int widest = 0;
};

std::int32_t PairOf(std::int32_t first, std::int32_t second) {
  return static_cast<std::int32_t>(static_cast<std::uint16_t>(first) |
                                   static_cast<std::uint32_t>(static_cast<std::uint16_t>(second))
                                       << 16);
}

// Positions scale * d + offset for d in [from, from + n).
FoldedAxis FoldAxis(const AxisWeights& weights, double scale, double offset, int from, int n,
                    int size) {
  FoldedAxis axis;
  axis.taps.resize(static_cast<std::size_t>(n));
  std::vector<std::int32_t> folded(static_cast<std::size_t>(weights.taps));
  for (int d = 0; d < n; ++d) {
    const SamplePosition at = Locate(scale * (from + d) + offset);
    const std::int16_t* w = weights.At(at.phase);
    const std::int64_t first = at.base + weights.firstOffset;
    const int lo = ClampIndex(first, size);
    const int hi = ClampIndex(first + weights.taps - 1, size);
    const int count = hi - lo + 1;
    std::fill(folded.begin(), folded.begin() + count, 0);
    for (int k = 0; k < weights.taps; ++k) folded[ClampIndex(first + k, size) - lo] += w[k];
    FoldedTaps& taps = axis.taps[static_cast<std::size_t>(d)];
    taps = {lo, count, static_cast<int>(axis.pairs.size())};
    for (int k = 0; k < count; k += 2) {
      axis.pairs.push_back(PairOf(folded[k], k + 1 < count ? folded[k + 1] : 0));
    }
    axis.widest = std::max(axis.widest, count);
  }
  return axis;
}

__m128i LoadPixel(const std::uint8_t* row, int x) {
  std::int32_t value;
  std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  return _mm_cvtsi32_si128(value);
}

// One source row across: for each box column its kept sums, four 16-bit channels.
void FilterRow(const std::uint8_t* row, const FoldedAxis& across, std::int16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(1 << (kKeptShift - 1));
  const std::size_t columns = across.taps.size();
  std::size_t c = 0;
  auto sumAt = [&](std::size_t column) {
    const FoldedTaps& taps = across.taps[column];
    const std::int32_t* pair = across.pairs.data() + taps.firstPair;
    const int last = taps.start + taps.count - 1;
    __m128i sum = zero;
    for (int x = taps.start; x <= last; x += 2, ++pair) {
      const __m128i both =
          _mm_unpacklo_epi8(LoadPixel(row, x), LoadPixel(row, std::min(x + 1, last)));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(both, zero), _mm_set1_epi32(*pair)));
    }
    return _mm_srai_epi32(_mm_add_epi32(sum, round), kKeptShift);
  };
  for (; c + 1 < columns; c += 2) {
    const __m128i kept = _mm_packs_epi32(sumAt(c), sumAt(c + 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * c), kept);
  }
  if (c < columns) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * c), _mm_packs_epi32(sumAt(c), zero));
  }
}

// Holds every colour channel at or below its pixel's alpha.
__m128i HoldBelowAlpha(__m128i colours) {
  __m128i alpha = _mm_srli_epi32(colours, 24);
  alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
  alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
  return _mm_min_epu8(colours, alpha);
}

}  // namespace

void ResampleSeparable(const SourcePixels& source, const SampleMap& map, InterpolationMode mode,
                       const ResampleBox& box) {
  if (box.width < 1 || box.height < 1) return;
  const AxisFilters filters = FiltersFor(map, mode);
  const FoldedAxis across = FoldAxis(filters.u, map.xx, map.x0, box.left, box.width, source.width);
  const FoldedAxis down = FoldAxis(filters.v, map.yy, map.y0, box.top, box.height, source.height);

  // Kept row sums of the source rows in use, in a ring: row j in slot j mod slots. One
  // destination row needs at most `widest` consecutive rows, which never share a slot.
  const int slots = down.widest;
  const std::size_t rowValues = (static_cast<std::size_t>(box.width) + 1) / 2 * 8;
  std::vector<std::int16_t> ring(rowValues * static_cast<std::size_t>(slots), 0);
  std::vector<int> held(static_cast<std::size_t>(slots), -1);
  auto keptRow = [&](int j) {
    std::int16_t* slot = ring.data() + rowValues * static_cast<std::size_t>(j % slots);
    if (held[j % slots] != j) {
      FilterRow(source.scan0 + j * source.stride, across, slot);
      held[j % slots] = j;
    }
    return slot;
  };

  const __m128i round = _mm_set1_epi32(1 << (kResultShift - 1));
  std::vector<const std::int16_t*> rows(static_cast<std::size_t>(slots) + 1);
  for (int d = 0; d < box.height; ++d) {
    const FoldedTaps& taps = down.taps[static_cast<std::size_t>(d)];
    for (int k = 0; k < taps.count; ++k) rows[k] = keptRow(taps.start + k);
    rows[taps.count] = rows[taps.count - 1];  // the padding row (zero weight)
    Premultiplied* out = box.colours + static_cast<std::ptrdiff_t>(d) * box.stride;
    const std::int32_t* pairs = down.pairs.data() + taps.firstPair;
    const int pairCount = (taps.count + 1) / 2;
    // Two destination pixels (eight channels) at a time.
    for (int x = 0; x < box.width; x += 2) {
      __m128i first = _mm_setzero_si128();
      __m128i second = _mm_setzero_si128();
      for (int m = 0; m < pairCount; ++m) {
        const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * m] + 4 * x));
        const __m128i lower =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * m + 1] + 4 * x));
        const __m128i weight = _mm_set1_epi32(pairs[m]);
        first = _mm_add_epi32(first, _mm_madd_epi16(_mm_unpacklo_epi16(upper, lower), weight));
        second = _mm_add_epi32(second, _mm_madd_epi16(_mm_unpackhi_epi16(upper, lower), weight));
      }
      first = _mm_srai_epi32(_mm_add_epi32(first, round), kResultShift);
      second = _mm_srai_epi32(_mm_add_epi32(second, round), kResultShift);
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_setzero_si128());
      const __m128i colours = HoldBelowAlpha(bytes);
      if (x + 1 < box.width) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), colours);
      } else {
        out[x] = static_cast<Premultiplied>(_mm_cvtsi128_si32(colours));
      }
    }
  }
}

}  // namespace vantrel::platform::gdiplus
