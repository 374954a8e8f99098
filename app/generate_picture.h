#pragma once
// The Generate pipeline: the QR symbol of a content painted cell by cell and encoded as PNG.
#include <cstdint>
#include <string_view>
#include <vector>

#include "encoder/correct_level.h"
#include "graphics/image_wrap.h"

namespace vantrel::app {

// What a caller outside the window may choose for the same pipeline: the encoder's format
// identifier, the error-correction level and the ECI marking of UTF-8 content.
struct PictureChoices {
  std::string_view format = graphics::kPngFormat;
  int correctLevel = encoder::CorrectLevel::H;
  bool eci = false;
};

// Paints the symbol of `content` (ANSI text, UTF-8 here) onto a width x height ARGB bitmap,
// one black or white rectangle per module and no quiet zone, and returns the PNG file.
// Empty when no picture could be made (a size of 0 or less, beyond 65,535 a side or 2^28
// pixels in all, no graphics library). Content beyond the largest symbol (see
// ContentFitsSymbol) gives a fully transparent picture. Starts the graphics session when
// none runs and always stops it; not for use from more than one thread.
std::vector<std::uint8_t> GeneratePicture(std::string_view content, std::int32_t width,
                                          std::int32_t height);
// The same pipeline with the symbol and the file made as chosen; the default choices give
// exactly the bytes above. Content beyond the chosen level's capacity gives a fully transparent picture.
std::vector<std::uint8_t> GeneratePicture(std::string_view content, std::int32_t width,
                                          std::int32_t height, const PictureChoices& choices);

}  // namespace vantrel::app
