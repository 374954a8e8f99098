#pragma once
// The script engines' canonical unit of every UTF-16 unit, read from ICU's Unicode data: the
// unit's upper case when that is a single unit, except that nothing from U+0080 up maps into
// ASCII. Used by make_case_ranges, which writes case_ranges.inc, and by the test that holds
// that file to ICU.
#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

namespace vantrel::platform::tools {

inline std::unique_ptr<std::array<char16_t, 0x10000>> IcuCanonicalUnits() {
  auto table = std::make_unique<std::array<char16_t, 0x10000>>();
  for (std::size_t unit = 0; unit < table->size(); ++unit)
    (*table)[unit] = static_cast<char16_t>(unit);
  UErrorCode status = U_ZERO_ERROR;
  const USet* changing = u_getBinaryPropertySet(UCHAR_CHANGES_WHEN_UPPERCASED, &status);
  if (U_FAILURE(status)) return nullptr;
  for (std::int32_t range = 0; range < uset_getItemCount(changing); ++range) {
    UChar32 first = 0;
    UChar32 last = 0;
    status = U_ZERO_ERROR;
    uset_getItem(changing, range, &first, &last, nullptr, 0, &status);
    if (U_FAILURE(status)) return nullptr;
    for (UChar32 unit = first; unit <= last && unit <= 0xFFFF; ++unit) {
      const UChar source = static_cast<UChar>(unit);
      UChar upper[4];
      status = U_ZERO_ERROR;
      const std::int32_t length = u_strToUpper(upper, 4, &source, 1, "", &status);
      if (U_FAILURE(status) || length != 1) continue;
      if (unit >= 0x80 && upper[0] < 0x80) continue;
      (*table)[unit] = static_cast<char16_t>(upper[0]);
    }
  }
  return table;
}

}  // namespace vantrel::platform::tools
