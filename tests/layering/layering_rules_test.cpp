// The rules on a small tree that breaks each of them once, beside lines that look alike but
// are allowed.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "layering_rules.h"

namespace vantrel::layering {
namespace {
namespace fs = std::filesystem;

// Each instance owns a fresh folder under the system temp directory. The folder is removed with
// everything written into it when the fixture goes out of scope, so tests never see each other's
// files.
class FixtureTree {
 public:
  FixtureTree() {
    std::random_device seed;
    // The random suffix keeps fixtures of runs that overlap in time in separate folders.
    root_ = fs::temp_directory_path() / ("vantrel-layering-" + std::to_string(seed()));
    fs::create_directories(root_);
  }
  ~FixtureTree() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ignored);
  }
  // Paths are relative to the root and use '/'; missing parent folders are made first.
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    // The stream is a temporary, so the file is written and closed before Write returns.
    std::ofstream(root_ / file) << text;
  }
  SourceTree Read() const { return ReadSourceTree(root_); }

 private:
  fs::path root_;
};

// Matches by substring, so a test may give just "path:line:" or add the rule's wording. The
// trailing colon keeps "uses_qt.cpp:2:" from matching a breach at ":21:".
bool Names(const std::vector<std::string>& breaches, const std::string& where) {
  for (const std::string& breach : breaches)
    if (breach.find(where) != std::string::npos) return true;
  return false;
}

// Three breaches are expected: the Qt include in script/, the Qt6::Gui link in encoder/, and the
// find_package in graphics/, which must match despite the space after the parenthesis. app/,
// platform/ and tests/ are allowed, and cli/ names Qt6::Gui only in a comment, which the read
// drops.
TEST(LayeringRules, QtOutsideAppAndPlatformIsNamed) {
  FixtureTree tree;
  tree.Write("script/uses_qt.cpp", "#include <string>\n#include <QImage>\n");
  tree.Write("encoder/CMakeLists.txt", "add_library(enc x.cpp)\ntarget_link_libraries(enc PRIVATE Qt6::Gui)\n");
  tree.Write("graphics/CMakeLists.txt", "find_package( Qt6 REQUIRED COMPONENTS Gui)\n");
  tree.Write("app/window.cpp", "#include <QWidget>\n");
  tree.Write("platform/dialog/dialog.cpp", "#include <QtWidgets/QFileDialog>\n");
  tree.Write("tests/app/t.cpp", "#include <QTest>\n");
  tree.Write("cli/CMakeLists.txt", "# no Qt6::Gui here\nadd_executable(cli main.cpp)\n");

  const auto breaches = QtOutsideItsFolders(tree.Read());
  EXPECT_EQ(breaches.size(), 3u);
  EXPECT_TRUE(Names(breaches, "script/uses_qt.cpp:2:"));
  EXPECT_TRUE(Names(breaches, "encoder/CMakeLists.txt:2:"));
  EXPECT_TRUE(Names(breaches, "graphics/CMakeLists.txt:1:"));
}

TEST(LayeringRules, LibrariesOutsidePlatformAreNamed) {
  FixtureTree tree;
  tree.Write("graphics/encode.cpp", "#include <png.h>\n");
  tree.Write("script/match.cpp", "#include \"pcre2.h\"\n");
  // The link command spans three lines. The breach is expected on the third, the line holding
  // ZLIB::ZLIB, not on the line where the command starts.
  tree.Write("encoder/CMakeLists.txt", "target_link_libraries(enc\n  PRIVATE\n  ZLIB::ZLIB)\n");
  tree.Write("app/CMakeLists.txt", "pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)\n");
  tree.Write("app/read.cpp", "#include <ZXing/ReadBarcode.h>\n");
  // Allowed: platform/, the harness folders, ZXing in cli/, and mere mentions in comments.
  tree.Write("platform/gdiplus/png.cpp", "#include <png.h>\n#include <zlib.h>\n#include <tiffio.h>\n");
  tree.Write("platform/regexp/CMakeLists.txt", "target_link_libraries(r PRIVATE PkgConfig::PCRE2_16)\n");
  tree.Write("tests/support/CMakeLists.txt", "find_package(ZXing REQUIRED)\n");
  // PNG::PNG appears only after '#', so comment stripping alone keeps this line from counting as a
  // libpng link.
  tree.Write("cli/CMakeLists.txt", "target_link_libraries(cli PRIVATE ZXing::ZXing) # checks PNG::PNG output\n");
  tree.Write("cli/verify.cpp", "#include <ZXing/ReadBarcode.h>\n");
  tree.Write("script/CMakeLists.txt", "# the matcher sits on PCRE2 through platform/regexp\n");

  const auto breaches = LibrariesOutsidePlatform(tree.Read());
  EXPECT_EQ(breaches.size(), 5u);
  EXPECT_TRUE(Names(breaches, "graphics/encode.cpp:1: includes libpng"));
  EXPECT_TRUE(Names(breaches, "script/match.cpp:1: includes PCRE2"));
  EXPECT_TRUE(Names(breaches, "encoder/CMakeLists.txt:3: links zlib"));
  EXPECT_TRUE(Names(breaches, "app/CMakeLists.txt:1: links PCRE2"));
  EXPECT_TRUE(Names(breaches, "app/read.cpp:1: includes ZXing"));
}

