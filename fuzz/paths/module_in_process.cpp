// The companion module's table straight from its sources, linked in: the fuzz target needs
// no library on disk.
#include "platform/gdiplus/qt_module/qt_module_loader.h"

extern "C" const VantrelQtModuleTable* VantrelGdiplusQtModule(std::uint32_t version);

namespace vantrel::platform::gdiplus {

const VantrelQtModuleTable* QtModule() { return VantrelGdiplusQtModule(VANTREL_QT_MODULE_VERSION); }

}  // namespace vantrel::platform::gdiplus
