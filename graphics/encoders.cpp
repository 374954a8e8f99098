#include "graphics/encoders.h"

#include <algorithm>
#include <new>
#include <optional>

#include "graphics/flat_functions.h"
#include "graphics/native_records.h"
#include "graphics/session.h"
#include "graphics/text_helpers.h"

namespace vantrel::graphics {
namespace {

// The library's encoder records, with the statuses stored; nothing when it cannot tell their
// size. Throws std::bad_alloc.
std::optional<RecordBuffer> FetchEncoderRecords(gp::UINT& count) {
  gp::UINT size = 0;
  LastGdipStatus = Flat().GdipGetImageEncodersSize(&count, &size);
  if (LastGdipStatus != gp::Ok) return std::nullopt;
  std::optional<RecordBuffer> buffer(std::in_place, size);
  LastGdipStatus =
      Flat().GdipGetImageEncoders(count, size, static_cast<gp::ImageCodecInfo*>(buffer->data()));
  return buffer;
}

}  // namespace

std::int32_t ListEncoders(std::vector<CodecInfo>& encoders) {
  gp::UINT count = 0;
  try {
    const std::optional<RecordBuffer> buffer = FetchEncoderRecords(count);
    if (!buffer) return 0;
    encoders = ReadCodecRecords(*buffer, count);
  } catch (const std::bad_alloc&) {
    encoders.clear();
  }
  return static_cast<std::int32_t>(encoders.size());
}

// Every save asks: only the two identifiers are read, not every record's texts.
std::string FindEncoder(std::string_view formatId) {
  gp::UINT count = 0;
  try {
    const std::optional<RecordBuffer> buffer = FetchEncoderRecords(count);
    if (!buffer) return {};
    const std::size_t records =
        std::min<std::size_t>(count, buffer->size() / sizeof(gp::ImageCodecInfo));
    const auto* codecs = static_cast<const gp::ImageCodecInfo*>(buffer->data());
    for (std::size_t i = 0; i < records; ++i) {
      if (GuidToText(codecs[i].FormatID) == formatId) return GuidToText(codecs[i].Clsid);
    }
  } catch (const std::bad_alloc&) {  // none found, as when the list cannot be made
  }
  return {};
}

}  // namespace vantrel::graphics
