/*
 * Counts, per thread, how often the apartment was entered and in which mode, answering as ole32
 * does.
 */
#include "platform/automation/com_runtime.h"

namespace vantrel::platform {
namespace {

struct Apartment {
  int count = 0;
  DWORD mode = COINIT_APARTMENTTHREADED;
};
thread_local Apartment apartment;

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void* reserved, DWORD mode) {
  if (reserved != nullptr) return E_INVALIDARG;
  if (mode != COINIT_APARTMENTTHREADED && mode != COINIT_MULTITHREADED) return E_INVALIDARG;
  // A further entry must ask for the mode already in force; the mode can change only once the
  // count is back at zero.
  if (apartment.count > 0 && apartment.mode != mode) return RPC_E_CHANGED_MODE;
  apartment.mode = mode;
  return apartment.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (apartment.count > 0) --apartment.count;
}

bool IsApartmentInitialised() { return apartment.count > 0; }

}  // namespace vantrel::platform
