// The separable path: every source row the box needs is filtered across once (into the kept
// row sums R of resampler.h), then each destination row combines a few of them. Taps that
// fall outside the source are folded onto the edge pixel they read, which changes no sum, and
// padded with zero weights on pixels next to them, which changes none either.
//
// Both passes multiply 16-bit pairs into 32-bit sums (pmaddwd): with SSE2 always, with AVX2's
// twice as wide vectors where the processor has them. Across, SSE2 reads four taps at once
// and pairs them as (0, 2) and (1, 3); AVX2 spreads the row into pixel pairs first
// (paired_across_p.h). Down, two rows are interleaved. Tall boxes are cut into bands of rows
// resolved side by side, each with its own filtered rows.
#include <cpuid.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/fill/recorded_fill.h"
#include "platform/gdiplus/fill/side_by_side.h"
#include "platform/gdiplus/resample/folded_axis_p.h"
#include "platform/gdiplus/resample/paired_across_p.h"
#include "platform/gdiplus/resample/resample_steps_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// Bands have at least this many rows.
constexpr int kMinRowsPerBand = 64;

// A weight pair in every 32-bit lane (a struct, so containers keep the vector's alignment).
struct PairVector {
  __m128i value;
};

// Holds every colour channel at or below its pixel's alpha.
__m128i HoldBelowAlpha(__m128i colours) {
  __m128i alpha = _mm_srli_epi32(colours, 24);
  alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
  alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
  return _mm_min_epu8(colours, alpha);
}

// The across pass's layout: per column, groups of four taps (weights as the pairs (0, 2) and
// (1, 3)) and possibly a last pair, all on pixels within the row.
struct AcrossTaps {
  int first = 0;
  int quads = 0;
  bool pair = false;
  std::size_t vector = 0;  // first weight vector
};

struct AcrossLayout {
  std::vector<AcrossTaps> columns;
  std::vector<PairVector> weights;
  // Consecutive columns with the same groups (all but a few near the edges, usually).
  struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    int quads = 0;
    bool pair = false;
  };
  std::vector<Run> runs;
};

// Nothing when the row is too short to pad a column's taps within it.
std::optional<AcrossLayout> LayOutAcross(const FoldedAxis& axis, int size) {
  AcrossLayout layout;
  layout.columns.reserve(axis.spans.size());
  for (const FoldedSpan& span : axis.spans) {
    const int quads = span.count / 4 + (span.count % 4 == 3 ? 1 : 0);
    const bool pair = span.count % 4 == 1 || span.count % 4 == 2;
    const int padded = 4 * quads + (pair ? 2 : 0);
    const int first = std::min(span.first, size - padded);
    if (first < 0) return std::nullopt;
    auto weight = [&](int x) -> std::int32_t {
      const int k = x - span.first;
      return k >= 0 && k < span.count ? axis.values[span.offset + static_cast<std::size_t>(k)] : 0;
    };
    if (layout.runs.empty() || layout.runs.back().quads != quads || layout.runs.back().pair != pair) {
      layout.runs.push_back({layout.columns.size(), layout.columns.size(), quads, pair});
    }
    ++layout.runs.back().end;
    layout.columns.push_back({first, quads, pair, layout.weights.size()});
    for (int q = 0; q < quads; ++q) {
      const int x = first + 4 * q;
      layout.weights.push_back({_mm_set1_epi32(PairOf(weight(x), weight(x + 2)))});
      layout.weights.push_back({_mm_set1_epi32(PairOf(weight(x + 1), weight(x + 3)))});
    }
    if (pair) {
      const int x = first + 4 * quads;
      layout.weights.push_back({_mm_set1_epi32(PairOf(weight(x), weight(x + 1)))});
    }
  }
  return layout;
}

