// The one symbol the metadata module exports.
#include "platform/gdiplus/metadata_module/module_functions_p.h"

namespace {

// `size` is this build's table size, which MetadataModuleHas checks entry offsets against; being
// constexpr, the table needs no set-up at run time.
constexpr VantrelMetadataModuleTable kTable{
    VANTREL_METADATA_MODULE_VERSION,
    sizeof(VantrelMetadataModuleTable),
    &vantrel::platform::gdiplus::metadata_module::ReadItems,
    &vantrel::platform::gdiplus::metadata_module::WriteItems,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VantrelMetadataModuleTable*
VantrelGdiplusMetadataModule(std::uint32_t version) {
  if (version != VANTREL_METADATA_MODULE_VERSION) return nullptr;
  // Runs only once the version matches, before any entry of the table can be called.
  vantrel::platform::gdiplus::metadata_module::QuietExiv2();
  return &kTable;
}
