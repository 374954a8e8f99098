/*
 * Checks the encoder's mask penalty score and mask choice against two slow readings:
 * referenceLostPoint below, which reads a SymbolModel cell by cell through isDark, and
 * reference::lostPoint, which reads a flat 0/1 byte matrix. The tests build models with makeImpl
 * for each of the eight masks and compare SymbolRules::getLostPoint, getBestMaskPattern and the
 * matrix make() leaves behind. The last two tests cover PackedMatrix. They check that
 * applyDataMask reproduces getMask at every cell, and that packing and toCells keep each cell for
 * sizes on both sides of the 64-column word edges.
 */
#include "encoder/entry.h"
#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "encoder/packed_matrix.h"
#include "tests/encoder/slow_reference.h"
#include "tests/support/random_cases.h"

namespace vantrel::encoder {
namespace {

struct Contributions {
  int neighbour = 0;
  int block = 0;
  int pattern = 0;
  double balance = 0;
  // Adds the parts as doubles in the order neighbour, block, pattern, balance, the same order
  // reference::lostPoint uses, because the tests compare totals with exact equality.
  double total() const {
    double sum = 0;
    sum += neighbour;
    sum += block;
    sum += pattern;
    sum += balance;
    return sum;
  }
};

// The four rules read literally, cell by cell through isDark.
Contributions referenceLostPoint(const SymbolModel& model) {
  // n is the symbol side, 21 for version 1, so the loops visit 441 cells.
  const int n = model.getModuleCount();
  Contributions c;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      int sameCount = 0;
      const bool dark = model.isDark(row, col);
      for (int r = -1; r <= 1; ++r)
        for (int k = -1; k <= 1; ++k) {
          // Skipping out-of-range neighbours leaves an edge cell at most 5 and a corner at most 3,
          // so the sameCount > 5 rule can only fire inside the border, which matches
          // reference::lostPoint's interior-only loop.
          if (row + r < 0 || n <= row + r || col + k < 0 || n <= col + k) continue;
          if (r == 0 && k == 0) continue;
          if (dark == model.isDark(row + r, col + k)) ++sameCount;
        }
      // A cell with 6 like neighbours scores 3 + 1 = 4, and one with all 8 scores 6.
      if (sameCount > 5) c.neighbour += 3 + sameCount - 5;
    }
  for (int row = 0; row < n - 1; ++row)
    for (int col = 0; col < n - 1; ++col) {
      const int count = model.isDark(row, col) + model.isDark(row + 1, col) +
                        model.isDark(row, col + 1) + model.isDark(row + 1, col + 1);
      // Each 2x2 window that is all dark or all light adds 3, and windows overlap, so a solid 3x3
      // area counts 4 windows, 12 points.
      if (count == 0 || count == 4) c.block += 3;
    }
  const bool finder[] = {true, false, true, true, true, false, true};
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n - 6; ++col) {
      bool horizontal = true;
      bool vertical = true;
      for (int i = 0; i < 7; ++i) {
        horizontal = horizontal && model.isDark(row, col + i) == finder[i];
        // Swapping the indices reads column `row` downward, so one pass over (row, col) scans rows
        // and columns alike, with 40 points per 1011101 run.
        vertical = vertical && model.isDark(col + i, row) == finder[i];
      }
      c.pattern += (horizontal ? 40 : 0) + (vertical ? 40 : 0);
    }
  int darkCount = 0;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) darkCount += model.isDark(row, col);
  // For version 1 with 224 dark cells of 441: 100 * 224 / 441 = 50.7937, minus 50 is 0.7937, / 5 *
  // 10 = 1.5873, the balance the AbcScores test expects.
  c.balance = std::abs(100.0 * darkCount / n / n - 50) / 5 * 10;
  return c;
}

TEST(MaskSelection, AbcScores) {
  SymbolModel model(1, 2);
  model.addData(u"abc");
  // Index i is the score with mask i; the smallest, 1135.5873 at mask 0, is why getBestMaskPattern
  // must return 0.
  const double expected[] = {1135.5873, 1422.5873, 1182.5646, 1241.9365,
                             1220.3084, 1300.6576, 1310.2154, 1189.4943};
  for (int mask = 0; mask < 8; ++mask) {
    model.makeImpl(true, mask);
    EXPECT_NEAR(SymbolRules::getLostPoint(model), expected[mask], 0.00005) << mask;
  }
  model.makeImpl(true, 0);
  const Contributions c = referenceLostPoint(model);
  // These parts add up to 194 + 180 + 760 + 1.5873 = 1135.5873, the mask 0 entry above.
  EXPECT_EQ(c.neighbour, 194);
  EXPECT_EQ(c.block, 180);
  EXPECT_EQ(c.pattern, 760);
  EXPECT_EQ(c.balance, 1.5873015873015959);
  EXPECT_EQ(SymbolRules::getLostPoint(model), c.total());
  EXPECT_EQ(model.getBestMaskPattern(), 0);
}

TEST(MaskSelection, ScoreEqualsLiteralReadingOfTheRules) {
  const std::pair<int, std::u16string> contents[] = {
      {1, u""}, {2, u"0123456789"}, {6, u"sixth"}, {7, std::u16string(30, u'\u00E4')},
      {13, std::u16string(150, u'#')}, {40, std::u16string(1273, u'z')}};
  for (const auto& [version, text] : contents) {
    SymbolModel model(version, 2);
    model.addData(text);
    for (int mask = 0; mask < 8; ++mask) {
      // Even masks get trial builds (true) and odd masks final builds (false), so both kinds of
      // matrix are scored.
      model.makeImpl(mask % 2 == 0, mask);  // final builds too: the rules read any matrix
      ASSERT_EQ(SymbolRules::getLostPoint(model), referenceLostPoint(model).total())
          << "version " << version << " mask " << mask;
    }
  }
}

