#pragma once
// What the picture commands share: the window's picture itself,
// refused with a message where the window would show nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/picture_size.h"
#include "cli/render.h"

namespace vantrel::cli {

struct PictureResult {
  std::vector<std::uint8_t> png;  // the bytes Generate gives the preview; empty on error
  std::string error;              // why there is no picture
};

// Why the window's pipeline made no picture of this size: beyond the graphics library's
// limits, or memory ran out.
std::string NoPictureReason(PictureSize size);

// The message for a failed Render: where the window's picture of a size within the graphics
// library's limits was refused because memory ran out, it says so.
std::string ExplainRenderError(const RenderRequest& request, std::string error);

// The PNG for content, or an error for content too long for a symbol and for a size that
// makes no picture.
PictureResult MakePicture(std::string_view content, PictureSize size);

}  // namespace vantrel::cli
