/*
 * Filters a row of 4-byte pixels horizontally with AVX2. The constructor trims zero taps from each
 * folded column and packs the weights as 16-bit pairs for pmaddwd, four taps a vector. Columns
 * with identical weights share one weight block, and consecutive columns with the same vector
 * count form runs. FilterRow first spreads the row into scratch as 16-bit channel pairs of
 * neighbouring pixels. This uses an even-start half and, when some column starts at an odd offset,
 * an odd-start half. Each column then yields four rounded, saturated 16-bit channel sums in `out`.
 */
#include "platform/gdiplus/resample/paired_across_p.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace vantrel::platform::gdiplus {
namespace {

// Functions with this attribute use AVX2 instructions and may run only on a processor that has
// them.
#define VANTREL_WIDE __attribute__((target("avx2")))

// One column's sums, four taps a vector: each 128-bit half holds part of the four channels'
// sums, which TwoSums adds together.
VANTREL_WIDE inline __m256i ColumnAccumulator(const std::int16_t* entries, const __m256i* weights,
                                              int vectors) {
  // Each 32-byte load covers two entries (four pixels), and each weight vector holds taps (0,1) in
  // its low half and (2,3) in its high half. So vector k handles taps 4k to 4k+3, and madd adds
  // each pixel pair per channel.
  __m256i sum = _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries)),
                                  _mm256_load_si256(weights));
  for (int k = 1; k < vectors; ++k) {
    sum = _mm256_add_epi32(
        sum, _mm256_madd_epi16(
                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + 16 * k)),
                 _mm256_load_si256(weights + k)));
  }
  return sum;
}

template <int kVectors>
VANTREL_WIDE inline __m256i Accumulate(const std::int16_t* entries, const __m256i* weights,
                                       int vectors) {
  // kVectors of 1 to 3 fixes the loop count at compile time; 0 falls back to the runtime count.
  return ColumnAccumulator(entries, weights, kVectors > 0 ? kVectors : vectors);
}

// Two columns' accumulators to their sums, one column a 128-bit half.
VANTREL_WIDE inline __m256i TwoSums(__m256i first, __m256i second) {
  const __m256i round = _mm256_set1_epi32(1 << (kKeptShift - 1));
  // Lane selectors 0x20 and 0x31 pair the low halves and the high halves of both columns. Their
  // sum leaves the first column's four channel totals in the low half and the second's in the high
  // half, each then rounded and shifted by kKeptShift.
  const __m256i sums = _mm256_add_epi32(_mm256_permute2x128_si256(first, second, 0x20),
                                        _mm256_permute2x128_si256(first, second, 0x31));
  return _mm256_srai_epi32(_mm256_add_epi32(sums, round), kKeptShift);
}

// The accumulator of column c (a lambda would not take the function's vector target).
#define VANTREL_ACCUMULATOR(c)                                                              \
  Accumulate<kVectors>(scratch + 8 * std::size_t{columns[c].entry}, weights + columns[c].weights, \
                       vectors)

template <int kVectors, typename Column>
VANTREL_WIDE void FilterColumns(const std::int16_t* scratch, const Column* columns,
                                const __m256i* weights, int vectors, std::int16_t* out,
                                std::size_t c, std::size_t end) {
  // packs works within 128-bit lanes, giving 64-bit groups in the order c, c+2, c+1, c+3. The
  // 3,1,2,0 shuffle restores c to c+3, four int16 channels each.
  for (; c + 3 < end; c += 4) {
    // Packed, the lanes hold columns (c, c + 2) and (c + 1, c + 3); put them in order.
    const __m256i packed = _mm256_packs_epi32(TwoSums(VANTREL_ACCUMULATOR(c), VANTREL_ACCUMULATOR(c + 1)),
                                              TwoSums(VANTREL_ACCUMULATOR(c + 2), VANTREL_ACCUMULATOR(c + 3)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * c),
                        _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
  }
  // Leftover columns are done singly, storing 8 bytes, that is four channels, for each.
  for (; c < end; ++c) {
    const __m256i sums = TwoSums(VANTREL_ACCUMULATOR(c), _mm256_setzero_si256());
    const __m128i kept = _mm_packs_epi32(_mm256_castsi256_si128(sums), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * c), kept);
  }
}

#undef VANTREL_ACCUMULATOR

// Entries [0, entries) of one half: entry k pairs pixels start + 2k and start + 2k + 1. Two
// entries come from four pixels read at once. Pixels past the row read as zeros (their
// weights are 0). Asks for `next` (the row likely read after this one, or null) a cache line
// every few pixels: rows stream from memory, and the loads would otherwise wait for each line.
VANTREL_WIDE void SpreadHalf(const std::uint8_t* row, const std::uint8_t* next, int width,
                             std::int64_t start, std::size_t entries, std::int16_t* half) {
  constexpr char z = -128;  // a zero byte
  // Each 128-bit lane turns four pixels into two entries. An entry is eight int16, channel by
  // channel, with pixel 2k's byte and pixel 2k+1's byte side by side: (c0 p0, c0 p1, c1 p0, c1 p1,
  // ...). A -128 index gives a zero high byte.
  const __m256i pairs = _mm256_setr_epi8(0, z, 4, z, 1, z, 5, z, 2, z, 6, z, 3, z, 7, z,  //
                                         8, z, 12, z, 9, z, 13, z, 10, z, 14, z, 11, z, 15, z);
  std::size_t k = 0;
  // The fast loop runs only while all four pixels x to x+3 lie inside the row, since it reads 16
  // bytes at once.
  for (; k + 1 < entries && start + 2 * static_cast<std::int64_t>(k) + 3 < width; k += 2) {
    const std::int64_t x = start + 2 * static_cast<std::int64_t>(k);
    // Eight entries are 16 pixels, or 64 bytes: one cache line a prefetch.
    if (next != nullptr && k % 8 == 0) {
      _mm_prefetch(reinterpret_cast<const char*>(next + 4 * x), _MM_HINT_T0);
    }
    const __m256i four = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(half + 8 * k), _mm256_shuffle_epi8(four, pairs));
  }
  // The tail copies only the pixels inside the row into a zeroed buffer, and writes the second
  // entry only when it is still below `entries`.
  for (; k < entries; k += 2) {
    const std::int64_t x = start + 2 * static_cast<std::int64_t>(k);
    std::uint8_t four[16] = {};
    for (int p = 0; p < 4; ++p) {
      if (x + p < width) std::memcpy(four + 4 * p, row + 4 * (x + p), 4);
    }
    const __m256i spread = _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four))),
        pairs);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(half + 8 * k), _mm256_castsi256_si128(spread));
    if (k + 1 < entries) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(half + 8 * (k + 1)),
                       _mm256_extracti128_si256(spread, 1));
    }
  }
}

}  // namespace

