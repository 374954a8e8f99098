#include "encoder/byte_segment.h"

#include "encoder/content_bytes.h"

namespace vantrel::encoder {

// Non-ASCII text is exactly the text whose UTF-8 takes more bytes than it has code units.
ByteSegment::ByteSegment(std::u16string_view data, bool eci)
    : data_(data),
      parsedData_(contentBytes(data, eci)),
      eciNumber_(eci && parsedData_.size() != data.size() ? UTF8_ECI : 0) {}

void ByteSegment::write(BitWriter& buffer) const {
  buffer.putBytes(parsedData_);
}

}  // namespace vantrel::encoder
