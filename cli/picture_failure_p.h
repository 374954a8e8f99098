#pragma once
// Why the graphics layer made no picture of a size: one message for every kind of picture.
#include <cstdint>
#include <string>

namespace vantrel::cli {

// Beyond the graphics library's limits, memory that ran out, or (rarely) neither.
std::string NoPictureReason(std::int32_t width, std::int32_t height);

}  // namespace vantrel::cli
