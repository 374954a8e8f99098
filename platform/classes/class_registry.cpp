/*
 * Keeps the process's list of classes, seeded from the installed ones on first use, and resolves
 * ProgIDs to CLSIDs and CLSIDs to factories for CoCreateInstance. Every lookup and addition holds
 * the one mutex, so any thread may register or create. The factory is copied out under the lock
 * and run after it is released.
 */
#include "platform/classes/class_registry.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/automation/com_runtime.h"
#include "platform/classes/installed_classes.h"

namespace vantrel::platform {
namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

struct ClassEntry {
  std::u16string progId;
  CLSID clsid;
  ClassFactory factory;
};

class ClassRegistry {
 public:
  // Built on first use; C++ runs that initialisation once even when threads race to it.
  static ClassRegistry& Instance() {
    static ClassRegistry registry;
    return registry;
  }

  ClassRegistry() {
    for (const InstalledClass& installed : InstalledClasses())
      entries_.push_back({std::u16string(installed.progId), installed.clsid, installed.create});
  }

  void Add(std::u16string_view progId, const CLSID& clsid, ClassFactory factory) {
    std::lock_guard lock(mutex_);
    for (ClassEntry& entry : entries_) {
      // A ProgID matching ignoring case, or a CLSID already present, replaces that entry in place,
      // so registering "vbscript.regexp" with a new factory overrides the installed one; only the
      // first matching entry is replaced.
      if (EqualsIgnoringCase(entry.progId, progId) || entry.clsid == clsid) {
        entry = {std::u16string(progId), clsid, std::move(factory)};
        return;
      }
    }
    entries_.push_back({std::u16string(progId), clsid, std::move(factory)});
  }

  bool Find(std::u16string_view progId, CLSID& clsid) {
    std::lock_guard lock(mutex_);
    for (const ClassEntry& entry : entries_) {
      if (EqualsIgnoringCase(entry.progId, progId)) {
        clsid = entry.clsid;
        return true;
      }
    }
    return false;
  }

  // Answers a copy, so the caller can run it without the lock; an empty function when the CLSID is
  // unknown.
  ClassFactory FactoryOf(const CLSID& clsid) {
    std::lock_guard lock(mutex_);
    for (const ClassEntry& entry : entries_)
      if (entry.clsid == clsid) return entry.factory;
    return {};
  }

 private:
  std::mutex mutex_;
  std::vector<ClassEntry> entries_;
};

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  return ClassRegistry::Instance().Find(progId, *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // *object is already null here, so every failure below leaves the caller with nothing.
  if (!IsApartmentInitialised()) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  const ClassFactory factory = ClassRegistry::Instance().FactoryOf(clsid);
  if (!factory) return REGDB_E_CLASSNOTREG;
  ComPtr<IUnknown> made;
  try {
    made = factory();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  // A factory answering null is reported as out of memory.
  if (!made) return E_OUTOFMEMORY;
  // QueryInterface adds the caller's reference; the one held in made goes when made leaves scope.
  return made->QueryInterface(iid, object);
}

void RegisterClassObject(std::u16string_view progId, const CLSID& clsid, ClassFactory factory) {
  ClassRegistry::Instance().Add(progId, clsid, std::move(factory));
}

}  // namespace vantrel::platform
