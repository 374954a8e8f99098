#pragma once
// FillStep, remembered: pixels on the same course meet the same colours again and again, and
// a step through a translucent ARGB pixel premultiplies it and divides by alpha on the way back.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/fill/probe_table.h"
#include "platform/gdiplus/fill/thresholds.h"

namespace vantrel::platform::gdiplus {

class StepMemo {
 public:
  // Room for the steps of a batch of `fills` fills.
  explicit StepMemo(StoredFormat format, std::size_t fills = kStepMemoEntries)
      : mask_(std::bit_ceil(std::clamp(fills * kStepMemoEntriesPerFill, kMinStepMemoEntries,
                                       kStepMemoEntries)) -
              1),
        format_(format),
        remembers_(format == StoredFormat::Argb32),
        opaque_(format == StoredFormat::Rgb32 || format == StoredFormat::Rgb24 ? 0xFF000000u : 0),
        kept_(format == StoredFormat::Rgb24 ? 0x00FFFFFFu : 0xFFFFFFFFu) {}

  // FillStep(raw, colour, coverage, format). A pixel that reads as opaque stays so under any
  // colour: over an alpha of 255, alpha composites to (a*k*255 + 255*(4080 - a*k) + 2040) /
  // 4080 = 255. Such pixels, and premultiplied ones, are stored as they composite: a few
  // multiplications, cheaper than a look-up. Only translucent ARGB pixels are remembered.
  std::uint32_t Step(std::uint32_t raw, Premultiplied colour, int coverage) {
    if (!remembers_ || raw >= 0xFF000000u) {
      return CompositeOver(raw | opaque_, colour, coverage) & kept_;
    }
    const std::uint64_t key = std::uint64_t{raw} << 32 | colour;
    const std::size_t index =
        (Mix(key) + static_cast<std::uint64_t>(coverage)) & mask_;
    if (entries_.empty()) return Remember(index, key, coverage);
    const Entry& entry = entries_[index];
    if (entry.key == key && entry.coverage == coverage) return entry.result;
    return Remember(index, key, coverage);
  }

 private:
  struct Entry {
    std::uint64_t key = ~std::uint64_t{0};
    int coverage = -1;
    std::uint32_t result = 0;
  };

  // Made on first need: many batches never come here, and a fresh table costs page faults.
  [[gnu::noinline]] std::uint32_t Remember(std::size_t index, std::uint64_t key, int coverage) {
    if (entries_.empty()) entries_.resize(mask_ + 1);
    const auto raw = static_cast<std::uint32_t>(key >> 32);
    const auto colour = static_cast<Premultiplied>(key);
    entries_[index] = {key, coverage, FillStep(raw, colour, coverage, format_)};
    return entries_[index].result;
  }

  std::size_t mask_;  // entries - 1
  StoredFormat format_;
  bool remembers_;
  std::uint32_t opaque_;  // the alpha a format without one reads as
  std::uint32_t kept_;    // the bits a format stores
  std::vector<Entry> entries_;
};

}  // namespace vantrel::platform::gdiplus