// Lets the weight packing and the spread layout be worked out once, so FilterRow can reuse them
// for every row.
PairedAcross::PairedAcross(const FoldedAxis& axis, int width) : width_(width) {
  // Taps of weight 0 at either end are left out: they add nothing.
  struct Trimmed {
    int first;
    int count;
    const std::int32_t* values;
  };
  std::vector<Trimmed> trimmed;
  trimmed.reserve(axis.spans.size());
  base_ = width;
  for (const FoldedSpan& span : axis.spans) {
    const std::int32_t* values = axis.values.data() + span.offset;
    int first = 0, last = span.count - 1;
    while (first < last && values[first] == 0) ++first;
    while (last > first && values[last] == 0) --last;
    trimmed.push_back({span.first + first, last - first + 1, values + first});
    // base_ is the leftmost pixel any trimmed column reads; it starts at `width` and only ever
    // falls.
    base_ = std::min(base_, span.first + first);
  }
  for (const Trimmed& span : trimmed) {
    const auto vectors = static_cast<std::size_t>((span.count + 3) / 4);
    // A column at offset o reads entries o/2 to o/2 + 2*vectors - 1, so entries_ is sized so that
    // every column's loads stay within its own half.
    entries_ = std::max(entries_, static_cast<std::size_t>(span.first - base_) / 2 + 2 * vectors);
  }
  std::unordered_map<std::string, std::uint32_t> shared;
  columns_.reserve(trimmed.size());
  for (const Trimmed& span : trimmed) {
    const int vectors = (span.count + 3) / 4;
    // The raw bytes of the trimmed weights act as the key, so columns with the same taps, such as
    // repeating phases, share one weight block. found->second is the index of that block's first
    // vector.
    const std::string key(reinterpret_cast<const char*>(span.values),
                          static_cast<std::size_t>(span.count) * sizeof(std::int32_t));
    const auto [found, made] = shared.try_emplace(key, static_cast<std::uint32_t>(weights_.size()));
    if (made) {
      // Taps past `count` get weight 0, so padded lanes add nothing, whatever pixels they read.
      auto weight = [&](int tap) { return tap < span.count ? span.values[tap] : 0; };
      for (int k = 0; k < vectors; ++k) {
        WeightVector vector{};
        for (int lane = 0; lane < 4; ++lane) {
          vector.lanes[lane] = PairOf(weight(4 * k), weight(4 * k + 1));
          vector.lanes[lane + 4] = PairOf(weight(4 * k + 2), weight(4 * k + 3));
        }
        weights_.push_back(vector);
      }
    }
    // A new run starts whenever the vector count changes, so each run can use one specialised
    // FilterColumns.
    if (runs_.empty() || runs_.back().vectors != vectors) {
      runs_.push_back({columns_.size(), columns_.size(), vectors});
    }
    ++runs_.back().end;
    const auto offset = static_cast<std::size_t>(span.first - base_);
    (offset % 2 == 1 ? oddRead_ : evenRead_) = true;
    columns_.push_back(
        {static_cast<std::uint32_t>(offset / 2 + (offset % 2 == 1 ? entries_ : 0)), found->second});
  }
}

void PairedAcross::FilterRow(const std::uint8_t* row, const std::uint8_t* next,
                             std::int16_t* scratch, std::int16_t* out, std::size_t from,
                             std::size_t to) const {
  // scratch must hold 8*entries_ int16 for each half read. Only the halves some column uses are
  // spread.
  if (evenRead_) SpreadHalf(row, next, width_, base_, entries_, scratch);
  if (oddRead_) {
    // When both halves are spread, only the even pass prefetches `next`, so the same lines are not
    // asked for twice.
    SpreadHalf(row, evenRead_ ? nullptr : next, width_, base_ + 1, entries_,
               scratch + 8 * entries_);
  }
  const auto* weights = reinterpret_cast<const __m256i*>(weights_.data());
  for (const Run& run : runs_) {
    // Each run is clipped to the requested columns [from, to), so callers can filter any slice of
    // the columns.
    const std::size_t begin = std::max(run.begin, from), end = std::min(run.end, to);
    if (begin >= end) continue;
    switch (run.vectors) {
      case 1: FilterColumns<1>(scratch, columns_.data(), weights, 1, out, begin, end); break;
      case 2: FilterColumns<2>(scratch, columns_.data(), weights, 2, out, begin, end); break;
      case 3: FilterColumns<3>(scratch, columns_.data(), weights, 3, out, begin, end); break;
      default:
        FilterColumns<0>(scratch, columns_.data(), weights, run.vectors, out, begin, end);
        break;
    }
  }
}

#undef VANTREL_WIDE

}  // namespace vantrel::platform::gdiplus
