/*
 * Checks the encoder parameters passed to a save against what each encoder kind takes, and writes
 * the list of parameters each kind offers. OffersOf is the one table of offers.
 * EncoderParameterListSize and WriteEncoderParameterList both walk it, so the size asked for and
 * the bytes written agree. ReadEncoderOptions stores each accepted value in EncoderOptions and
 * stops at the first value it refuses.
 */
#include "platform/gdiplus/codecs/encoder_options.h"

#include <cstddef>
#include <cstring>

namespace vantrel::platform::gdiplus {
namespace {

struct ParameterOffer {
  GUID id;
  EncoderParameterValueType type;
  std::vector<std::uint32_t> values;  // LongRange: low, high
};

// Builds the table afresh on each call; a kind not listed offers nothing, which yields a list with
// Count 0.
std::vector<ParameterOffer> OffersOf(EncoderKind kind) {
  switch (kind) {
    case EncoderKind::Jpeg:
      return {{EncoderQuality, EncoderParameterValueTypeLongRange, {0, 100}}};
    case EncoderKind::Tiff:
      return {{EncoderCompression,
               EncoderParameterValueTypeLong,
               {EncoderValueCompressionLZW, EncoderValueCompressionCCITT3,
                EncoderValueCompressionRle, EncoderValueCompressionCCITT4,
                EncoderValueCompressionNone}},
              {EncoderColorDepth, EncoderParameterValueTypeLong, {1, 8, 24, 32}},
              {EncoderSaveFlag, EncoderParameterValueTypeLong, {EncoderValueMultiFrame}}};
    case EncoderKind::Gif:
      return {{EncoderSaveFlag, EncoderParameterValueTypeLong, {EncoderValueMultiFrame}}};
    default:
      return {};
  }
}

// The bytes before the Parameter array, padding included. Records start here, not at
// sizeof(EncoderParameters), which already holds one record.
constexpr std::size_t kHeaderSize = offsetof(EncoderParameters, Parameter);

// Reads only the first value, and only from a Long parameter with at least one value. A LongRange
// or any other type yields nothing, which the caller turns into InvalidParameter.
std::optional<std::uint32_t> SingleLong(const EncoderParameter& parameter) {
  if (parameter.NumberOfValues < 1 || parameter.Value == nullptr) return std::nullopt;
  if (parameter.Type != EncoderParameterValueTypeLong) return std::nullopt;
  std::uint32_t value;
  std::memcpy(&value, parameter.Value, sizeof value);
  return value;
}

// Treats the compression values from LZW through None as one unbroken range of enum values.
bool IsCompression(std::uint32_t value) {
  return value >= EncoderValueCompressionLZW && value <= EncoderValueCompressionNone;
}

bool IsSaveFlag(std::uint32_t value) {
  return value == EncoderValueMultiFrame || value == EncoderValueLastFrame ||
         value == EncoderValueFlush || value == EncoderValueFrameDimensionPage ||
         value == EncoderValueFrameDimensionTime;
}

}  // namespace

GpStatus ReadEncoderOptions(EncoderKind kind, const EncoderParameters* parameters,
                            EncoderOptions& options) {
  // With no parameters, `options` stays as the caller set it.
  if (parameters == nullptr) return Ok;
  // The records run past the declared array; index through a pointer.
  const EncoderParameter* records = parameters->Parameter;
  for (UINT32 i = 0; i < parameters->Count; ++i) {
    const EncoderParameter& parameter = records[i];
    const auto value = SingleLong(parameter);
    // A refusal partway through leaves earlier values stored: with Quality 80 then Quality 150,
    // quality is 80 and the answer is InvalidParameter.
    if (!value) return InvalidParameter;
    if (kind == EncoderKind::Jpeg && parameter.Guid == EncoderQuality) {
      if (*value > 100) return InvalidParameter;
      options.quality = static_cast<int>(*value);
    } else if (kind == EncoderKind::Tiff && parameter.Guid == EncoderCompression) {
      if (!IsCompression(*value)) return InvalidParameter;
      options.compression = static_cast<EncoderValue>(*value);
    } else if (kind == EncoderKind::Tiff && parameter.Guid == EncoderColorDepth) {
      if (*value != 1 && *value != 8 && *value != 24 && *value != 32) return InvalidParameter;
      options.colourDepth = static_cast<int>(*value);
    } else if (parameter.Guid == EncoderSaveFlag) {
      // Only TIFF and GIF hold many images; the flag is meaningless but harmless for the others.
      if (!IsSaveFlag(*value)) return InvalidParameter;
      options.saveFlag = static_cast<EncoderValue>(*value);
    } else {
      // A GUID this kind does not take, such as Quality for TIFF, is refused rather than skipped.
      return InvalidParameter;
    }
  }
  return Ok;
}

UINT EncoderParameterListSize(EncoderKind kind) {
  // Sums the header, one record per offer and four bytes per number. JPEG's one range needs
  // kHeaderSize + sizeof(EncoderParameter) + 8.
  std::size_t size = kHeaderSize;
  for (const ParameterOffer& offer : OffersOf(kind)) {
    size += sizeof(EncoderParameter) + offer.values.size() * sizeof(std::uint32_t);
  }
  // Never below sizeof(EncoderParameters), which a kind with no offers still needs.
  return static_cast<UINT>(size < sizeof(EncoderParameters) ? sizeof(EncoderParameters) : size);
}

GpStatus WriteEncoderParameterList(EncoderKind kind, UINT size, EncoderParameters* buffer) {
  if (buffer == nullptr) return InvalidParameter;
  if (size < EncoderParameterListSize(kind)) return InsufficientBuffer;
  const std::vector<ParameterOffer> offers = OffersOf(kind);
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
  // Values go after the last record, so every record's Value points inside the same buffer.
  std::uint8_t* values = bytes + kHeaderSize + offers.size() * sizeof(EncoderParameter);
  buffer->Count = static_cast<UINT32>(offers.size());
  EncoderParameter* records = buffer->Parameter;
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const ParameterOffer& offer = offers[i];
    EncoderParameter& parameter = records[i];
    parameter.Guid = offer.id;
    parameter.Type = offer.type;
    // A range is one value made of two numbers.
    parameter.NumberOfValues = static_cast<UINT32>(
        offer.type == EncoderParameterValueTypeLongRange ? offer.values.size() / 2
                                                         : offer.values.size());
    // Points at this offer's numbers, which the next two lines copy in and step past.
    parameter.Value = values;
    std::memcpy(values, offer.values.data(), offer.values.size() * sizeof(std::uint32_t));
    values += offer.values.size() * sizeof(std::uint32_t);
  }
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
