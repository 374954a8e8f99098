#pragma once
// Slow, plain readings of what the encoder does fast, for the tests to hold it against:
// the penalty score byte by byte, number texts by string surgery on the shortest digits,
// the cells the function patterns take, the data walk and the cell list by appends.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"

namespace vantrel::encoder::reference {

// The penalty score of a row-major n x n matrix of 0/1 cells, a cell at a time.
inline double lostPoint(std::span<const std::uint8_t> m, int n) {
  const auto at = [&](int r, int c) { return static_cast<int>(m[static_cast<std::size_t>(r) * n + c]); };
  int neighbour = 0;
  for (int row = 1; row < n - 1; ++row)
    for (int col = 1; col < n - 1; ++col) {
      int dark = 0;
      for (int r = -1; r <= 1; ++r)
        for (int c = -1; c <= 1; ++c)
          if (r != 0 || c != 0) dark += at(row + r, col + c);
      const int same = at(row, col) != 0 ? dark : 8 - dark;
      if (same > 5) neighbour += 3 + (same - 5);
    }
  int block = 0;
  for (int row = 0; row < n - 1; ++row)
    for (int col = 0; col < n - 1; ++col) {
      const int count = at(row, col) + at(row, col + 1) + at(row + 1, col) + at(row + 1, col + 1);
      if (count == 0 || count == 4) block += 3;
    }
  const int finder[] = {1, 0, 1, 1, 1, 0, 1};
  int pattern = 0;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col + 6 < n; ++col) {
      bool across = true;
      bool down = true;
      for (int i = 0; i < 7; ++i) {
        across = across && at(row, col + i) == finder[i];
        down = down && at(col + i, row) == finder[i];
      }
      pattern += (across ? 40 : 0) + (down ? 40 : 0);
    }
  int dark = 0;
  for (int i = 0; i < n * n; ++i) dark += m[static_cast<std::size_t>(i)];
  double lostPoint = 0;
  lostPoint += neighbour;
  lostPoint += block;
  lostPoint += pattern;
  lostPoint += std::abs(100.0 * dark / n / n - 50) / 5 * 10;
  return lostPoint;
}

// ECMAScript Number-to-String by re-laying std::to_chars' shortest scientific form.
inline std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (value == 0) return "0";
  if (value < 0) return "-" + numberText(-value);
  if (std::isinf(value)) return "Infinity";
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  std::string digits(1, text[0]);
  if (e > 1) digits += text.substr(2, e - 2);
  const int k = static_cast<int>(digits.size());
  const int n = std::atoi(text.c_str() + e + 1) + 1;
  if (k <= n && n <= 21) return digits + std::string(static_cast<std::size_t>(n - k), '0');
  if (0 < n && n <= 21) return digits.substr(0, n) + "." + digits.substr(n);
  if (-6 < n && n <= 0) return "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  const std::string exponent = (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
  return k == 1 ? digits + exponent : digits.substr(0, 1) + "." + digits.substr(1) + exponent;
}

// Whether (r, c) belongs to a finder with its separator and format cells, a timing line, an
// alignment pattern or, from version 7 on, a version block.
inline std::vector<bool> functionCells(int version) {
  const int n = 4 * version + 17;
  std::vector<bool> cells(static_cast<std::size_t>(n) * n, false);
  const auto mark = [&](int r, int c) { cells[static_cast<std::size_t>(r) * n + c] = true; };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const bool finder = (r < 9 && c < 9) || (r < 9 && c >= n - 8) || (r >= n - 8 && c < 9);
      const bool timing = r == 6 || c == 6;
      const bool versionBlock = version >= 7 && ((r < 6 && c >= n - 11 && c < n - 8) ||
                                                 (c < 6 && r >= n - 11 && r < n - 8));
      if (finder || timing || versionBlock) mark(r, c);
    }
  const auto centres = SymbolRules::getPatternPosition(version);
  for (const int r : centres)
    for (const int c : centres) {
      const bool nearFinder = (r < 9 && c < 9) || (r < 9 && c >= n - 8) || (r >= n - 8 && c < 9);
      if (nearFinder) continue;
      for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) mark(r + dr, c + dc);
    }
  return cells;
}

// The free cells in data order: column pairs from the right, up and down in turn, the
// vertical timing column skipped.
inline std::vector<std::pair<int, int>> dataWalk(int version) {
  const int n = 4 * version + 17;
  const std::vector<bool> function = functionCells(version);
  std::vector<std::pair<int, int>> walk;
  bool upward = true;
  for (int right = n - 1; right > 0; right -= 2) {
    if (right == 6) right = 5;
    for (int step = 0; step < n; ++step) {
      const int r = upward ? n - 1 - step : step;
      for (const int c : {right, right - 1})
        if (!function[static_cast<std::size_t>(r) * n + c]) walk.emplace_back(r, c);
    }
    upward = !upward;
  }
  return walk;
}

// The cell list of a finished model, entry by entry.
inline std::string cellList(const SymbolModel& model, double width, double height) {
  const int n = model.getModuleCount();
  const auto roundHalfUp = [](double v) {
    const double lower = std::floor(v);
    return v - lower >= 0.5 ? lower + 1 : lower;
  };
  std::string list = "width" + numberText(roundHalfUp(width / n)) + "height" +
                     numberText(roundHalfUp(height / n)) + "+";
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col)
      list += numberText(col * (width / n)) + "," + numberText(row * (height / n)) + "," +
              (model.isDark(row, col) ? "true" : "false") + "|";
  return list;
}

}  // namespace vantrel::encoder::reference
