#pragma once
// Chooses the smallest version whose byte-mode capacity holds the content.
#include <string_view>

namespace vantrel::encoder {

// A version from 1 to 40; throws EncoderError "Too long data" beyond version 40's capacity
// (1,273 bytes at level H). With eci (see ByteSegment) the designator's 12 bits count too.
int findTypeNumber(std::u16string_view text, int correctLevel, bool eci = false);

}  // namespace vantrel::encoder
