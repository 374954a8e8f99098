#pragma once
// The companion module's entries, one file each.
#include "platform/gdiplus/qt_module/qt_module_table.h"

namespace vantrel::platform::gdiplus::qt_module {

std::int32_t EncodeBmp(const VantrelQtPixels* pixels, VantrelQtWrite write, void* context);
std::int32_t QuantizeColours(const VantrelQtPixels* pixels, std::uint32_t* palette,
                             std::uint32_t* paletteSize, std::uint8_t* indices);

}  // namespace vantrel::platform::gdiplus::qt_module
