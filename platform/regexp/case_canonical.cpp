#include "platform/regexp/case_canonical_p.h"

#include <array>
#include <cstddef>

namespace vantrel::platform {
namespace {

struct CaseRange {
  char16_t first;
  char16_t last;
  int step;
  int delta;
};

// From ICU's Unicode data, written ahead of time so that no Unicode library loads at run time.
constexpr CaseRange kCaseRanges[] = {
#include "platform/regexp/case_ranges.inc"
};

constexpr std::size_t CountMoved() {
  std::size_t count = 0;
  for (const CaseRange& range : kCaseRanges) count += (range.last - range.first) / range.step + 1;
  return count;
}

struct Units {
  std::array<char16_t, 0x10000> canonical{};
  std::array<char16_t, CountMoved()> moved{};
};

// The ranges come in rising order and do not interleave, so `moved` comes out in order.
constexpr Units MakeUnits() {
  Units units;
  for (std::size_t unit = 0; unit < units.canonical.size(); ++unit)
    units.canonical[unit] = static_cast<char16_t>(unit);
  std::size_t moved = 0;
  for (const CaseRange& range : kCaseRanges) {
    for (int unit = range.first; unit <= range.last; unit += range.step) {
      units.canonical[unit] = static_cast<char16_t>(unit + range.delta);
      units.moved[moved++] = static_cast<char16_t>(unit);
    }
  }
  return units;
}

// Built by the compiler: nothing to make at run time.
constexpr Units kUnits = MakeUnits();

}  // namespace

const CanonicalUnitTable& CanonicalUnits() {
  static constexpr CanonicalUnitTable table{kUnits.canonical, kUnits.moved};
  return table;
}

}  // namespace vantrel::platform
