/*
 * Opens the companion table through a function-local static. The search runs once, with
 * thread-safe initialisation, and its result is cached for every later call, even when that result
 * is null.
 */
#include "platform/gdiplus/metadata_module/metadata_module_loader.h"

#include "platform/gdiplus/modules/companion_module.h"

namespace vantrel::platform::gdiplus {

const VantrelMetadataModuleTable* MetadataModule() {
  static const VantrelMetadataModuleTable* const table =
      OpenCompanionTable<VantrelMetadataModuleTable>(
          {kMetadataModuleName, "VANTREL_GDIPLUS_METADATA_MODULE", kMetadataModuleEntryName,
           VANTREL_METADATA_MODULE_VERSION});
  return table;
}

}  // namespace vantrel::platform::gdiplus
