// The one symbol the companion module exports.
#include "platform/gdiplus/qt_module/module_functions_p.h"

namespace {

// The order of the entries must match the fields of VantrelQtModuleTable; the table also carries
// its version and its own size.
constexpr VantrelQtModuleTable kTable{
    VANTREL_QT_MODULE_VERSION,
    sizeof(VantrelQtModuleTable),
    &vantrel::platform::gdiplus::qt_module::EncodeBmp,
    &vantrel::platform::gdiplus::qt_module::QuantizeColours,
    &vantrel::platform::gdiplus::qt_module::StrokePolygons,
    &vantrel::platform::gdiplus::qt_module::SimplifyPolygons,
    &vantrel::platform::gdiplus::qt_module::ReadImage,
    &vantrel::platform::gdiplus::qt_module::ConvertToSrgb,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VantrelQtModuleTable*
VantrelGdiplusQtModule(std::uint32_t version) {
  // Only an exact version match gets the table; any other version gets null.
  return version == VANTREL_QT_MODULE_VERSION ? &kTable : nullptr;
}
