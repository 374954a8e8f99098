#pragma once
// Paints runs of pixels that share a coverage, with the fill step of pixel_format.h. A fully
// covered run of an opaque colour is the colour's stored value throughout; other runs reuse
// the last pixel's result while the stored values repeat, as they do on plain backgrounds.
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/fill/pixel_view.h"

namespace vantrel::platform::gdiplus {

class RunPainter {
 public:
  RunPainter(const PixelView& pixels, Premultiplied colour)
      : pixels_(pixels),
        colour_(colour),
        opaqueRaw_(PremultipliedToRaw(colour, pixels.format)),
        opaque_((colour >> 24) == 0xFF) {}

  // Pixels [left, right) of row y; coverage 1 to 16.
  void Paint(int y, int left, int right, int coverage) {
    std::uint8_t* row = pixels_.scan0 + y * pixels_.stride;
    if (pixels_.format == StoredFormat::Rgb24) {
      PaintRun<3>(row, left, right, coverage);
    } else {
      PaintRun<4>(row, left, right, coverage);
    }
  }

 private:
  template <int kBytes>
  static std::uint32_t Load(const std::uint8_t* p) {
    if constexpr (kBytes == 3) {
      return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    } else {
      std::uint32_t raw;
      std::memcpy(&raw, p, 4);
      return raw;
    }
  }

  template <int kBytes>
  static void Store(std::uint8_t* p, std::uint32_t raw) {
    if constexpr (kBytes == 3) {
      p[0] = static_cast<std::uint8_t>(raw);
      p[1] = static_cast<std::uint8_t>(raw >> 8);
      p[2] = static_cast<std::uint8_t>(raw >> 16);
    } else {
      std::memcpy(p, &raw, 4);
    }
  }

  template <int kBytes>
  void PaintRun(std::uint8_t* row, int left, int right, int coverage) {
    std::uint8_t* p = row + static_cast<std::ptrdiff_t>(left) * kBytes;
    std::uint8_t* const end = row + static_cast<std::ptrdiff_t>(right) * kBytes;
    if (opaque_ && coverage == kFullCoverage) {
      for (; p != end; p += kBytes) Store<kBytes>(p, opaqueRaw_);
      return;
    }
    if (coverage != memoCoverage_) {
      memoCoverage_ = coverage;
      memoIn_ = Load<kBytes>(p);
      memoOut_ = FillStep(memoIn_, colour_, coverage, pixels_.format);
    }
    for (; p != end; p += kBytes) {
      const std::uint32_t raw = Load<kBytes>(p);
      if (raw != memoIn_) {
        memoIn_ = raw;
        memoOut_ = FillStep(raw, colour_, coverage, pixels_.format);
      }
      Store<kBytes>(p, memoOut_);
    }
  }

  PixelView pixels_;
  Premultiplied colour_;
  std::uint32_t opaqueRaw_;
  bool opaque_;
  int memoCoverage_ = -1;
  std::uint32_t memoIn_ = 0;
  std::uint32_t memoOut_ = 0;
};

}  // namespace vantrel::platform::gdiplus
