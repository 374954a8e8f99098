/*
 * Turns the optional -W and -H texts into a PictureSize, each read by app::TextToNumber then
 * app::IntegerFromNumber, or left at 256 when absent.
 */
#include "cli/picture_size.h"

#include "app/number_text.h"

namespace vantrel::cli {
namespace {

std::int32_t SizeFrom(const std::optional<std::string>& text) {
  return text ? app::IntegerFromNumber(app::TextToNumber(*text)) : 256;
}

}  // namespace

PictureSize SizeFromOptions(const std::optional<std::string>& width,
                            const std::optional<std::string>& height) {
  return {SizeFrom(width), SizeFrom(height)};
}

}  // namespace vantrel::cli
