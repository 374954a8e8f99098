#pragma once
// Opens the metadata module (metadata_module_table.h) once, on the first call that needs it.
//
// The module is looked for as modules/companion_module.h describes;
// VANTREL_GDIPLUS_METADATA_MODULE, when set, names the one file to use instead. A module that
// cannot be opened, or that does not serve this version of the table, is not tried again.
#include "platform/gdiplus/metadata_module/metadata_module_table.h"

namespace vantrel::platform::gdiplus {

inline constexpr const char* kMetadataModuleName =
    "gdiplus-metadata.dll";  // libvantrel-gdiplus-metadata.so

// The module's table, or null when it cannot be had.
const VantrelMetadataModuleTable* MetadataModule();

}  // namespace vantrel::platform::gdiplus
