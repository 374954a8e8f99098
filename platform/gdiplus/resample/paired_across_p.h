#pragma once
// The across pass with 256-bit vectors. Each source row is first spread into pairs of
// neighbouring pixels, their channels interleaved as 16-bit values (b, b', g, g', r, r', a,
// a'): "even" entry i pairs pixels base + 2i and base + 2i + 1, "odd" entry i the two one
// further on. A column whose taps start at pixel f then reads consecutive entries of one of
// them, four taps a vector, and multiplies them with no shuffling of its own; a pixel is
// spread once however many columns read it. Columns at the same phase share their weight
// vectors, so the weights stay in the nearest cache. Sums as resampler.h defines them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/resample/folded_axis_p.h"

namespace vantrel::platform::gdiplus {

class PairedAcross {
 public:
  // `axis` over a source `width` pixels wide. Throws std::bad_alloc.
  PairedAcross(const FoldedAxis& axis, int width);

  // 16-bit values of the spread row that FilterRow needs as scratch.
  std::size_t ScratchValues() const { return 2 * entries_ * 8; }
  // Kept sums of columns [from, to): four 16-bit channels each, at out + 4 * column. `row` is
  // the source row in premultiplied BGRA bytes; `next` the row likely read next (fetched ahead),
  // or null. Needs AVX2.
  void FilterRow(const std::uint8_t* row, const std::uint8_t* next, std::int16_t* scratch,
                 std::int16_t* out, std::size_t from, std::size_t to) const;

 private:
  // Four taps as two pairs a 128-bit half: 32-bit lanes 0-3 (w0, w1), lanes 4-7 (w2, w3).
  struct alignas(32) WeightVector {
    std::int32_t lanes[8];
  };
  struct Column {
    std::uint32_t entry = 0;    // first entry read, counted over both halves of the scratch
    std::uint32_t weights = 0;  // first weight vector
  };
  struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    int vectors = 0;
  };
  int width_ = 0;
  int base_ = 0;              // the first pixel of even entry 0
  std::size_t entries_ = 0;   // in each half
  bool evenRead_ = false;     // whether some column reads the half (the other is not spread)
  bool oddRead_ = false;
  std::vector<Column> columns_;
  std::vector<WeightVector> weights_;
  std::vector<Run> runs_;     // consecutive columns with as many vectors
};

}  // namespace vantrel::platform::gdiplus
