#include "platform/regexp/case_canonical_p.h"

#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <memory>

namespace vantrel::platform {
namespace {

std::unique_ptr<CanonicalUnitTable> MakeTable() {
  auto table = std::make_unique<CanonicalUnitTable>();
  for (std::size_t unit = 0; unit < table->canonical.size(); ++unit)
    table->canonical[unit] = static_cast<char16_t>(unit);
  // Only the units that change when upper-cased need the full mapping. Should ICU have no
  // data, ASCII letters at least still meet their other case.
  UErrorCode status = U_ZERO_ERROR;
  const USet* changing = u_getBinaryPropertySet(UCHAR_CHANGES_WHEN_UPPERCASED, &status);
  if (U_FAILURE(status)) {
    for (char16_t unit = u'a'; unit <= u'z'; ++unit) {
      table->canonical[unit] = static_cast<char16_t>(unit - u'a' + u'A');
      table->moved.push_back(unit);
    }
    return table;
  }
  const std::int32_t ranges = uset_getItemCount(changing);
  for (std::int32_t range = 0; range < ranges; ++range) {
    UChar32 first = 0;
    UChar32 last = 0;
    status = U_ZERO_ERROR;
    uset_getItem(changing, range, &first, &last, nullptr, 0, &status);
    if (U_FAILURE(status)) continue;
    for (UChar32 unit = first; unit <= last && unit <= 0xFFFF; ++unit) {
      const UChar source = static_cast<UChar>(unit);
      UChar upper[4];
      status = U_ZERO_ERROR;
      const std::int32_t length = u_strToUpper(upper, 4, &source, 1, "", &status);
      if (U_FAILURE(status) || length != 1) continue;
      if (unit >= 0x80 && upper[0] < 0x80) continue;
      table->canonical[unit] = static_cast<char16_t>(upper[0]);
      table->moved.push_back(static_cast<char16_t>(unit));
    }
  }
  return table;
}

}  // namespace

const CanonicalUnitTable& CanonicalUnits() {
  static const std::unique_ptr<CanonicalUnitTable> table = MakeTable();
  return *table;
}

}  // namespace vantrel::platform
