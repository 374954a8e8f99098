// Reed-Solomon codewords per block and the interleaved codeword sequence. The tests hold
// the shift register against the polynomial division and an independent encoder.
#include <algorithm>
#include <array>

#include "encoder/entry.h"
#include "encoder/gf256.h"
#include "encoder/symbol_model.h"

namespace vantrel::encoder {

namespace {

// The most error-correction codewords a block of any version has.
constexpr int kMaxEcCount = 30;

// Logs of the generator (x - a^0)...(x - a^(degree-1)), highest power first; it is monic.
std::array<std::uint8_t, kMaxEcCount + 1> generatorLogs(int degree) {
  std::array<std::uint8_t, kMaxEcCount + 1> coefficients{};
  coefficients[0] = 1;
  for (int i = 0; i < degree; ++i) {
    // Multiply by (x + a^i), from the lowest coefficient up.
    for (int j = i + 1; j > 0; --j) {
      const std::uint8_t c = coefficients[j - 1];
      coefficients[j] ^= c == 0 ? 0 : gf256::kWideExp[gf256::kLog[c] + i];
    }
  }
  std::array<std::uint8_t, kMaxEcCount + 1> logs{};
  for (int j = 0; j <= degree; ++j) logs[j] = gf256::kLog[coefficients[j]];
  return logs;
}

// The generator's products with each factor a block meets, made when first needed; a row
// is padded with zeros to a fixed width, so one step of the register is a fixed-size loop.
class GeneratorProducts {
 public:
  static constexpr int kWidth = 32;
  static_assert(kMaxEcCount < kWidth);

  // Starts over for the generator of ecCount codewords.
  void reset(int ecCount) {
    logs_ = generatorLogs(ecCount);
    ecCount_ = ecCount;
    ready_.fill(false);
  }
  int ecCount() const { return ecCount_; }

  const std::array<std::uint8_t, kWidth>& of(std::uint8_t factor) {
    if (!ready_[factor]) {
      std::array<std::uint8_t, kWidth>& row = rows_[factor];
      row.fill(0);
      const int shift = gf256::kLog[factor];
      for (int j = 0; j < ecCount_; ++j) row[j] = gf256::kWideExp[logs_[j + 1] + shift];
      ready_[factor] = true;
    }
    return rows_[factor];
  }

 private:
  std::array<std::uint8_t, kMaxEcCount + 1> logs_{};
  int ecCount_ = -1;
  std::array<bool, 256> ready_{};
  std::array<std::array<std::uint8_t, kWidth>, 256> rows_;
};

// The remainder of data * x^ecCount divided by the generator, by a shift register; it
// equals GfPolynomial::mod's remainder padded with leading zeros to ecCount codewords.
void remainder(std::span<const std::uint8_t> data, GeneratorProducts& products, int ecCount,
               std::uint8_t* out) {
  // Past ecCount the register and every product row hold zeros, so each step shifts in a 0.
  std::array<std::uint8_t, GeneratorProducts::kWidth + 1> r{};
  for (const std::uint8_t byte : data) {
    const std::uint8_t factor = byte ^ r[0];
    if (factor == 0) {
      for (int j = 0; j < GeneratorProducts::kWidth; ++j) r[j] = r[j + 1];
      continue;
    }
    const auto& product = products.of(factor);
    for (int j = 0; j < GeneratorProducts::kWidth; ++j) r[j] = r[j + 1] ^ product[j];
  }
  std::copy(r.begin(), r.begin() + ecCount, out);
}

}  // namespace

std::vector<std::uint8_t> SymbolModel::createBytes(const BitWriter& buffer,
                                                   std::span<const EcBlock> rsBlocks) {
  const std::vector<std::uint8_t>& stream = buffer.getBuffer();
  std::size_t totalCodeCount = 0;
  std::size_t totalDataCount = 0;
  int maxDcCount = 0;
  int maxEcCount = 0;
  for (const EcBlock& block : rsBlocks) {
    totalCodeCount += static_cast<std::size_t>(block.totalCount);
    totalDataCount += static_cast<std::size_t>(block.dataCount);
    maxDcCount = std::max(maxDcCount, block.dataCount);
    maxEcCount = std::max(maxEcCount, block.totalCount - block.dataCount);
  }
  // Every block's data codewords, then its error-correction codewords, block after block.
  std::vector<std::uint8_t> dc(totalDataCount, 0);
  std::copy_n(stream.begin(), std::min(stream.size(), totalDataCount), dc.begin());
  std::vector<std::uint8_t> ec(rsBlocks.size() * static_cast<std::size_t>(maxEcCount), 0);
  // A symbol has one error-correction length.
  GeneratorProducts products;
  std::size_t offset = 0;
  for (std::size_t r = 0; r < rsBlocks.size(); ++r) {
    const int dcCount = rsBlocks[r].dataCount;
    const int ecCount = rsBlocks[r].totalCount - dcCount;
    if (ecCount < 0 || ecCount > kMaxEcCount) throw EncoderError("bad rs block");
    if (ecCount != products.ecCount()) products.reset(ecCount);
    remainder(std::span(dc).subspan(offset, static_cast<std::size_t>(dcCount)), products, ecCount,
              ec.data() + r * static_cast<std::size_t>(maxEcCount));
    offset += static_cast<std::size_t>(dcCount);
  }

  std::vector<std::uint8_t> data;
  data.reserve(totalCodeCount);
  for (int i = 0; i < maxDcCount; ++i) {
    std::size_t start = 0;
    for (const EcBlock& block : rsBlocks) {
      if (i < block.dataCount) data.push_back(dc[start + static_cast<std::size_t>(i)]);
      start += static_cast<std::size_t>(block.dataCount);
    }
  }
  for (int i = 0; i < maxEcCount; ++i)
    for (std::size_t r = 0; r < rsBlocks.size(); ++r)
      if (i < rsBlocks[r].totalCount - rsBlocks[r].dataCount)
        data.push_back(ec[r * static_cast<std::size_t>(maxEcCount) + static_cast<std::size_t>(i)]);
  return data;
}

}  // namespace vantrel::encoder
