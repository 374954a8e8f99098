#pragma once
// The script engines' case-insensitive comparison: two UTF-16 units match when their
// canonical units are equal. A unit's canonical unit is its upper case (the full Unicode
// mapping) when that is a single unit, except that no unit from U+0080 up maps into ASCII
// ("ſ" stays apart from "s", the Kelvin sign from "k"); otherwise the unit itself. A
// canonical unit is its own canonical unit.
#include <span>

namespace vantrel::platform {

struct CanonicalUnitTable {
  std::span<const char16_t, 0x10000> canonical;  // of every unit
  std::span<const char16_t> moved;  // the units whose canonical unit is another, in order

  char16_t operator[](char16_t unit) const { return canonical[unit]; }
};

// Made while compiling from ICU's Unicode data, kept in case_ranges.inc; read-only.
const CanonicalUnitTable& CanonicalUnits();

}  // namespace vantrel::platform