TEST(LayeringRules, PlatformReachingAboveItIsNamed) {
  FixtureTree tree;
  // Defines vantrel_graphics in graphics/, which makes linking it from platform/gdiplus a reach
  // upward.
  tree.Write("graphics/CMakeLists.txt", "add_library(vantrel_graphics image.cpp)\n");
  // The first include stays inside platform/ and is allowed; only the second is a breach.
  tree.Write("platform/gdiplus/bitmap.cpp", "#include \"platform/com/com_types.h\"\n#include \"graphics/image.h\"\n");
  tree.Write("platform/gdiplus/CMakeLists.txt", "target_link_libraries(gdi PRIVATE vantrel_graphics)\n");
  tree.Write("graphics/image.cpp", "#include \"platform/gdiplus/flat.h\"\n");

  const auto breaches = PlatformReachingUp(tree.Read());
  EXPECT_EQ(breaches.size(), 2u);
  EXPECT_TRUE(Names(breaches, "platform/gdiplus/bitmap.cpp:2:"));
  EXPECT_TRUE(Names(breaches, "platform/gdiplus/CMakeLists.txt:1:"));
}

TEST(LayeringRules, CycleBetweenPlatformComponentsIsNamedWithItsFiles) {
  FixtureTree tree;
  // The first include stays within automation/ and adds no edge. The second gives automation ->
  // regexp, which object.h closes with regexp -> automation; memory -> com lies outside the cycle.
  tree.Write("platform/automation/runtime.cpp", "#include \"platform/automation/bstr.h\"\n#include \"platform/regexp/object.h\"\n");
  tree.Write("platform/regexp/object.h", "#include \"platform/automation/dispatch.h\"\n");
  tree.Write("platform/memory/stream.h", "#include \"platform/com/com_types.h\"\n");

  const auto breaches = PlatformCycles(tree.Read());
  // A cycle yields one breach naming the file and line of its edges, not one breach per edge.
  ASSERT_EQ(breaches.size(), 1u);
  EXPECT_TRUE(Names(breaches, "platform/automation/runtime.cpp:2:"));
  EXPECT_TRUE(Names(breaches, "platform/regexp/object.h:1:"));
}

TEST(LayeringRules, CycleThroughBuildTargetsIsFound) {
  FixtureTree tree;
  // lib_a links lib_b, which platform/b defines, giving a -> b. b.cpp adds b -> c and c.h adds c
  // -> a, so the cycle mixes a CMake edge with include edges.
  tree.Write("platform/a/CMakeLists.txt", "add_library(lib_a a.cpp)\ntarget_link_libraries(lib_a PUBLIC lib_b)\n");
  tree.Write("platform/b/CMakeLists.txt", "add_library(lib_b b.cpp)\n");
  tree.Write("platform/b/b.cpp", "#include \"platform/c/c.h\"\n");
  tree.Write("platform/c/c.h", "#include \"platform/a/a.h\"\n");

  const auto breaches = PlatformCycles(tree.Read());
  ASSERT_EQ(breaches.size(), 1u);
  EXPECT_TRUE(Names(breaches, "platform/a/CMakeLists.txt:2:"));
  EXPECT_TRUE(Names(breaches, "platform/c/c.h:1:"));
}

TEST(LayeringRules, AcyclicComponentsPass) {
  FixtureTree tree;
  // classes reaches automation both directly and through regexp; that diamond, with automation ->
  // com, holds no cycle.
  tree.Write("platform/classes/installed.cpp", "#include \"platform/regexp/object.h\"\n#include \"platform/automation/runtime.h\"\n");
  tree.Write("platform/regexp/object.h", "#include \"platform/automation/dispatch.h\"\n");
  tree.Write("platform/automation/dispatch.h", "#include \"platform/com/com_types.h\"\n");
  EXPECT_TRUE(PlatformCycles(tree.Read()).empty());
}

}  // namespace
}  // namespace vantrel::layering
