/*
 * Tests the encoder's lower layers from bits up. These are bit packing, data codewords with their
 * header and padding, error messages, the GF(256) tables and generator polynomials, Reed-Solomon
 * remainders, and the interleaving of blocks. The codewords helper wraps one byte segment and asks
 * SymbolModel for every codeword of a version. slowMultiply and slowRemainder compute remainders
 * from the field's reduction polynomial alone, so the table-driven encoder is never checked
 * against itself.
 */
#include "encoder/bit_writer.h"
#include "encoder/byte_segment.h"
#include "encoder/entry.h"
#include "encoder/gf256.h"
#include "encoder/gf_polynomial.h"
#include "encoder/rs_block.h"
#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/random_cases.h"

namespace vantrel::encoder {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The level argument passed to createData and getRSBlocks throughout this file.
constexpr int H = 2;

// Returns all codewords of the version, data first and error correction after; version 1 gives 26
// in these tests.
Bytes codewords(std::u16string_view text, int typeNumber) {
  const ByteSegment segment[] = {ByteSegment(text)};
  return SymbolModel::createData(typeNumber, H, segment);
}

// count must not exceed bytes.size().
Bytes head(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// The bits go in as 0100, 1, 0, 111: nine bits, 01001011 = 0x4B, with the last 1 at the top of the
// second byte, 0x80.
TEST(BitWriter, FillsBytesFromTheTopBit) {
  BitWriter writer;
  writer.put(4, 4);
  writer.putBit(true);
  writer.putBit(false);
  writer.put(0x3FF, 3);  // only the lowest three bits
  EXPECT_EQ(writer.getLengthInBits(), 9u);
  EXPECT_EQ(writer.getBuffer(), (Bytes{0x4B, 0x80}));
}

// Runs of bits and whole bytes at every offset against a bit-by-bit reading.
TEST(BitWriter, RunsAndBytesAtAnyOffset) {
  // The fixed seed keeps every round reproducible.
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    BitWriter writer;
    std::vector<bool> bits;
    for (int piece = 0; piece < 12; ++piece) {
      if (random() % 3 == 0) {
        Bytes bytes(random() % 5);
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
        writer.putBytes(bytes);
        for (const std::uint8_t byte : bytes)
          for (int i = 7; i >= 0; --i) bits.push_back(((byte >> i) & 1) != 0);
      } else {
        // Lengths run from 0 to 32, so empty writes and full 32-bit words are both covered.
        const int length = static_cast<int>(random() % 33);
        const std::uint32_t num = static_cast<std::uint32_t>(random());
        writer.put(num, length);
        for (int i = length - 1; i >= 0; --i) bits.push_back(((num >> i) & 1) != 0);
      }
    }
    // Bits are rounded up to whole bytes and unused low bits stay zero, which getBuffer must
    // match.
    Bytes expected((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
      if (bits[i]) expected[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    ASSERT_EQ(writer.getLengthInBits(), bits.size()) << round;
    ASSERT_EQ(writer.getBuffer(), expected) << round;
  }
}

// Only the leading data codewords are compared. For "abc", mode 0100 and an 8-bit count of 3 give
// 0x40 and the top nibble of 0x36. For "aaaaaaa", 4 + 8 + 56 bits plus a 4-bit terminator fill all
// 72 data bits, so no padding byte follows.
TEST(DataCodewords, WorkedExamples) {
  struct Case {
    int line;
    std::u16string text;
    int version;
    Bytes data;
  };
  const Case cases[] = {
      {__LINE__, u"abc", 1, {0x40, 0x36, 0x16, 0x26, 0x30, 0xEC, 0x11, 0xEC, 0x11}},
      {__LINE__, u"", 1, {0x40, 0x00, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC}},
      {__LINE__, u"aaaaaaa", 1, {0x40, 0x76, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16, 0x10}},
      // The count includes the three prefix bytes.
      {__LINE__, u"\u00E9", 1, {0x40, 0x5E, 0xFB, 0xBB, 0xFC, 0x3A, 0x90, 0xEC, 0x11}},
  };
  for (const Case& c : cases) {
    const Bytes all = codewords(c.text, c.version);
    EXPECT_EQ(all.size(), 26u) << "line " << c.line;
    EXPECT_EQ(head(all, c.data.size()), c.data) << "line " << c.line;
  }
}

TEST(DataCodewords, SixteenBitCountFromVersionTen) {
  const Bytes all = codewords(std::u16string(120, u'x'), 11);
  // 0100, then 0x0078 in 16 bits, then 'x' = 0x78; the first block's codewords lie 11
  // apart, one for each block.
  EXPECT_EQ((Bytes{all[0], all[11], all[22], all[33]}), (Bytes{0x40, 0x07, 0x87, 0x87}));
  // The count field widens between versions 9 and 10 for mode 4.
  EXPECT_EQ(SymbolRules::getLengthInBits(4, 9), 8);
  EXPECT_EQ(SymbolRules::getLengthInBits(4, 10), 16);
  EXPECT_EQ(SymbolRules::getLengthInBits(1, 27), 14);
}

TEST(DataCodewords, Errors) {
  // Returns the EncoderError text, or "no error" when the call returns; other exception types
  // escape and fail the test.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const EncoderError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // Thirty bytes need 4 + 8 + 240 = 252 bits, against the 72 data bits of version 1.
  EXPECT_EQ(message([] { codewords(std::u16string(30, u'a'), 1); }),
            "code length overflow. (252>72)");
  EXPECT_EQ(message([] { SymbolRules::getLengthInBits(4, 41); }), "type:41");
  EXPECT_EQ(message([] { SymbolRules::getLengthInBits(3, 1); }), "mode:3");
  EXPECT_EQ(message([] { getRSBlocks(1, 5); }), "bad rs block @ typeNumber:1/errorCorrectLevel:5");
  EXPECT_EQ(message([] { Gf256::glog(0); }), "glog(0)");
  EXPECT_EQ(message([] { SymbolRules::getMask(8, 0, 0); }), "bad maskPattern:8");
}

// The 17 codewords after the 9 data codewords are the error-correction part.
TEST(ErrorCorrection, WorkedExamples) {
  const Bytes abc = codewords(u"abc", 1);
  EXPECT_EQ(Bytes(abc.begin() + 9, abc.end()),
            (Bytes{0x8D, 0x03, 0x68, 0x32, 0x98, 0x27, 0x75, 0x09, 0x49, 0x51, 0xA1, 0x91, 0xCA,
                   0x52, 0x47, 0x61, 0xF7}));
  const Bytes empty = codewords(u"", 1);
  EXPECT_EQ(Bytes(empty.begin() + 9, empty.end()),
            (Bytes{0x6D, 0x99, 0xF8, 0xE5, 0x4A, 0x68, 0x67, 0x8E, 0x79, 0x8A, 0x72, 0xAA, 0xA3,
                   0x82, 0x3E, 0xDD, 0x9A}));
}

TEST(ErrorCorrection, GeneratorAndField) {
  // 2^8 reduced by 0x11D is 0x100 ^ 0x11D = 0x1D, the same polynomial slowMultiply uses.
  EXPECT_EQ(Gf256::EXP_TABLE[8], 0x1D);
  EXPECT_EQ(Gf256::EXP_TABLE[255], 1);
  EXPECT_EQ(Gf256::gexp(0), 1);
  EXPECT_EQ(Gf256::gexp(255), 1);
  // gexp wraps its exponent modulo 255 in both directions: -1 maps to 254 and 600 maps to 600 -
  // 510 = 90.
  EXPECT_EQ(Gf256::gexp(-1), Gf256::EXP_TABLE[254]);
  EXPECT_EQ(Gf256::gexp(600), Gf256::EXP_TABLE[90]);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(Gf256::glog(Gf256::EXP_TABLE[i]), i);

  // A degree-7 generator has 8 coefficients, compared here by their logarithms.
  const GfPolynomial generator = SymbolRules::getErrorCorrectPolynomial(7);
  std::vector<int> logs;
  for (int i = 0; i < generator.getLength(); ++i) logs.push_back(Gf256::glog(generator.get(i)));
  EXPECT_EQ(logs, (std::vector<int>{0, 87, 229, 146, 149, 238, 102, 21}));

  const int leading[] = {0, 0, 5, 0};
  // Leading zeros are dropped and 2 zero coefficients appended: {0, 0, 5, 0} becomes {5, 0} and
  // then {5, 0, 0, 0}.
  const GfPolynomial shifted(leading, 2);
  EXPECT_EQ(shifted.coefficients(), (std::vector<int>{5, 0, 0, 0}));
}

// An independent Reed-Solomon encoder: field products by shift and add, the remainder by a
// shift register.
int slowMultiply(int a, int b) {
  // Shift-and-add multiplication: a is doubled each step and reduced by 0x11D whenever it reaches
  // 9 bits.
  int product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a <<= 1;
    if (a & 0x100) a ^= 0x11D;
    b >>= 1;
  }
  return product;
}

Bytes slowRemainder(const Bytes& data, int degree) {
  // The generator is the product of (x + 2^i) for i from 0 to degree - 1, highest coefficient
  // first; addition is XOR in this field.
  std::vector<int> generator{1};
  int root = 1;
  for (int i = 0; i < degree; ++i) {
    std::vector<int> next(generator.size() + 1, 0);
    for (std::size_t j = 0; j < generator.size(); ++j) {
      next[j] ^= generator[j];
      next[j + 1] ^= slowMultiply(generator[j], root);
    }
    generator = next;
    root = slowMultiply(root, 2);
  }
  Bytes remainder(static_cast<std::size_t>(degree), 0);
  // Shift-register division: each data byte is XORed with the top remainder byte, the register
  // shifts, and that factor times the generator's lower coefficients is added. The leading 1 is
  // never used.
  for (const std::uint8_t byte : data) {
    const int factor = byte ^ remainder[0];
    remainder.erase(remainder.begin());
    remainder.push_back(0);
    for (int j = 0; j < degree; ++j)
      remainder[j] = static_cast<std::uint8_t>(remainder[j] ^ slowMultiply(generator[j + 1], factor));
  }
  return remainder;
}

TEST(ErrorCorrection, AgreesWithIndependentEncoder) {
  for (const std::uint32_t seed : vantrel::test_support::Seeds(11, 3)) {
    VANTREL_TRACE_SEED(seed);
    std::mt19937 random(seed);
    for (const int ecCount : {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30}) {
      for (const bool leadingZeros : {true, false}) {
        const int dataCount = 1 + static_cast<int>(random() % 40);
        BitWriter writer;
        Bytes data;
        for (int i = 0; i < dataCount; ++i) {
          // Leading zero bytes exercise the dropped coefficients.
          data.push_back(leadingZeros && i < 3 ? 0 : static_cast<std::uint8_t>(random()));
          writer.put(data.back(), 8);
        }
        // One block whose total length is data plus error correction, so all codewords after the
        // data are the remainder.
        const EcBlock block[] = {{dataCount + ecCount, dataCount}};
        const Bytes all = SymbolModel::createBytes(writer, block);
        const Bytes ec(all.begin() + dataCount, all.end());
        EXPECT_EQ(ec, slowRemainder(data, ecCount)) << "ec " << ecCount << " data " << dataCount;
        // The polynomial division drops leading zeros; padded back, it is the same remainder.
        const std::vector<int> coefficients(data.begin(), data.end());
        const GfPolynomial division = GfPolynomial(coefficients, ecCount)
                                          .mod(SymbolRules::getErrorCorrectPolynomial(ecCount));
        // When the remainder's top coefficients are zero, the division returns fewer than ecCount
        // of them, so zeros are put back in front.
        Bytes padded(static_cast<std::size_t>(ecCount - division.getLength()), 0);
        for (const int c : division.coefficients()) padded.push_back(static_cast<std::uint8_t>(c));
        EXPECT_EQ(ec, padded) << "ec " << ecCount << " data " << dataCount;
      }
    }
  }
}

// Every codeword is zero, because a zero message has a zero remainder.
TEST(ErrorCorrection, ZeroBlockGivesZeroCodewords) {
  BitWriter writer;
  writer.put(0, 32);
  const EcBlock block[] = {{4 + 22, 4}};
  EXPECT_EQ(SymbolModel::createBytes(writer, block), Bytes(26, 0));
}

TEST(ErrorCorrection, InterleavesBlocksColumnByColumn) {
  BitWriter writer;
  for (int i = 0; i < 46; ++i) writer.put(static_cast<std::uint32_t>(i), 8);  // d_i = i
  // Version 5 at this level splits 46 data codewords into blocks starting at 0, 11, 22 and 34, so
  // 11, 11, 12 and 12 long. With 22 error codewords each, that makes 46 + 88 = 134.
  const std::vector<EcBlock> blocks = getRSBlocks(5, H);
  const Bytes all = SymbolModel::createBytes(writer, blocks);
  ASSERT_EQ(all.size(), 134u);
  EXPECT_EQ(head(all, 8), (Bytes{0, 11, 22, 34, 1, 12, 23, 35}));
  // Column 10 takes 10, 21, 32 and 44; column 11 exists only in the two longer blocks, giving 33
  // and 45.
  EXPECT_EQ(Bytes(all.begin() + 40, all.begin() + 46), (Bytes{10, 21, 32, 44, 33, 45}));

  // Pass m of the error-correction part holds codeword m of each block in turn.
  const int starts[] = {0, 11, 22, 34};
  for (std::size_t b = 0; b < 4; ++b) {
    Bytes data;
    for (int i = 0; i < blocks[b].dataCount; ++i)
      data.push_back(static_cast<std::uint8_t>(starts[b] + i));
    const Bytes ec = slowRemainder(data, 22);
    for (std::size_t m = 0; m < 22; ++m)
      ASSERT_EQ(all[46 + 4 * m + b], ec[m]) << "block " << b << " pass " << m;
  }
}

}  // namespace
}  // namespace vantrel::encoder
