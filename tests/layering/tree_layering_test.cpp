// The project's own tree keeps its layers. A failure names the file and line that breaks one.
#include <gtest/gtest.h>

#include "layering_rules.h"

namespace vantrel::layering {
namespace {

// Puts each breach on its own indented line, so a failing check prints every offending file and
// line under its message.
std::string Listed(const std::vector<std::string>& breaches) {
  std::string text;
  for (const std::string& breach : breaches) text += "\n  " + breach;
  return text;
}

class TreeLayering : public ::testing::Test {
 protected:
  // The tree is read once and shared by every test of the suite; Tree() is only valid between this
  // and TearDownTestSuite.
  static void SetUpTestSuite() { tree_ = new SourceTree(ReadSourceTree(VANTREL_SOURCE_ROOT)); }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  static const SourceTree& Tree() { return *tree_; }

 private:
  static inline SourceTree* tree_ = nullptr;
};

TEST_F(TreeLayering, ReadsTheWholeTree) {
  // Guards the other checks against passing on an empty read.
  auto reads = [](const std::vector<Reference>& references, const std::string& file) {
    return std::any_of(references.begin(), references.end(),
                       [&](const Reference& reference) { return reference.file == file; });
  };
  // Three files known to exist, spread over includes and build lines, also catch a wrong root or a
  // read that skipped a folder.
  EXPECT_TRUE(reads(Tree().includes, "platform/regexp/compiled_pattern.cpp"));
  EXPECT_TRUE(reads(Tree().includes, "app/main.cpp"));
  EXPECT_TRUE(reads(Tree().buildLines, "platform/gdiplus/CMakeLists.txt"));
}

TEST_F(TreeLayering, QtOnlyInAppAndPlatform) {
  // Each check passes only on an empty list and otherwise prints the breaches through Listed.
  const auto breaches = QtOutsideItsFolders(Tree());
  EXPECT_TRUE(breaches.empty()) << Listed(breaches);
}

TEST_F(TreeLayering, PatternAndCodecLibrariesOnlyInPlatform) {
  const auto breaches = LibrariesOutsidePlatform(Tree());
  EXPECT_TRUE(breaches.empty()) << Listed(breaches);
}

TEST_F(TreeLayering, PlatformUsesNothingAboveIt) {
  const auto breaches = PlatformReachingUp(Tree());
  EXPECT_TRUE(breaches.empty()) << Listed(breaches);
}

TEST_F(TreeLayering, NoCycleBetweenPlatformComponents) {
  const auto breaches = PlatformCycles(Tree());
  EXPECT_TRUE(breaches.empty()) << Listed(breaches);
}

}  // namespace
}  // namespace vantrel::layering
