#include "platform/regexp/case_canonical_p.h"

#include <memory>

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

std::unique_ptr<CanonicalUnitTable> MakeTable() {
  auto table = std::make_unique<CanonicalUnitTable>();
  for (std::size_t unit = 0; unit < table->canonical.size(); ++unit)
    table->canonical[unit] = static_cast<char16_t>(unit);
  for (const CaseRange& range : kCaseRanges)
    for (int unit = range.first; unit <= range.last; unit += range.step)
      table->canonical[unit] = static_cast<char16_t>(unit + range.delta);
  for (std::size_t unit = 0; unit < table->canonical.size(); ++unit)
    if (table->canonical[unit] != unit) table->moved.push_back(static_cast<char16_t>(unit));
  return table;
}

}  // namespace

const CanonicalUnitTable& CanonicalUnits() {
  static const std::unique_ptr<CanonicalUnitTable> table = MakeTable();
  return *table;
}

}  // namespace vantrel::platform
