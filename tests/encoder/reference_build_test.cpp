// The whole build held against the slow readings in slow_reference.h: the data walk and the
// masks, the score of every mask and the mask chosen, and the cell list text, for every
// version, several levels and sizes whose steps are whole, fractional, tiny and huge.
#include <gtest/gtest.h>

#include <random>

#include "encoder/byte_segment.h"
#include "encoder/capacity_table.h"
#include "encoder/correct_level.h"
#include "encoder/entry.h"
#include "encoder/qr_code.h"
#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"
#include "encoder/version_search.h"
#include "tests/encoder/slow_reference.h"
#include "tests/support/random_cases.h"

namespace vantrel::encoder {
namespace {

// ASCII content that just overflows the version below, so it takes `version` at `level`.
std::u16string contentFor(int version, int level, std::mt19937& random) {
  // column picks the level's entry in each CAPACITY_TABLE row, and row v - 1 holds version v.
  const int column = levelOffset(level);
  // low is one past the previous version's capacity, so version - 1 is too small; for version 1 it
  // is 0 and the text may be empty.
  const int low = version == 1 ? 0 : CAPACITY_TABLE[version - 2][column] + 1;
  const int high = CAPACITY_TABLE[version - 1][column];
  // The length is uniform over [low, high], so either end of the version's range can occur.
  const int length = low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  std::u16string text;
  // Characters 0 to 127 are one byte each and take no designator, so the table's capacities apply
  // unchanged.
  for (int i = 0; i < length; ++i) text += static_cast<char16_t>(random() % 128);
  return text;
}

double anySize(std::mt19937& random) {
  // The fixed sizes include zero, a negative, a subnormal and 1e300, so the cell list text meets
  // odd steps.
  const double sizes[] = {256, 210, 0, 1, 7.5, 10.5, -21, 1e-3, 2048, 4096, 1e7, 123.456, 5e-324, 1e300};
  switch (random() % 3) {
    case 0: return sizes[random() % std::size(sizes)];
    case 1: return 1 + static_cast<double>(random() % 5000);
    default: return static_cast<double>(random() % 100000) / 7;
  }
}

TEST(ReferenceBuild, EveryVersionMatchesTheSlowBuild) {
  const int levels[] = {CorrectLevel::H, CorrectLevel::L, CorrectLevel::M, CorrectLevel::Q};
  for (const std::uint32_t seed : test_support::Seeds(21, 2)) {
    VANTREL_TRACE_SEED(seed);
    std::mt19937 random(seed);
    for (int version = 1; version <= 40; ++version) {
      // Every third version gets a random level; the rest stay at H.
      const int level = version % 3 == 0 ? levels[random() % 4] : CorrectLevel::H;
      const std::u16string text = contentFor(version, level, random);
      // This confirms contentFor's precondition before the build is compared.
      ASSERT_EQ(findTypeNumber(text, level), version);
      const int n = 4 * version + 17;

      const ByteSegment segment[] = {ByteSegment(text)};
      const std::vector<std::uint8_t> codewords = SymbolModel::createData(version, level, segment);
      const std::vector<std::pair<int, int>> walk = reference::dataWalk(version);
      SymbolModel model(version, level);
      model.addData(text);
      double best = 0;
      int bestMask = -1;
      for (int mask = 0; mask < 8; ++mask) {
        model.makeImpl(true, mask);
        // The model's data cell count must equal the walk length, or the walk would place codeword
        // bits in function cells.
        ASSERT_EQ(model.dataCellCount(), walk.size()) << version;
        std::vector<std::uint8_t> expected(model.modules().begin(), model.modules().end());
        for (std::size_t k = 0; k < walk.size(); ++k) {
          const auto [r, c] = walk[k];
          // Bit k is bit 7 - k % 8 of codeword k / 8, most significant first. Walk cells past the
          // last codeword take 0.
          const bool bit = k / 8 < codewords.size() && ((codewords[k / 8] >> (7 - k % 8)) & 1) != 0;
          // A cell is dark when its data bit differs from the mask condition, so mask 0 at (0, 0)
          // turns a 0 bit dark.
          expected[static_cast<std::size_t>(r) * n + c] = bit != SymbolRules::getMask(mask, r, c);
        }
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), model.modules().begin()))
            << "version " << version << " mask " << mask;
        const double score = reference::lostPoint(expected, n);
        ASSERT_EQ(SymbolRules::getLostPoint(model), score) << "version " << version << " mask " << mask;
        // Strict < keeps the lowest-numbered mask among equal scores, the choice
        // getBestMaskPattern must match.
        if (bestMask < 0 || score < best) best = score, bestMask = mask;
      }
      EXPECT_EQ(model.getBestMaskPattern(), bestMask) << version;

      const SymbolModel finished = makeSymbol(text, level, false);
      const double width = anySize(random);
      // A quarter of the time the height equals the width; otherwise it is drawn on its own.
      const double height = random() % 4 == 0 ? width : anySize(random);
      EXPECT_EQ(test(text, width, height, level, false), reference::cellList(finished, width, height))
          << "version " << version << " size " << width << " x " << height;
    }
  }
}

}  // namespace
}  // namespace vantrel::encoder
