// Levels other than H and the ECI marking of UTF-8: the data codewords, the version search
// with the designator's 12 bits, and the symbol's level.
#include "encoder/byte_segment.h"
#include "encoder/content_bytes.h"
#include "encoder/correct_level.h"
#include "encoder/entry.h"
#include "encoder/qr_code.h"
#include "encoder/symbol_model.h"
#include "encoder/version_search.h"

#include <gtest/gtest.h>

namespace vantrel::encoder {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::u16string repeat(std::u16string_view unit, int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

TEST(EciMarking, DesignatorReplacesTheByteOrderMark) {
  struct Case {
    int line;
    std::u16string text;
    bool eci;
    Bytes data;  // the first data codewords of version 1 at level H
  };
  const Case cases[] = {
      // 0100 count 00000101: the mark's three bytes and two of UTF-8.
      {__LINE__, u"\u00E9", false, {0x40, 0x5E, 0xFB, 0xBB, 0xFC, 0x3A, 0x90, 0xEC, 0x11}},
      // 0111 00011010 (ECI 26), then 0100 00000010 C3 A9, terminator, pad codewords.
      {__LINE__, u"\u00E9", true, {0x71, 0xA4, 0x02, 0xC3, 0xA9, 0x00, 0xEC, 0x11, 0xEC}},
      // ASCII needs neither.
      {__LINE__, u"abc", true, {0x40, 0x36, 0x16, 0x26, 0x30, 0xEC, 0x11, 0xEC, 0x11}},
  };
  for (const Case& c : cases) {
    const ByteSegment segment[] = {ByteSegment(c.text, c.eci)};
    const Bytes all = SymbolModel::createData(1, CorrectLevel::H, segment);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 9), c.data) << "line " << c.line;
  }
  EXPECT_EQ(ByteSegment(u"\u00E9", true).eciNumber(), 26);
  EXPECT_EQ(ByteSegment(u"\u00E9", false).eciNumber(), 0);
  EXPECT_EQ(ByteSegment(u"abc", true).eciNumber(), 0);
  EXPECT_EQ(contentBytes(u"\u4E2D", true), (Bytes{0xE4, 0xB8, 0xAD}));
  EXPECT_EQ(getContentLength(u"\u4E2D", true), 3u);
}

// The designator takes 12 bits that the capacity table does not leave: version 1 at level H
// holds 9 data codewords, 72 bits, less 12 + 4 + 8 header bits: 6 content bytes.
TEST(EciMarking, VersionSearchCountsTheDesignator) {
  struct Case {
    int line;
    std::u16string text;
    int level;
    int version;  // 0: too long
  };
  const std::u16string e = u"\u00E9";    // 2 bytes
  const std::u16string zh = u"\u4E2D";  // 3 bytes
  const Case cases[] = {
      {__LINE__, repeat(e, 3), CorrectLevel::H, 1},
      {__LINE__, repeat(e, 3) + u"a", CorrectLevel::H, 2},
      // Version 1 at level L: 19 codewords, (152 - 24) / 8 = 16 bytes.
      {__LINE__, repeat(e, 8), CorrectLevel::L, 1},
      {__LINE__, repeat(e, 8) + u"a", CorrectLevel::L, 2},
      // Version 10 (16-bit count) at level M: 216 codewords, (1728 - 32) / 8 = 212 bytes,
      // one less than the table's 213 without a designator.
      {__LINE__, repeat(e, 106), CorrectLevel::M, 10},
      {__LINE__, repeat(e, 106) + u"a", CorrectLevel::M, 11},
      // Version 40: 2956, 2334, 1666 and 1276 codewords leave 2952, 2330, 1662, 1272 bytes.
      {__LINE__, repeat(zh, 984), CorrectLevel::L, 40},
      {__LINE__, repeat(zh, 984) + u"a", CorrectLevel::L, 0},
      {__LINE__, repeat(zh, 776) + u"ab", CorrectLevel::M, 40},
      {__LINE__, repeat(zh, 776) + u"abc", CorrectLevel::M, 0},
      {__LINE__, repeat(zh, 554), CorrectLevel::Q, 40},
      {__LINE__, repeat(zh, 554) + u"a", CorrectLevel::Q, 0},
      {__LINE__, repeat(zh, 424), CorrectLevel::H, 40},
      {__LINE__, repeat(zh, 424) + u"a", CorrectLevel::H, 0},
      // ASCII has no designator and keeps the table's capacity.
      {__LINE__, repeat(u"a", 2953), CorrectLevel::L, 40},
  };
  for (const Case& c : cases) {
    if (c.version == 0) {
      EXPECT_THROW(findTypeNumber(c.text, c.level, true), EncoderError) << "line " << c.line;
      EXPECT_THROW(makeSymbol(c.text, c.level, true), EncoderError) << "line " << c.line;
      continue;
    }
    EXPECT_EQ(findTypeNumber(c.text, c.level, true), c.version) << "line " << c.line;
    // The whole build must fit: no overflow at the boundary.
    const SymbolModel model = makeSymbol(c.text, c.level, true);
    EXPECT_EQ(model.typeNumber(), c.version) << "line " << c.line;
    EXPECT_EQ(model.errorCorrectLevel(), c.level) << "line " << c.line;
  }
}

TEST(Levels, SymbolAndCellListAtEachLevel) {
  // 30 bytes: versions 2, 3, 3 and 4 at L, M, Q and H in the standard's capacity table.
  const std::u16string text(30, u'x');
  const struct {
    int level;
    int version;
  } cases[] = {{CorrectLevel::L, 2}, {CorrectLevel::M, 3}, {CorrectLevel::Q, 3},
               {CorrectLevel::H, 4}};
  for (const auto& c : cases) {
    const SymbolModel model = makeSymbol(text, c.level, false);
    EXPECT_EQ(model.typeNumber(), c.version) << c.level;
    EXPECT_EQ(model.errorCorrectLevel(), c.level);
    QRCode qrcode;
    EXPECT_EQ(qrcode.makeCode(text, 256, 256, c.level, false), drawwww(model, 256, 256));
    EXPECT_EQ(qrcode.options().correctLevel, c.level);
    EXPECT_EQ(test(text, 256, 256, c.level, false), drawwww(model, 256, 256));
  }
  // The window's entry is level H without a designator.
  EXPECT_EQ(test(u"\u00E9t\u00E9", 99, 99), test(u"\u00E9t\u00E9", 99, 99, CorrectLevel::H, false));
  EXPECT_THROW(test(u"abc", 99, 99, 5, false), EncoderError);
}

}  // namespace
}  // namespace vantrel::encoder