TEST(MaskSelection, FinalBuildUsesTheLowestScore) {
  for (const int version : {3, 9}) {
    SymbolModel model(version, 2);
    model.addData(u"lowest score wins");
    double best = 0;
    int bestMask = -1;
    for (int mask = 0; mask < 8; ++mask) {
      model.makeImpl(true, mask);
      const double score = referenceLostPoint(model).total();
      // Strict < keeps the earliest mask on a tie, so bestMask is the lowest-numbered mask with
      // the lowest score.
      if (bestMask < 0 || score < best) best = score, bestMask = mask;
    }
    EXPECT_EQ(model.getBestMaskPattern(), bestMask);
    model.make();
    // The matrix is copied out before the next makeImpl call, because that call rebuilds the
    // modules in place.
    const std::vector<std::uint8_t> made(model.modules().begin(), model.modules().end());
    model.makeImpl(false, bestMask);
    EXPECT_TRUE(std::equal(made.begin(), made.end(), model.modules().begin())) << version;
  }
}

// Random matrices of every symbol size, sparse, even and dense, with finder-like runs and
// solid blocks planted across the 64-column word edges the packed reading steps over.
TEST(MaskSelection, ScoreEqualsByteReadingOnRandomMatrices) {
  const std::uint8_t run[] = {1, 0, 1, 1, 1, 0, 1};
  for (const std::uint32_t seed : test_support::Seeds(5, 3)) {
    VANTREL_TRACE_SEED(seed);
    std::mt19937 random(seed);
    for (int version = 1; version <= 40; ++version) {
      const int n = 4 * version + 17;
      for (const unsigned darkPercent : {8u, 50u, 92u}) {
        std::vector<std::uint8_t> m(static_cast<std::size_t>(n) * n);
        // Each cell is dark with a chance of darkPercent in 100, so 8, 50 and 92 give sparse, even
        // and dense matrices.
        for (std::uint8_t& cell : m) cell = random() % 100 < darkPercent;
        for (int planted = 0; planted < n; ++planted) {
          // r stays in [0, n-7] so a downward run of 7 fits.
          const int r = static_cast<int>(random() % static_cast<unsigned>(n - 6));
          // Near a word edge half of the time.
          const int edge = 64 * static_cast<int>(random() % 3);
          int c = random() % 2 == 0 ? edge - 3 + static_cast<int>(random() % 7)
                                    : static_cast<int>(random() % static_cast<unsigned>(n));
          // Clamping keeps a run of 7 across the row; for n = 21 an edge of 64 clamps to column
          // 14.
          c = std::clamp(c, 0, n - 7);
          const bool down = random() % 2 == 0;
          for (int i = 0; i < 7; ++i) {
            const std::size_t at = down ? static_cast<std::size_t>(r + i) * n + c
                                        : static_cast<std::size_t>(r) * n + c + i;
            // About one planted cell in four is redrawn at random, so some runs are broken or
            // nearly broken.
            m[at] = random() % 4 == 0 ? static_cast<std::uint8_t>(random() % 2) : run[i];
          }
        }
        ASSERT_EQ(SymbolRules::getLostPoint(m, n), reference::lostPoint(m, n))
            << "size " << n << " dark " << darkPercent << "%";
      }
    }
  }
}

TEST(MaskSelection, PackedMaskRowsFollowTheMaskConditions) {
  // 177 is the side of version 40, the largest symbol, so the row spans three 64-column words.
  const int n = 177;
  const PackedMatrix light(n);
  PackedMatrix everyCell(n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) everyCell.setDark(r, c);
  PackedMatrix masked;
  for (int mask = 0; mask < 8; ++mask) {
    applyDataMask(light, everyCell, mask, masked);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        ASSERT_EQ(masked.isDark(r, c), SymbolRules::getMask(mask, r, c)) << mask << ": " << r << "," << c;
  }
  // Masks run 0 to 7; 8 must throw, not index past the mask conditions.
  EXPECT_THROW(applyDataMask(light, everyCell, 8, masked), EncoderError);
}

TEST(MaskSelection, PackingKeepsEveryCell) {
  std::mt19937 random(3);
  // 61/65 and 125/129 sit on each side of the 64 and 128 word edges.
  for (const int n : {21, 61, 65, 125, 129, 177}) {
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(n) * n);
    for (std::uint8_t& cell : cells) cell = static_cast<std::uint8_t>(random() % 3);  // UNSET too
    for (const std::uint8_t value : {SymbolModel::DARK, SymbolModel::UNSET}) {
      // Cells equal to value become dark, so one grid is checked once as "is DARK" and once as "is
      // UNSET".
      const PackedMatrix packed(cells, n, value);
      for (int i = 0; i < n * n; ++i)
        ASSERT_EQ(packed.isDark(i / n, i % n), cells[i] == value) << n << " cell " << i;
    }
    // The two-argument constructor and toCells deal in 0/1 cells, so the grid is cut to its low
    // bit first.
    for (std::uint8_t& cell : cells) cell &= 1;
    // Prefilling with 7 makes any cell that toCells leaves unwritten show up in the comparison.
    std::vector<std::uint8_t> back(cells.size(), 7);
    PackedMatrix(cells, n).toCells(back);
    EXPECT_EQ(back, cells) << n;
  }
}

}  // namespace
}  // namespace vantrel::encoder
