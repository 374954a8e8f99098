#pragma once
// Apartment initialisation, with ole32's names and results. Object creation lives with the
// class registry (platform/classes), above the runtime and the classes it makes.
//
// Each thread keeps its own initialisation count: CoInitialize adds one (S_OK for the first,
// S_FALSE after), CoUninitialize takes one away; objects can only be created while the count
// is above zero (CO_E_NOTINITIALIZED otherwise). Objects already made keep working after
// the last CoUninitialize; they live until their last reference goes.
#include "platform/automation/automation_types.h"

namespace vantrel::platform {

inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD mode);
void CoUninitialize();
// True while the calling thread's initialisation count is above zero.
bool IsApartmentInitialised();

}  // namespace vantrel::platform
