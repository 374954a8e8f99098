// A missing library or function ends the process with a message that names both.
#include "graphics/library_binding.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "graphics/image_wrap.h"
#include "graphics/session.h"

namespace vantrel::graphics {
namespace {

// Prints the failure's library and function to stderr; the handler test matches this exact "shown:
// library / function" text in the child's output, so its format and that test's pattern must
// change together.
void ShowFirst(const BindingFailure& failure) {
  std::fprintf(stderr, "shown: %s / %s\n", failure.library.c_str(), failure.function.c_str());
}

// EXPECT_EXIT runs the block in a child process, so the forced exit ends only that child. The
// message names GdiplusStartup, the first function the session start needs from the library.
TEST(LibraryBindingDeathTest, MissingLibraryEndsTheProcessNamingLibraryAndFunction) {
  EXPECT_EXIT(
      {
        UseGraphicsLibrary("vantrel-missing.dll");
        StartGraphicsSession();
      },
      testing::ExitedWithCode(EXIT_FAILURE),
      "library vantrel-missing.dll cannot be loaded.*GdiplusStartup");
}

TEST(LibraryBindingDeathTest, MissingLibraryMessageNamesThePathsTried) {
  // Beside the executable, its private and plain library folders, the build's, the system's.
  EXPECT_EXIT(
      {
        UseGraphicsLibrary("vantrel-missing.dll");
        StartGraphicsSession();
      },
      testing::ExitedWithCode(EXIT_FAILURE),
      "tried /[^ ]*/libvantrel-vantrel-missing\\.so, /[^ ]*/lib/vantrel/"
      "libvantrel-vantrel-missing\\.so, /[^ ]*/lib/libvantrel-vantrel-missing\\.so, .* and "
      "libvantrel-vantrel-missing\\.so on the system's search path\\)");
}

// No session is started here. The failure comes from CreateBitmap's own function lookup, which
// shows that functions are bound when first called.
TEST(LibraryBindingDeathTest, MissingFunctionEndsTheProcessNamingLibraryAndFunction) {
  // The C library loads but has no graphics functions.
  EXPECT_EXIT(
      {
        UseGraphicsLibrary("libc.so.6");
        ImageWrap image;
        image.CreateBitmap(4, 4);
      },
      testing::ExitedWithCode(EXIT_FAILURE),
      "function GdipCreateBitmapFromScan0 cannot be found in the library libc.so.6");
}

// The handler's line turns up in the child's stderr ahead of the exit, which proves it is called
// before the process ends.
TEST(LibraryBindingDeathTest, InstalledHandlerIsToldBeforeTheProcessEnds) {
  EXPECT_EXIT(
      {
        SetFatalErrorHandler(&ShowFirst);
        UseGraphicsLibrary("vantrel-missing.dll");
        StartGraphicsSession();
      },
      testing::ExitedWithCode(EXIT_FAILURE), "shown: vantrel-missing.dll / GdiplusStartup");
}

// This is not a death test, so it runs in the test process itself. It names the real library
// explicitly before use, and it disposes the image before stopping the session.
TEST(LibraryBinding, RebindingToTheRealLibraryWorksAgain) {
  UseGraphicsLibrary(kGraphicsLibraryName);
  ASSERT_TRUE(StartGraphicsSession());
  ImageWrap image;
  EXPECT_TRUE(image.CreateBitmap(2, 2));
  image.Dispose();
  EXPECT_TRUE(StopGraphicsSession());
}

}  // namespace
}  // namespace vantrel::graphics
