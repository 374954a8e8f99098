#pragma once
// Opens the companion module (qt_module_table.h) once, on the first call that needs it.
//
// The module is looked for as modules/companion_module.h describes; VANTREL_GDIPLUS_QT_MODULE,
// when set, names the one file to use instead. A module that cannot be opened, or that does
// not serve this version of the table, is not tried again.
#include "platform/gdiplus/qt_module/qt_module_table.h"

namespace vantrel::platform::gdiplus {

inline constexpr const char* kQtModuleName = "gdiplus-qt.dll";  // libvantrel-gdiplus-qt.so

// The module's table, or null when it cannot be had.
const VantrelQtModuleTable* QtModule();

}  // namespace vantrel::platform::gdiplus
