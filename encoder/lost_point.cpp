// The encoder's own penalty score, read from the packed matrix a word (64 cells) at a time:
// neighbour counts come from a bit-sliced adder, blocks and finder-like runs from shifted
// rows. The tests hold it against the cell-by-cell reading of the rules.
#include <cpuid.h>
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "encoder/packed_matrix.h"
#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"

namespace vantrel::encoder {
namespace {

template <int W>
struct Bits {
  std::array<std::uint64_t, W> w{};

  [[gnu::always_inline]] static Bits load(const std::uint64_t* p) {
    Bits b;
    for (int i = 0; i < W; ++i) b.w[i] = p[i];
    return b;
  }
  // Columns lo..hi (inclusive).
  [[gnu::always_inline]] static Bits range(int lo, int hi) {
    Bits b;
    for (int i = 0; i < W; ++i) {
      const int first = std::max(lo - 64 * i, 0);
      const int last = std::min(hi - 64 * i, 63);
      if (first > last) continue;
      const std::uint64_t upTo =
          last == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
      b.w[i] = upTo & (~std::uint64_t{0} << first);
    }
    return b;
  }
  [[gnu::always_inline]] friend Bits operator&(Bits a, const Bits& b) {
    for (int i = 0; i < W; ++i) a.w[i] &= b.w[i];
    return a;
  }
  [[gnu::always_inline]] friend Bits operator|(Bits a, const Bits& b) {
    for (int i = 0; i < W; ++i) a.w[i] |= b.w[i];
    return a;
  }
  [[gnu::always_inline]] friend Bits operator^(Bits a, const Bits& b) {
    for (int i = 0; i < W; ++i) a.w[i] ^= b.w[i];
    return a;
  }
  [[gnu::always_inline]] friend Bits operator~(Bits a) {
    for (int i = 0; i < W; ++i) a.w[i] = ~a.w[i];
    return a;
  }
  // Column c takes column c + k (0 < k < 64).
  [[gnu::always_inline]] Bits next(int k) const {
    Bits b;
    for (int i = 0; i < W; ++i) {
      b.w[i] = w[i] >> k;
      if (i + 1 < W) b.w[i] |= w[i + 1] << (64 - k);
    }
    return b;
  }
  // Column c takes column c - 1.
  [[gnu::always_inline]] Bits previous() const {
    Bits b;
    for (int i = 0; i < W; ++i) {
      b.w[i] = w[i] << 1;
      if (i > 0) b.w[i] |= w[i - 1] >> 63;
    }
    return b;
  }
  // The builtin becomes one instruction where the caller is built for it (see below).
  [[gnu::always_inline]] int count() const {
    int n = 0;
    for (int i = 0; i < W; ++i) n += __builtin_popcountll(w[i]);
    return n;
  }
};

template <int W>
struct Sum3 {
  Bits<W> sum, carry;
};

template <int W>
[[gnu::always_inline]] inline Sum3<W> fullAdd(const Bits<W>& a, const Bits<W>& b,
                                              const Bits<W>& c) {
  const Bits<W> ab = a ^ b;
  return {ab ^ c, (a & b) | (c & ab)};
}

// Interior cells with six, seven or eight equal neighbours add 4, 5 or 6; border cells
// have at most five neighbours.
template <int W>
[[gnu::always_inline]] inline int neighbourRule(const PackedMatrix& m) {
  const int n = m.size();
  const Bits<W> interior = Bits<W>::range(1, n - 2);
  int lostPoint = 0;
  for (int row = 1; row < n - 1; ++row) {
    const Bits<W> above = Bits<W>::load(m.row(row - 1));
    const Bits<W> here = Bits<W>::load(m.row(row));
    const Bits<W> below = Bits<W>::load(m.row(row + 1));
    // A neighbour is "same" where it equals the cell: ~(here ^ neighbour).
    const Bits<W> differ = ~here;
    const auto same = [&](const Bits<W>& neighbour) { return neighbour ^ differ; };
    const Sum3<W> s1 = fullAdd(same(above.previous()), same(above), same(above.next(1)));
    const Sum3<W> s2 = fullAdd(same(below.previous()), same(below), same(below.next(1)));
    const Bits<W> x6 = same(here.previous());
    const Bits<W> x7 = same(here.next(1));
    const Sum3<W> s3{x6 ^ x7, x6 & x7};
    const Sum3<W> ones = fullAdd(s1.sum, s2.sum, s3.sum);
    const Sum3<W> twos = fullAdd(s1.carry, s2.carry, s3.carry);
    const Bits<W> bit1 = twos.sum ^ ones.carry;
    const Bits<W> fours = twos.sum & ones.carry;
    const Bits<W> bit2 = twos.carry ^ fours;
    const Bits<W> bit8 = twos.carry & fours;  // all eight the same
    const Bits<W> sixOrSeven = bit2 & bit1 & interior;
    lostPoint += 4 * sixOrSeven.count() + (sixOrSeven & ones.sum).count() +
                 6 * (bit8 & interior).count();
  }
  return lostPoint;
}

template <int W>
[[gnu::always_inline]] inline int blockRule(const PackedMatrix& m) {
  const int n = m.size();
  const Bits<W> columns = Bits<W>::range(0, n - 2);
  int count = 0;
  for (int row = 0; row < n - 1; ++row) {
    const Bits<W> top = Bits<W>::load(m.row(row));
    const Bits<W> bottom = Bits<W>::load(m.row(row + 1));
    const Bits<W> dark = top & bottom;
    const Bits<W> light = ~(top | bottom);
    count += (((dark & dark.next(1)) | (light & light.next(1))) & columns).count();
  }
  return count * 3;
}

// dark, light, dark, dark, dark, light, dark along a row or down a column. Bits past the
// last column are light, so a run cannot reach past the edge.
template <int W>
[[gnu::always_inline]] inline int patternRule(const PackedMatrix& m) {
  const int n = m.size();
  int count = 0;
  for (int row = 0; row < n; ++row) {
    const Bits<W> r = Bits<W>::load(m.row(row));
    count += (r & ~r.next(1) & r.next(2) & r.next(3) & r.next(4) & ~r.next(5) & r.next(6)).count();
  }
  for (int row = 0; row + 6 < n; ++row) {
    const auto at = [&](int k) { return Bits<W>::load(m.row(row + k)); };
    count += (at(0) & ~at(1) & at(2) & at(3) & at(4) & ~at(5) & at(6)).count();
  }
  return count * 40;
}

template <int W>
[[gnu::always_inline]] inline int darkCount(const PackedMatrix& m) {
  int count = 0;
  for (int row = 0; row < m.size(); ++row) count += Bits<W>::load(m.row(row)).count();
  return count;
}

template <int W>
[[gnu::always_inline]] inline double lostPointOf(const PackedMatrix& m) {
  const int n = m.size();
  double lostPoint = 0;
  lostPoint += neighbourRule<W>(m);
  lostPoint += blockRule<W>(m);
  lostPoint += patternRule<W>(m);
  const double ratio = std::abs(100.0 * darkCount<W>(m) / n / n - 50) / 5;
  lostPoint += ratio * 10;
  return lostPoint;
}

// Much of the work is counting bits; without the popcnt instruction each count is a
// library call, so a copy built for it runs where the processor has it.
template <int W>
double lostPointPortable(const PackedMatrix& m) {
  return lostPointOf<W>(m);
}

template <int W>
[[gnu::target("popcnt")]] double lostPointPopcnt(const PackedMatrix& m) {
  return lostPointOf<W>(m);
}

// Whether the processor counts bits in one instruction. The C library has asked the processor
// as it loaded and answers from what it keeps; without that, one CPUID on first need: each
// CPUID traps to the hypervisor on a virtual machine (about 13 us here), and
// __builtin_cpu_supports would have every process ask a dozen times as it loads.
bool popcntRuns() {
#ifdef CPU_FEATURE_ACTIVE
  return CPU_FEATURE_ACTIVE(POPCNT);
#else
  static const bool runs = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & bit_POPCNT) != 0;
  }();
  return runs;
#endif
}

template <int W>
double lostPointFor(const PackedMatrix& m) {
#ifndef CPU_FEATURE_ACTIVE
  // Symbols of up to 64 modules score in microseconds either way: less than a CPUID costs.
  if constexpr (W == 1) return lostPointPortable<W>(m);
#endif
  return popcntRuns() ? lostPointPopcnt<W>(m) : lostPointPortable<W>(m);
}

}  // namespace

double SymbolRules::getLostPoint(const PackedMatrix& matrix) {
  switch (matrix.words()) {
    case 1: return lostPointFor<1>(matrix);
    case 2: return lostPointFor<2>(matrix);
    default: return lostPointFor<3>(matrix);
  }
}

double SymbolRules::getLostPoint(std::span<const std::uint8_t> cells, int moduleCount) {
  return getLostPoint(PackedMatrix(cells, moduleCount));
}

double SymbolRules::getLostPoint(const SymbolModel& qrCode) {
  return getLostPoint(qrCode.modules(), qrCode.getModuleCount());
}

}  // namespace vantrel::encoder
