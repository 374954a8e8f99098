/*
 * Opens the companion module's table once, in a function-local static, and hands every later call
 * the same pointer, null included.
 */
#include "platform/gdiplus/qt_module/qt_module_loader.h"

#include "platform/gdiplus/modules/companion_module.h"

namespace vantrel::platform::gdiplus {

const VantrelQtModuleTable* QtModule() {
  static const VantrelQtModuleTable* const table =
      OpenCompanionTable<VantrelQtModuleTable>({kQtModuleName, "VANTREL_GDIPLUS_QT_MODULE",
                                                kQtModuleEntryName, VANTREL_QT_MODULE_VERSION});
  return table;
}

}  // namespace vantrel::platform::gdiplus
