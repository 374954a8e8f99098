#pragma once
// The picture size the commands read from -W and -H, with the window's size-field rule.
#include <cstdint>
#include <optional>
#include <string>

namespace vantrel::cli {

struct PictureSize {
  std::int32_t width = 256;
  std::int32_t height = 256;
};

// Reads the -W and -H values with the size fields' rule ("12.9" -> 12, "２５６" -> 256,
// "abc" -> 0); a missing option keeps 256.
PictureSize SizeFromOptions(const std::optional<std::string>& width,
                            const std::optional<std::string>& height);

}  // namespace vantrel::cli