// Kept sums of one column: `quads` groups of four taps (kQuads of them when that is not -1),
// then a pair when asked.
template <int kQuads>
__m128i ColumnSum(const std::uint8_t* row, const AcrossTaps& taps, const PairVector* weights) {
  const __m128i zero = _mm_setzero_si128();
  const std::uint8_t* pixels = row + static_cast<std::ptrdiff_t>(taps.first) * 4;
  const PairVector* weight = weights + taps.vector;
  __m128i sum = _mm_set1_epi32(1 << (kKeptShift - 1));
  const int quads = kQuads >= 0 ? kQuads : taps.quads;
  for (int q = 0; q < quads; ++q, pixels += 16, weight += 2) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i mixed = _mm_unpacklo_epi8(four, _mm_srli_si128(four, 8));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero), weight[0].value));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpackhi_epi8(mixed, zero), weight[1].value));
  }
  if (taps.pair) {
    const __m128i two =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)), zero);
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(two, _mm_srli_si128(two, 8)), weight[0].value));
  }
  return _mm_srai_epi32(sum, kKeptShift);
}

// Columns [c, columns).
template <int kQuads>
void FilterColumns(const std::uint8_t* row, const AcrossLayout& across, std::int16_t* out,
                   std::size_t c, std::size_t columns) {
  const AcrossTaps* taps = across.columns.data();
  const PairVector* weights = across.weights.data();
  for (; c + 1 < columns; c += 2) {
    const __m128i kept = _mm_packs_epi32(ColumnSum<kQuads>(row, taps[c], weights),
                                         ColumnSum<kQuads>(row, taps[c + 1], weights));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * c), kept);
  }
  if (c < columns) {
    const __m128i kept = _mm_packs_epi32(ColumnSum<kQuads>(row, taps[c], weights), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * c), kept);
  }
}

// Columns [begin, end), which all read `quads` groups.
void FilterRun(const std::uint8_t* row, const AcrossLayout& across, std::int16_t* out,
               std::size_t begin, std::size_t end, int quads) {
  switch (quads) {
    case 0: return FilterColumns<0>(row, across, out, begin, end);
    case 1: return FilterColumns<1>(row, across, out, begin, end);
    case 2: return FilterColumns<2>(row, across, out, begin, end);
    case 3: return FilterColumns<3>(row, across, out, begin, end);
    default: return FilterColumns<-1>(row, across, out, begin, end);
  }
}

// Whether AVX2 runs here: the processor has it and the system keeps the AVX registers. Asked
// on the first resampling, not when the library loads (as __builtin_cpu_supports would have
// every process do): each CPUID traps to the hypervisor on a virtual machine.
bool WideVectorsRun() {
  static const bool run = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x6) != 0x6) return false;  // XMM and YMM state
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
  }();
  return run;
}

#define VANTREL_WIDE __attribute__((target("avx2")))

// One source row across: for box columns [from, to) their kept sums, four 16-bit channels.
void FilterRow(const std::uint8_t* row, const AcrossLayout& across, std::int16_t* out,
               std::size_t from, std::size_t to) {
  for (const AcrossLayout::Run& run : across.runs) {
    const std::size_t begin = std::max(run.begin, from), end = std::min(run.end, to);
    if (begin < end) FilterRun(row, across, out, begin, end, run.quads);
  }
}

// Combines the kept rows into destination pixels [x, width), two at a time.
void CombineRows(const std::int16_t* const* rows, const PairVector* pairs, int count,
                 Premultiplied* out, int x, int width) {
  const __m128i round = _mm_set1_epi32(1 << (kResultShift - 1));
  for (; x < width; x += 2) {
    __m128i first = round;
    __m128i second = round;
    for (int k = 0; k < count; k += 2) {
      const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + 4 * x));
      const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + 4 * x));
      const __m128i weight = pairs[k / 2].value;
      first = _mm_add_epi32(first, _mm_madd_epi16(_mm_unpacklo_epi16(upper, lower), weight));
      second = _mm_add_epi32(second, _mm_madd_epi16(_mm_unpackhi_epi16(upper, lower), weight));
    }
    first = _mm_srai_epi32(first, kResultShift);
    second = _mm_srai_epi32(second, kResultShift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_setzero_si128());
    const __m128i colours = HoldBelowAlpha(bytes);
    if (x + 1 < width) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), colours);
    } else {
      out[x] = static_cast<Premultiplied>(_mm_cvtsi128_si32(colours));
    }
  }
}

