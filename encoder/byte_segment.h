#pragma once
// The content as one byte-mode segment.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/bit_writer.h"

namespace vantrel::encoder {

struct SegmentMode {
  static constexpr int MODE_NUMBER = 1;
  static constexpr int MODE_ALPHA_NUM = 2;
  static constexpr int MODE_8BIT_BYTE = 4;
  static constexpr int MODE_KANJI = 8;
};

// Mode indicator of an ECI designator.
inline constexpr int MODE_ECI = 7;

class ByteSegment {
 public:
  // With eci, non-ASCII data is marked as UTF-8 by an ECI designator in front of the segment
  // instead of the byte-order mark; ASCII data needs neither.
  explicit ByteSegment(std::u16string_view data, bool eci = false);

  int mode() const { return SegmentMode::MODE_8BIT_BYTE; }
  const std::u16string& data() const { return data_; }
  const std::vector<std::uint8_t>& parsedData() const { return parsedData_; }
  // The ECI assignment number to write before the segment, or 0 for none.
  int eciNumber() const { return eciNumber_; }

  int getLength() const { return static_cast<int>(parsedData_.size()); }
  void write(BitWriter& buffer) const;

 private:
  std::u16string data_;
  std::vector<std::uint8_t> parsedData_;
  int eciNumber_ = 0;
};

}  // namespace vantrel::encoder
