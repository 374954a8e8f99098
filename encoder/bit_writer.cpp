#include "encoder/bit_writer.h"

#include <algorithm>

namespace vantrel::encoder {

void BitWriter::put(std::uint32_t num, int length) {
  if (length == 8 && length_ % 8 == 0) {
    buffer_.push_back(static_cast<std::uint8_t>(num));
    length_ += 8;
    return;
  }
  // Whole runs of bits at a time: what fits in the current byte, then the next.
  while (length > 0) {
    const int used = static_cast<int>(length_ % 8);
    if (used == 0) buffer_.push_back(0);
    const int take = std::min(length, 8 - used);
    const std::uint32_t bits = (num >> (length - take)) & ((1U << take) - 1);
    buffer_.back() |= static_cast<std::uint8_t>(bits << (8 - used - take));
    length_ += static_cast<std::size_t>(take);
    length -= take;
  }
}

void BitWriter::putBytes(std::span<const std::uint8_t> bytes) {
  const int used = static_cast<int>(length_ % 8);
  if (used == 0) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  } else {
    // Each byte ends the current partial byte and starts the next.
    for (const std::uint8_t byte : bytes) {
      buffer_.back() |= static_cast<std::uint8_t>(byte >> used);
      buffer_.push_back(static_cast<std::uint8_t>(byte << (8 - used)));
    }
  }
  length_ += bytes.size() * 8;
}

void BitWriter::putBit(bool bit) { put(bit ? 1 : 0, 1); }

void BitWriter::reserve(std::size_t bits) { buffer_.reserve((bits + 7) / 8); }

}  // namespace vantrel::encoder