VANTREL_WIDE inline __m256i HoldBelowAlphaWide(__m256i colours) {
  __m256i alpha = _mm256_srli_epi32(colours, 24);
  alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 8));
  alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
  return _mm256_min_epu8(colours, alpha);
}

// The sums of four pixels from x on, as 32-bit lanes: pixels (x, x + 2) and (x + 1, x + 3).
struct FourSums {
  __m256i first;
  __m256i second;
};

// Pair k's weights are weight(k).
template <class Weight>
VANTREL_WIDE inline FourSums SumFour(const std::int16_t* const* rows, const Weight& weight,
                                     int pairs, int x) {
  const __m256i round = _mm256_set1_epi32(1 << (kResultShift - 1));
  FourSums sums{round, round};
  for (int k = 0; k < pairs; ++k) {
    const __m256i upper = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k] + 4 * x));
    const __m256i lower =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k + 1] + 4 * x));
    sums.first = _mm256_add_epi32(sums.first,
                                  _mm256_madd_epi16(_mm256_unpacklo_epi16(upper, lower), weight[k]));
    sums.second = _mm256_add_epi32(
        sums.second, _mm256_madd_epi16(_mm256_unpackhi_epi16(upper, lower), weight[k]));
  }
  return sums;
}

VANTREL_WIDE inline __m256i FinishSums(FourSums sums) {
  return _mm256_packs_epi32(_mm256_srai_epi32(sums.first, kResultShift),
                            _mm256_srai_epi32(sums.second, kResultShift));
}

// Weights broadcast as they are read, for any number of pairs.
struct BroadcastWeights {
  const PairVector* pairs;
  VANTREL_WIDE __m256i operator[](int k) const {
    return _mm256_broadcastsi128_si256(pairs[k].value);
  }
};

// Weights broadcast once, for a fixed number of pairs: they stay in registers.
template <int kPairs>
struct HeldWeights {
  __m256i values[kPairs];
  VANTREL_WIDE __m256i operator[](int k) const { return values[k]; }
};

// Pixels [x, width), eight at a time as far as whole eights go; CombineRows does the rest.
template <class Weight>
VANTREL_WIDE void CombineRowsWide(const std::int16_t* const* rows, const PairVector* pairs,
                                  const Weight& weight, int count, Premultiplied* out, int x,
                                  int width) {
  const int n = (count + 1) / 2;
  for (; x + 7 < width; x += 8) {
    // Packed, the 64-bit quarters hold pixels (x, x + 1), (x + 4, x + 5), (x + 2, x + 3),
    // (x + 6, x + 7); put them in order.
    const __m256i bytes = _mm256_packus_epi16(FinishSums(SumFour(rows, weight, n, x)),
                                              FinishSums(SumFour(rows, weight, n, x + 4)));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + x),
        HoldBelowAlphaWide(_mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0))));
  }
  CombineRows(rows, pairs, count, out, x, width);
}

template <int kPairs>
VANTREL_WIDE void CombineRowsHeld(const std::int16_t* const* rows, const PairVector* pairs,
                                  int count, Premultiplied* out, int width) {
  HeldWeights<kPairs> held;
  for (int k = 0; k < kPairs; ++k) held.values[k] = _mm256_broadcastsi128_si256(pairs[k].value);
  CombineRowsWide(rows, pairs, held, count, out, 0, width);
}

void CombineRowsWideAny(const std::int16_t* const* rows, const PairVector* pairs, int count,
                        Premultiplied* out, int width) {
  switch ((count + 1) / 2) {
    case 1: return CombineRowsHeld<1>(rows, pairs, count, out, width);
    case 2: return CombineRowsHeld<2>(rows, pairs, count, out, width);
    case 3: return CombineRowsHeld<3>(rows, pairs, count, out, width);
    case 4: return CombineRowsHeld<4>(rows, pairs, count, out, width);
    default: return CombineRowsWide(rows, pairs, BroadcastWeights{pairs}, count, out, 0, width);
  }
}

