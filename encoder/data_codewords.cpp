// The data codewords: segment header, content bytes, terminator and pad codewords.
#include <string>

#include "encoder/entry.h"
#include "encoder/symbol_model.h"
#include "encoder/symbol_rules.h"

namespace vantrel::encoder {

std::vector<std::uint8_t> SymbolModel::createData(int typeNumber, int errorCorrectLevel,
                                                  std::span<const ByteSegment> dataList) {
  // The capacity in bits is the data codewords of all blocks together, times 8.
  const std::vector<EcBlock> rsBlocks = getRSBlocks(typeNumber, errorCorrectLevel);
  std::size_t totalDataCount = 0;
  for (const EcBlock& block : rsBlocks) totalDataCount += static_cast<std::size_t>(block.dataCount);
  const std::size_t capacity = totalDataCount * 8;
  BitWriter buffer;
  buffer.reserve(capacity);
  for (const ByteSegment& data : dataList) {
    // Assignment numbers below 128 take one byte.
    if (data.eciNumber() != 0) {
      buffer.put(MODE_ECI, 4);
      buffer.put(static_cast<std::uint32_t>(data.eciNumber()), 8);
    }
    buffer.put(static_cast<std::uint32_t>(data.mode()), 4);
    // The width of the count field depends on the mode and on the version.
    buffer.put(static_cast<std::uint32_t>(data.getLength()),
               SymbolRules::getLengthInBits(data.mode(), typeNumber));
    data.write(buffer);
  }
  // The check comes after all segments are written, so the message gives their full length.
  if (buffer.getLengthInBits() > capacity)
    throw EncoderError("code length overflow. (" + std::to_string(buffer.getLengthInBits()) + ">" +
                       std::to_string(capacity) + ")");
  // The four-bit terminator is only written when it fits. Since capacity is whole bytes, padding
  // to a byte boundary never passes it.
  if (buffer.getLengthInBits() + 4 <= capacity) buffer.put(0, 4);
  while (buffer.getLengthInBits() % 8 != 0) buffer.putBit(false);
  // PAD0 and PAD1 alternate, PAD0 first: three bytes short gives PAD0, PAD1, PAD0.
  while (true) {
    if (buffer.getLengthInBits() >= capacity) break;
    buffer.put(PAD0, 8);
    if (buffer.getLengthInBits() >= capacity) break;
    buffer.put(PAD1, 8);
  }
  return createBytes(buffer, rsBlocks);
}

}  // namespace vantrel::encoder
