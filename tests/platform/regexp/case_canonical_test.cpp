#include <gtest/gtest.h>

#include "platform/regexp/case_canonical_p.h"
#include "platform/regexp/tools/icu_case_mapping.h"

namespace vantrel::platform {
namespace {

TEST(CanonicalUnits, MapLettersToTheirSingleUpperCaseUnit) {
  const CanonicalUnitTable& table = CanonicalUnits();
  struct Case {
    char16_t unit;
    char16_t canonical;
  };
  const Case cases[] = {
      {u'a', u'A'},         {u'A', u'A'},         {u'1', u'1'},
      {0x00E9, 0x00C9},     {0x0436, 0x0416},     {0x03C2, 0x03A3},  // é, ж, final sigma
      {0x00B5, 0x039C},     {0x01C5, 0x01C4},     {0x01C6, 0x01C4},  // micro sign, Dž, dž
      {0x017F, 0x017F},     {0x212A, 0x212A},     {0x0131, 0x0131},  // never into ASCII
      {0x00DF, 0x00DF},     {0x1F80, 0x1F80},     {0x0149, 0x0149},  // upper case of two units
      {0x0130, 0x0130},     {0xD83D, 0xD83D},     {0xFF41, 0xFF21},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(table[c.unit]), static_cast<int>(c.canonical))
        << std::hex << static_cast<int>(c.unit);
}

// The pattern translation leaves units that are no canonical unit in its sets, which is
// sound only because a canonical subject never holds them.
TEST(CanonicalUnits, ACanonicalUnitIsItsOwn) {
  const CanonicalUnitTable& table = CanonicalUnits();
  std::size_t moved = 0;
  for (std::uint32_t unit = 0; unit < 0x10000; ++unit) {
    const char16_t canonical = table[static_cast<char16_t>(unit)];
    ASSERT_EQ(table[canonical], canonical) << std::hex << unit;
    if (canonical != unit) {
      ASSERT_LT(moved, table.moved.size());
      EXPECT_EQ(table.moved[moved++], unit);
    }
  }
  EXPECT_EQ(moved, table.moved.size());
}

// The table is written ahead of time; it must still say what the Unicode data says.
TEST(CanonicalUnits, EqualTheMappingReadFromIcu) {
  const auto icu = tools::IcuCanonicalUnits();
  ASSERT_NE(icu, nullptr);
  const CanonicalUnitTable& table = CanonicalUnits();
  for (std::uint32_t unit = 0; unit < 0x10000; ++unit)
    ASSERT_EQ(static_cast<int>(table[static_cast<char16_t>(unit)]), static_cast<int>((*icu)[unit]))
        << std::hex << unit;
}

}  // namespace
}  // namespace vantrel::platform