// The same sums for rows too short to pad: every tap read on its own.
void FilterShortRow(const std::uint8_t* row, const FoldedAxis& across, std::int16_t* out,
                    std::size_t from, std::size_t to) {
  for (std::size_t c = from; c < to; ++c) {
    const FoldedSpan& span = across.spans[c];
    for (int channel = 0; channel < 4; ++channel) {
      std::int32_t sum = 0;
      for (int k = 0; k < span.count; ++k) {
        sum += across.values[span.offset + static_cast<std::size_t>(k)] *
               row[static_cast<std::ptrdiff_t>(span.first + k) * 4 + channel];
      }
      out[4 * c + static_cast<std::size_t>(channel)] = static_cast<std::int16_t>(KeepRowSum(sum));
    }
  }
}

// Straight pixels premultiplied, as Premultiply does: c*a/255 rounded, which for c*a up to
// 255*255 is (t + (t >> 8)) >> 8 with t = c*a + 128; alpha is multiplied by 255 and so kept.
void PremultiplyRow(const std::uint8_t* row, int width, std::uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i keepAlpha = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i half = _mm_set1_epi16(128);
  auto two = [&](__m128i pixels) {  // two pixels as 16-bit channels
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
    const __m128i by = _mm_or_si128(_mm_and_si128(alpha, colourLanes), keepAlpha);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(pixels, by), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  int x = 0;
  for (; x + 3 < width; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
    const __m128i done = _mm_packus_epi16(two(_mm_unpacklo_epi8(four, zero)),
                                          two(_mm_unpackhi_epi8(four, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), done);
  }
  for (; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    pixel = Premultiply(pixel);
    std::memcpy(out + 4 * x, &pixel, 4);
  }
}

struct Pass {
  const SourcePixels& source;
  const FoldedAxis& across;
  const std::optional<AcrossLayout>& layout;
  const PairedAcross* paired;  // the 256-bit across pass, where the processor has it
  const FoldedAxis& down;
  const ResampleBox& box;
  std::size_t rowValues;  // kept sums per filtered row, padded to whole pairs of pixels
  bool wide;              // 256-bit vectors may be used
};

// One band's own memory: the ring of filtered rows (`slots` of them, and which row each
// holds), one row premultiplied when the source is not, and one row spread for the paired
// across pass.
struct BandMemory {
  std::int16_t* ring;
  int* held;
  int slots;
  std::uint8_t* straight;
  std::int16_t* spread;
  const std::int16_t** rows;  // slots + 1 of them
  PairVector* pairs;          // slots / 2 + 1 of them
};

// Destination rows [from, to) of the box. (Working through the box in strips of columns, to
// keep a strip's weights in the nearest cache, was measured slower: the rows are then read in
// short pieces.)
void ResolveRows(const Pass& pass, int from, int to, const BandMemory& memory,
                 const RowsReady& ready) {
  const int width = pass.box.width;
  std::int16_t* ring = memory.ring;
  int* held = memory.held;
  const int slots = memory.slots;
  auto keptRow = [&](int j) {
    std::int16_t* slot = ring + pass.rowValues * static_cast<std::size_t>(j % slots);
    if (held[j % slots] != j) {
      const std::uint8_t* row = pass.source.scan0 + j * pass.source.stride;
      const std::uint8_t* next =
          j + 1 < pass.source.height && pass.source.premultiplied ? row + pass.source.stride
                                                                  : nullptr;
      if (!pass.source.premultiplied) {
        PremultiplyRow(row, pass.source.width, memory.straight);
        row = memory.straight;
      }
      if (pass.paired != nullptr) {
        pass.paired->FilterRow(row, next, memory.spread, slot, 0, static_cast<std::size_t>(width));
      } else if (pass.layout) {
        FilterRow(row, *pass.layout, slot, 0, static_cast<std::size_t>(width));
      } else {
        FilterShortRow(row, pass.across, slot, 0, static_cast<std::size_t>(width));
      }
      held[j % slots] = j;
    }
    return slot;
  };
  const std::int16_t** rows = memory.rows;
  PairVector* pairs = memory.pairs;
  int unreported = from;
  for (int d = from; d < to; ++d) {
    const FoldedSpan& span = pass.down.spans[static_cast<std::size_t>(d)];
    for (int k = 0; k < span.count; ++k) rows[k] = keptRow(span.first + k);
    rows[span.count] = rows[span.count - 1];  // the padding row, weighed 0
    const std::int32_t* weights = pass.down.values.data() + span.offset;
    for (int k = 0; k < span.count; k += 2) {
      pairs[k / 2].value =
          _mm_set1_epi32(PairOf(weights[k], k + 1 < span.count ? weights[k + 1] : 0));
    }
    Premultiplied* out = pass.box.colours + static_cast<std::ptrdiff_t>(d) * pass.box.stride;
    if (pass.wide) {
      CombineRowsWideAny(rows, pairs, span.count, out, width);
    } else {
      CombineRows(rows, pairs, span.count, out, 0, width);
    }
    if (ready && (d + 1 - unreported == kRowsPerReport || d + 1 == to)) {
      ready(unreported, d + 1);
      unreported = d + 1;
    }
  }
}

#undef VANTREL_WIDE

}  // namespace

void ResampleSeparable(const SourcePixels& source, const SampleMap& map, InterpolationMode mode,
                       const ResampleBox& box, const SeparableOptions& options,
                       const RowsReady& ready) {
  if (box.width < 1 || box.height < 1 || source.width < 1 || source.height < 1) return;
  const AxisFilters filters = FiltersFor(map, mode);
  const FoldedAxis across = Fold(filters.u, map.xx, map.x0, box.left, box.width, source.width);
  const FoldedAxis down = Fold(filters.v, map.yy, map.y0, box.top, box.height, source.height);
  const bool wide = options.wideVectors && WideVectorsRun();
  const std::optional<AcrossLayout> layout =
      wide ? std::nullopt : LayOutAcross(across, source.width);
  const std::optional<PairedAcross> paired =
      wide ? std::optional<PairedAcross>(std::in_place, across, source.width) : std::nullopt;
  const Pass pass{source, across, layout, paired ? &*paired : nullptr, down, box,
                  (static_cast<std::size_t>(box.width) + 1) / 2 * 8, wide};

  // Per band, filtered rows in a ring: row j in slot j mod slots. One destination row needs at
  // most `widest` consecutive rows, which never share a slot. A band that fails (memory) is
  // reported once all have ended.
  const int bands = std::clamp(box.height / kMinRowsPerBand, 1, FillThreads());
  const int slots = down.widest;
  std::vector<std::int16_t> rings(pass.rowValues * static_cast<std::size_t>(slots) * bands, 0);
  std::vector<int> held(static_cast<std::size_t>(slots) * bands, -1);
  const std::size_t straightBytes =
      source.premultiplied ? 0 : static_cast<std::size_t>(source.width) * 4;
  std::vector<std::uint8_t> straight(straightBytes * static_cast<std::size_t>(bands));
  const std::size_t spreadValues = paired ? paired->ScratchValues() : 0;
  std::vector<std::int16_t> spread(spreadValues * static_cast<std::size_t>(bands));
  const auto rowsPerBand = static_cast<std::size_t>(slots) + 1;
  const auto pairsPerBand = static_cast<std::size_t>(slots) / 2 + 1;
  std::vector<const std::int16_t*> rows(rowsPerBand * static_cast<std::size_t>(bands));
  std::vector<PairVector> pairs(pairsPerBand * static_cast<std::size_t>(bands));
  SideBySideOrThrow(static_cast<std::size_t>(bands), [&](std::size_t b) {
    ResolveRows(pass, box.height * static_cast<int>(b) / bands,
                box.height * static_cast<int>(b + 1) / bands,
                {rings.data() + pass.rowValues * static_cast<std::size_t>(slots) * b,
                 held.data() + static_cast<std::size_t>(slots) * b, slots,
                 straight.data() + straightBytes * b, spread.data() + spreadValues * b,
                 rows.data() + rowsPerBand * b, pairs.data() + pairsPerBand * b},
                ready);
  });
}

}  // namespace vantrel::platform::gdiplus
