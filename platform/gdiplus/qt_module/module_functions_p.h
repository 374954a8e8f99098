/*
 * Declares the six functions that module_entry.cpp puts into the module table, each defined in its
 * own file under the qt_module namespace. Each answers a status as int32. EncodeBmp,
 * StrokePolygons, SimplifyPolygons and ReadImage hand their results to a caller's callback along
 * with its context pointer, while QuantizeColours and ConvertToSrgb write into buffers the caller
 * provides.
 */
#pragma once
// The companion module's entries, one file each.
#include <cstdint>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/modules/module_guard_p.h"
#include "platform/gdiplus/qt_module/qt_module_table.h"

namespace vantrel::platform::gdiplus::qt_module {

std::int32_t EncodeBmp(const VantrelQtPixels* pixels, VantrelQtWrite write, void* context);
std::int32_t QuantizeColours(const VantrelQtPixels* pixels, std::uint32_t* palette,
                             std::uint32_t* paletteSize, std::uint8_t* indices);
std::int32_t StrokePolygons(const VantrelQtPolygon* polygons, std::size_t count,
                            const VantrelQtPen* pen, double flatness, VantrelQtTakePolygon take,
                            void* context);
std::int32_t SimplifyPolygons(const VantrelQtPolygon* polygons, std::size_t count,
                              std::int32_t fillMode, VantrelQtTakePolygon take, void* context);
std::int32_t ReadImage(const std::uint8_t* file, std::size_t size, const char* format,
                       std::int32_t index, std::int64_t maxSide, std::int64_t maxPixels,
                       VantrelQtTakeDecoded take, void* context);
std::int32_t ConvertToSrgb(const std::uint8_t* profile, std::size_t size,
                           const VantrelQtMutablePixels* pixels);

}  // namespace vantrel::platform::gdiplus::qt_module
