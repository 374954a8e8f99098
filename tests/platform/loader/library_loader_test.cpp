/*
 * Tests how DLL names map to the project's shared-library files, the order of folders searched for
 * them, and how LoadLibraryA, GetProcAddress and FreeLibrary answer for real, missing and foreign
 * handles.
 */
#include "platform/loader/library_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::platform {
namespace {

TEST(LibraryLoader, DllNamesStandForOurLibraries) {
  // A .dll name maps, lowercased and in any case, to libvantrel-<name>.so. Names without that
  // suffix, full paths, and ".dll" with nothing before it come back unchanged.
  const struct {
    int line;
    const char* name;
    const char* file;
  } cases[] = {
      {__LINE__, "gdiplus.dll", "libvantrel-gdiplus.so"},
      {__LINE__, "GdiPlus.DLL", "libvantrel-gdiplus.so"},
      {__LINE__, "libz.so.1", "libz.so.1"},
      {__LINE__, "/opt/x/gdiplus.so", "/opt/x/gdiplus.so"},
      {__LINE__, ".dll", ".dll"},
  };
  for (const auto& c : cases) EXPECT_EQ(LibraryFileName(c.name), c.file) << "line " << c.line;
}

TEST(LibraryLoader, SearchesBesideTheExecutableThenItsLibraryFoldersThenTheSystem) {
  const std::vector<std::string> paths = LibrarySearchPaths("gdiplus.dll");
  // Finds the running executable's folder through the Linux /proc link.
  const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  // At least three fixed folders come first, with the bare file name last, left for the system
  // loader's own search.
  ASSERT_GE(paths.size(), 4u);
  EXPECT_EQ(paths[0], (here / "libvantrel-gdiplus.so").string());
  EXPECT_EQ(paths[1], (here.parent_path() / "lib" / "vantrel" / "libvantrel-gdiplus.so").string());
  EXPECT_EQ(paths[2], (here.parent_path() / "lib" / "libvantrel-gdiplus.so").string());
  EXPECT_EQ(paths.back(), "libvantrel-gdiplus.so");
  // A path is only ever opened as it is.
  EXPECT_EQ(LibrarySearchPaths("/opt/x/gdiplus.so"), std::vector<std::string>{"/opt/x/gdiplus.so"});
}

TEST(LibraryLoader, FindsTheGraphicsLibraryOfTheBuild) {
  HMODULE module = LoadLibraryA("gdiplus.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "GdiplusStartup"), nullptr);
  EXPECT_NE(GetProcAddress(module, "GdipFillPath"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
  EXPECT_EQ(FreeLibrary(module), 1);
  // The handle was released by the first call, so a second FreeLibrary answers 0.
  EXPECT_EQ(FreeLibrary(module), 0);  // loaded once, freed once
}

TEST(LibraryLoader, MissingLibrariesAndForeignHandlesAnswerFailure) {
  EXPECT_EQ(LoadLibraryA("no-such-library.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  int local = 0;
  // The address of a local was never returned by LoadLibraryA, so it is refused.
  EXPECT_EQ(GetProcAddress(&local, "GdiplusStartup"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "GdiplusStartup"), nullptr);
  EXPECT_EQ(FreeLibrary(&local), 0);
}

}  // namespace
}  // namespace vantrel::platform
