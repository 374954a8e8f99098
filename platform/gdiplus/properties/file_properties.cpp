// NOT YET BUILT: adds nothing until its owner builds it.
#include "platform/gdiplus/properties/file_properties.h"

namespace vantrel::platform::gdiplus {

void AttachFileProperties(std::span<const std::uint8_t>, Bitmap&) {}

}  // namespace vantrel::platform::gdiplus
