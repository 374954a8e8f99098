#pragma once
// The layering of the tree, read from the sources' #include lines and the CMake files:
//   - Qt only in app/ and platform/;
//   - PCRE2 and the codec libraries (libpng, libjpeg, giflib, libtiff, zlib, exiv2, ZXing) only
//     in platform/; cli/ may use ZXing to check what it wrote;
//   - nothing in platform/ includes app/, graphics/, script/, encoder/ or cli/;
//   - no cycle between the components of platform/ (its first-level folders), counting both
//     includes and CMake targets named across folders.
// tests/, bench/ and fuzz/ drive the code from outside and may use anything; so may the build
// files at the top and in cmake/ and scripts/.
//
// Each rule answers one line per breach, naming the file and line ("path:line: what").
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::layering {

struct Reference {
  std::string file;  // relative to the tree's root, with '/'
  int line = 0;
  std::string text;  // the header as written, or the CMake line without its comment
};

struct SourceTree {
  std::vector<Reference> includes;     // from C and C++ sources
  std::vector<Reference> buildLines;   // from CMakeLists.txt and *.cmake
};

SourceTree ReadSourceTree(const std::filesystem::path& root);

std::vector<std::string> QtOutsideItsFolders(const SourceTree& tree);
std::vector<std::string> LibrariesOutsidePlatform(const SourceTree& tree);
std::vector<std::string> PlatformReachingUp(const SourceTree& tree);
std::vector<std::string> PlatformCycles(const SourceTree& tree);

}  // namespace vantrel::layering
