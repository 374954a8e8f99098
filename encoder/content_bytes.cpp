/*
 * Each UTF-16 unit or surrogate pair becomes one code point. contentBytes writes each code point
 * out as UTF-8 through appendUtf8, while getContentLength only adds up utf8Width for it. Both then
 * apply the same byte-against-unit test to decide on the byte-order mark.
 */
#include "encoder/content_bytes.h"

namespace vantrel::encoder {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Calls emit(codePoint) for every character; a lone surrogate is U+FFFD.
template <typename Emit>
void forEachCodePoint(std::u16string_view text, Emit emit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is four UTF-8
      // bytes.
      emit(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      // A high surrogate at the end or before a non-low unit, or any stray low surrogate, lands
      // here; its one unit then takes three bytes.
      emit(kReplacement);
    } else {
      emit(static_cast<char32_t>(unit));
    }
  }
}

// The thresholds must match appendUtf8's branches, or the measured length would not match the
// bytes made.
std::size_t utf8Width(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

void appendUtf8(std::vector<std::uint8_t>& out, char32_t cp) {
  const auto byte = [](char32_t v) { return static_cast<std::uint8_t>(v); };
  if (cp < 0x80) {
    out.push_back(byte(cp));
  } else if (cp < 0x800) {
    // U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    out.push_back(byte(0xC0 | (cp >> 6)));
    out.push_back(byte(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(byte(0xE0 | (cp >> 12)));
    out.push_back(byte(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(byte(0xF0 | (cp >> 18)));
    out.push_back(byte(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(byte(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (cp & 0x3F)));
  }
}

// Every character at or above 0x80 takes more bytes than code units, so the byte count
// differs from the unit count exactly when the text is not plain ASCII.
bool needsPrefix(std::size_t bytes, std::u16string_view text) { return bytes != text.size(); }

}  // namespace

std::vector<std::uint8_t> contentBytes(std::u16string_view text, bool eci) {
  std::vector<std::uint8_t> bytes;
  // A unit gives at most three bytes (a pair of units gives four), plus three for the mark.
  bytes.reserve(text.size() * 3 + 3);
  forEachCodePoint(text, [&](char32_t cp) { appendUtf8(bytes, cp); });
  if (!eci && needsPrefix(bytes.size(), text))
    bytes.insert(bytes.begin(), std::begin(BYTE_ORDER_MARK), std::end(BYTE_ORDER_MARK));
  return bytes;
}

std::size_t getContentLength(std::u16string_view text, bool eci) {
  std::size_t bytes = 0;
  forEachCodePoint(text, [&](char32_t cp) { bytes += utf8Width(cp); });
  // "é" is 2 bytes against 1 unit, so it measures 5 without eci and 2 with it.
  return !eci && needsPrefix(bytes, text) ? bytes + std::size(BYTE_ORDER_MARK) : bytes;
}

}  // namespace vantrel::encoder
