/*
 * Turns a RenderRequest's content, level letter and eci flag into the encoder's inputs, converting
 * the UTF-8 content to UTF-16 afresh for each encoder call. SymbolError checks a request before
 * MakeRequestSymbol builds its symbol, and describes version 40's byte capacity when the content
 * does not fit.
 */
#include "cli/request_symbol_p.h"

#include <cctype>

#include "encoder/byte_segment.h"
#include "encoder/capacity_table.h"
#include "encoder/content_bytes.h"
#include "encoder/correct_level.h"
#include "encoder/entry.h"
#include "encoder/qr_code.h"
#include "encoder/version_search.h"
#include "platform/text/code_page.h"

namespace vantrel::cli {

std::optional<int> CorrectLevelOf(char letter) {
  // The cast to unsigned char keeps std::toupper defined for bytes above 127, so a negative char
  // returns nothing.
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'L': return encoder::CorrectLevel::L;
    case 'M': return encoder::CorrectLevel::M;
    case 'Q': return encoder::CorrectLevel::Q;
    case 'H': return encoder::CorrectLevel::H;
    default: return std::nullopt;
  }
}

std::string SymbolError(const RenderRequest& request) {
  const std::optional<int> level = CorrectLevelOf(request.level);
  if (!level) return "the error-correction level must be L, M, Q or H";
  try {
    // Called only for whether it throws: a return means some version holds the content at this
    // level and marking.
    encoder::findTypeNumber(platform::Utf8ToUtf16(request.content), *level, request.eci);
    return {};
  } catch (const encoder::EncoderError&) {
  }
  // Version 40's byte capacity; non-ASCII text gives 3 bytes to the byte-order mark, or
  // 12 bits (a byte and a half, rounded up) to the ECI designator.
  const int capacity = encoder::CAPACITY_TABLE[39][encoder::levelOffset(*level)];
  // A capacity of 100 would report 97 without eci and 99 with it.
  const int nonAscii = request.eci ? capacity - 1 : capacity - 3;
  return "content too long for a QR code at level " +
         std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(request.level)))) +
         " (at most " + std::to_string(capacity) + " bytes, " + std::to_string(nonAscii) +
         " for non-ASCII text)";
}

std::vector<std::uint8_t> CarriedBytes(const RenderRequest& request) {
  return encoder::contentBytes(platform::Utf8ToUtf16(request.content), request.eci);
}

bool CarriesEci(const RenderRequest& request) {
  return encoder::ByteSegment(platform::Utf8ToUtf16(request.content), request.eci).eciNumber() != 0;
}

RequestSymbol MakeRequestSymbol(const RenderRequest& request) {
  // SymbolError runs first, so the level is known to be valid when CorrectLevelOf is dereferenced
  // below.
  RequestSymbol symbol{{}, SymbolError(request)};
  if (!symbol.error.empty()) return symbol;
  try {
    symbol.model.emplace(encoder::makeSymbol(platform::Utf8ToUtf16(request.content),
                                             *CorrectLevelOf(request.level), request.eci));
  } catch (const encoder::EncoderError& error) {
    // makeSymbol can still fail after the check; its message becomes the request's error and the
    // model stays empty.
    symbol.error = error.what();
  }
  return symbol;
}

}  // namespace vantrel::cli
