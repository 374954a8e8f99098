/*
 * Checks numberToText, writeNumberText and roundHalfUp: fixed cases for the ECMAScript number
 * layout and for rounding, then thousands of doubles held against the string-based
 * reference::numberText. The random values include raw bit patterns and whole numbers of every
 * size. They also include cell coordinates shaped like col * (size / n), the values the cell list
 * prints.
 */
#include "encoder/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "tests/encoder/slow_reference.h"
#include "tests/support/random_cases.h"

namespace vantrel::encoder {
namespace {

TEST(NumberText, EcmaScriptLayout) {
  struct Case {
    int line;
    double value;
    const char* text;
  };
  // The cases cross each layout switch: 1e20 is written out while 1e21 takes an exponent, and
  // 0.000001 stays fixed while 1e-7 takes an exponent. The literal 9007199254740993 is 2^53 + 1,
  // which a double cannot hold, so it becomes 2^53 and prints as 9007199254740992.
  const Case cases[] = {
      {__LINE__, 0, "0"},
      {__LINE__, -0.0, "0"},
      {__LINE__, 24, "24"},
      {__LINE__, 100, "100"},
      {__LINE__, -5, "-5"},
      {__LINE__, 0.5, "0.5"},
      {__LINE__, -1.5, "-1.5"},
      {__LINE__, 12.19047619047619, "12.19047619047619"},
      {__LINE__, 11 * (256.0 / 21), "134.09523809523807"},
      {__LINE__, 2816.0 / 21, "134.0952380952381"},
      {__LINE__, 1.0 / 177, "0.005649717514124294"},
      {__LINE__, 0.1 + 0.2, "0.30000000000000004"},
      {__LINE__, 0.000001, "0.000001"},
      {__LINE__, 0.0000012345, "0.0000012345"},
      {__LINE__, 1e-7, "1e-7"},
      {__LINE__, 1.5e-7, "1.5e-7"},
      {__LINE__, 123456789012345680000.0, "123456789012345680000"},
      {__LINE__, 1e20, "100000000000000000000"},
      {__LINE__, 1e21, "1e+21"},
      {__LINE__, 1.25e21, "1.25e+21"},
      {__LINE__, -1e21, "-1e+21"},
      {__LINE__, 5e-324, "5e-324"},
      {__LINE__, std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {__LINE__, 9007199254740993.0, "9007199254740992"},
      {__LINE__, std::numeric_limits<double>::infinity(), "Infinity"},
      {__LINE__, -std::numeric_limits<double>::infinity(), "-Infinity"},
      {__LINE__, std::nan(""), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberToText(c.value), c.text) << "line " << c.line;
}

TEST(NumberText, RoundsHalvesUp) {
  struct Case {
    int line;
    double value;
    double rounded;
  };
  // Halves go toward +infinity, so -2.5 gives -2. 0.49999999999999994 must give 0, which floor(v +
  // 0.5) would not, since that sum rounds to 1.0. 4503599627370497 is 2^52 + 1, an odd whole
  // number that must come back unchanged.
  const Case cases[] = {
      {__LINE__, 10.24, 10},   {__LINE__, 47.62, 48},  {__LINE__, 2.5, 3},
      {__LINE__, -2.5, -2},    {__LINE__, -2.6, -3},   {__LINE__, 0.4, 0},
      {__LINE__, 0.49999999999999994, 0},              {__LINE__, 4503599627370497.0, 4503599627370497.0},
      {__LINE__, 1e300, 1e300},
  };
  for (const Case& c : cases) EXPECT_EQ(roundHalfUp(c.value), c.rounded) << "line " << c.line;
  EXPECT_TRUE(std::isnan(roundHalfUp(std::nan(""))));
  // Rounding -0.3 may give negative zero, which must still print as "0".
  EXPECT_EQ(numberToText(roundHalfUp(-0.3)), "0");
}

// Whole numbers take a shortcut below 2^53; everything else is re-laid in place. Both must
// give the text the slow re-laying gives.
TEST(NumberText, AgreesWithTheSlowLayout) {
  // These sit on the edges of the two paths: 2^52 and 2^53 and their neighbours, just below 1e21,
  // and around 1e-6.
  std::vector<double> values = {4503599627370496.0, 4503599627370497.0, 9007199254740991.0,
                                9007199254740992.0, 9007199254740994.0, 1e21 - 65536, 1e21,
                                0.000001, 0.0000009999999999999999, 1e-6 * 1.5, 123e-20};
  for (const std::uint32_t seed : test_support::Seeds(9, 2)) {
    std::mt19937_64 random(seed);
    for (int i = 0; i < 4000; ++i) {
      const std::uint64_t bits = random();
      double any;
      // Raw 64-bit patterns cover NaNs, infinities, subnormals and every exponent.
      std::memcpy(&any, &bits, sizeof any);
      values.push_back(any);
      // Shifting by 0 to 63 bits spreads the whole numbers over all magnitudes, many of them above
      // 2^53.
      values.push_back(static_cast<double>(random() >> (random() % 64)));  // whole numbers
      const int n = 21 + 4 * static_cast<int>(random() % 40);
      const double size = static_cast<double>(random() % 100000) / (1 + random() % 8);
      // n is a symbol side from 21 to 177, so the value has the form of a cell coordinate col *
      // (size / n).
      values.push_back(static_cast<double>(random() % static_cast<unsigned>(n)) * (size / n));
      values.push_back(std::ldexp(static_cast<double>(random() % 1000), -static_cast<int>(random() % 40)));
    }
  }
  for (const double value : values) {
    const std::string expected = reference::numberText(value);
    ASSERT_EQ(numberToText(value), expected);
    // The negated value covers the sign path for every case, -NaN included.
    ASSERT_EQ(numberToText(-value), reference::numberText(-value));
    char buffer[kMaxNumberText];
    // writeNumberText returns the length it wrote into the caller's buffer of kMaxNumberText
    // chars, and the text must match the string form.
    ASSERT_EQ(std::string(buffer, writeNumberText(buffer, value)), expected);
  }
  EXPECT_EQ(numberToText(-0.0000012345678901234567), "-0.0000012345678901234567");
  // This text is 25 characters: the sign, "0.", five zeros and 17 significant digits. The test
  // fixes kMaxNumberText at that length.
  EXPECT_EQ(numberToText(-0.0000012345678901234567).size(), kMaxNumberText);
}

}  // namespace
}  // namespace vantrel::encoder
