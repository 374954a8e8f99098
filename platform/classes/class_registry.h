#pragma once
// The process's class registry and object creation, with ole32's names and results. It
// starts with the classes that come with the platform (installed_classes.h); sitting above
// both the automation runtime and those classes, it keeps them free of each other.
//
// Creation needs an initialised apartment on the calling thread (com_runtime.h).
#include <functional>
#include <string_view>

#include "platform/automation/automation_types.h"
#include "platform/automation/com_ptr.h"

namespace vantrel::platform {

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// Looks a ProgID up in the class registry, ignoring ASCII case. CO_E_CLASSSTRING when unknown.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// Makes a new object of a registered class and answers the interface asked for.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object);

// A class factory answers a new object, or null when it cannot make one.
using ClassFactory = std::function<ComPtr<IUnknown>()>;
// Adds (or replaces) a class in the process's registry.
void RegisterClassObject(std::u16string_view progId, const CLSID& clsid, ClassFactory factory);

}  // namespace vantrel::platform
