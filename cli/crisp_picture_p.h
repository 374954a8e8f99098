#pragma once
// Whole-pixel modules with a quiet zone, painted through the graphics layer without
// anti-aliasing and encoded by its encoders.
#include <cstdint>
#include <string_view>
#include <vector>

#include "encoder/symbol_model.h"

namespace vantrel::cli {

struct CrispLayout {
  std::int32_t modulePixels = 1;
  std::int32_t margin = 4;
  std::uint32_t foreground = 0xFF000000;  // ARGB
  std::uint32_t background = 0xFFFFFFFF;
};

// The side in pixels, (n + 2 margin) module pixels; computed wide so that a huge request
// cannot overflow before it is refused.
std::int64_t CrispSide(const encoder::SymbolModel& model, const CrispLayout& layout);

// The encoded file in the format with that identifier; empty when the graphics layer made
// none (a side beyond its limits, no library).
std::vector<std::uint8_t> CrispPicture(const encoder::SymbolModel& model, const CrispLayout& layout,
                                       std::string_view formatId);

}  // namespace vantrel::cli
