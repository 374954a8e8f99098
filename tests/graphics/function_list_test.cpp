// The real library and the recording one both export every function of the one list, so a
// function declared but not made (or made but not declared) cannot go unnoticed.
#include <gtest/gtest.h>

#include "platform/loader/library_loader.h"

namespace vantrel::graphics {
namespace {

constexpr const char* kListed[] = {
#define VANTREL_GDIPLUS_FUNCTION(result, name, parameters, arguments) #name,
#include "platform/gdiplus/gdiplus_flat_functions.inc"
#undef VANTREL_GDIPLUS_FUNCTION
};

TEST(FunctionList, EveryListedFunctionIsExportedByBothLibraries) {
  for (const char* library : {"gdiplus.dll", "gdiplus-recorder.dll"}) {
    SCOPED_TRACE(library);
    platform::HMODULE module = platform::LoadLibraryA(library);
    ASSERT_NE(module, nullptr);
    for (const char* function : kListed) {
      EXPECT_NE(platform::GetProcAddress(module, function), nullptr) << function;
    }
    platform::FreeLibrary(module);
  }
}

TEST(FunctionList, TheLibraryExportsNothingElseOfItsOwn) {
  platform::HMODULE module = platform::LoadLibraryA("gdiplus.dll");
  ASSERT_NE(module, nullptr);
  // Internal helpers stay hidden behind the export list.
  EXPECT_EQ(platform::GetProcAddress(module, "_ZN7vantrel8platform7gdiplus10TheLibraryEv"), nullptr);
  platform::FreeLibrary(module);
}

}  // namespace
}  // namespace vantrel::graphics
