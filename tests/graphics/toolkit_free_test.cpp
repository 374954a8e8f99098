// The graphics library loads no GUI toolkit (nor libtiff, libjpeg, giflib) until a call needs
// it, and an installed tree finds the library and the module in its private folder wherever it is moved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/path_wrap.h"
#include "graphics/session.h"
#include "graphics/solid_brush_wrap.h"

namespace vantrel::graphics {
namespace {

namespace fs = std::filesystem;

// Files mapped into this process whose path contains `part`.
std::vector<std::string> Mapped(const std::string& part) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash != std::string::npos && line.find(part, slash) != std::string::npos) {
      found.push_back(line.substr(slash));
    }
  }
  return found;
}

TEST(ToolkitFree, MakingAPngMapsNeitherQtNorLibtiffUntilACallNeedsThem) {
  ASSERT_TRUE(Mapped("libQt").empty()) << "this test must not link Qt itself";
  ASSERT_TRUE(StartGraphicsSession());
  ImageWrap image;
  GraphicsWrap context;
  SolidBrushWrap dark;
  PathWrap path;
  ASSERT_TRUE(image.CreateBitmap(64, 64));
  ASSERT_TRUE(context.FromImage(image));
  ASSERT_TRUE(context.SetSmoothingMode(4));
  ASSERT_TRUE(dark.Create(0xFF000000));
  ASSERT_TRUE(path.Create());
  for (int cell = 0; cell < 16; ++cell) {
    const auto x = static_cast<float>(cell * 4);
    const auto y = static_cast<float>(cell * 2);
    ASSERT_TRUE(path.AddRectangle(x, y, 4, 4));
    ASSERT_TRUE(context.FillPath(dark, path));
  }
  const std::vector<std::uint8_t> png = image.SaveToBytes(kPngFormat);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_FALSE(Mapped("libvantrel-gdiplus.so").empty());
  EXPECT_EQ(Mapped("libQt"), std::vector<std::string>{});
  EXPECT_TRUE(Mapped("libvantrel-gdiplus-qt.so").empty());
  // libtiff and the six libraries it brings wait for a TIFF save, libjpeg and giflib for
  // theirs.
  EXPECT_EQ(Mapped("libtiff"), std::vector<std::string>{});
  EXPECT_EQ(Mapped("libjpeg"), std::vector<std::string>{});
  EXPECT_EQ(Mapped("libgif"), std::vector<std::string>{});
  // exiv2 waits for a file or a save with EXIF.
  EXPECT_EQ(Mapped("libexiv2"), std::vector<std::string>{});
  EXPECT_TRUE(Mapped("libvantrel-gdiplus-metadata.so").empty());

  // The first BMP opens the module, and Qt with it.
  const std::vector<std::uint8_t> bmp = image.SaveToBytes(kBmpFormat);
  ASSERT_GE(bmp.size(), 2u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_FALSE(Mapped("libvantrel-gdiplus-qt.so").empty());
  EXPECT_FALSE(Mapped("libQt6Gui").empty());
  EXPECT_FALSE(image.SaveToBytes(kTiffFormat).empty());
  EXPECT_FALSE(Mapped("libtiff").empty());
  EXPECT_FALSE(image.SaveToBytes(kJpegFormat).empty());
  EXPECT_FALSE(Mapped("libjpeg").empty());
  EXPECT_FALSE(image.SaveToBytes(kGifFormat).empty());
  EXPECT_FALSE(Mapped("libgif").empty());
  // An image without property items has none to write.
  EXPECT_EQ(Mapped("libexiv2"), std::vector<std::string>{});

  context.Delete();
  dark.Delete();
  path.Delete();
  image.Dispose();
  EXPECT_TRUE(StopGraphicsSession());
}

// Runs a program and gives what it printed and its exit code.
struct ProgramRun {
  std::string output;
  int exitCode = -1;
};
ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(RelocatedInstall, ProgramsFindTheLibraryAndItsModuleInLibVantrel) {
  const fs::path prefix =
      fs::temp_directory_path() / ("vantrel-relocated-" + std::to_string(::getpid()));
  const fs::path bin = prefix / "bin";
  const fs::path lib = prefix / "lib" / "vantrel";
  fs::create_directories(bin);
  fs::create_directories(lib);
  fs::copy_file(VANTREL_TEST_PROBE, bin / "probe");
  for (const char* name :
       {"libvantrel-gdiplus.so", "libvantrel-gdiplus-qt.so", "libvantrel-gdi.so"}) {
    fs::copy_file(fs::path(VANTREL_TEST_LIB_DIR) / name, lib / name);
  }
  const ProgramRun run = RunProgram((bin / "probe").string() + " png bmp 2>&1");
  fs::remove_all(prefix);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("png ok\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("bmp ok\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("mapped " + (lib / "libvantrel-gdiplus.so").string() + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("mapped " + (lib / "libvantrel-gdiplus-qt.so").string() + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find(VANTREL_TEST_LIB_DIR), std::string::npos)
      << "the build's copies were used: " << run.output;
}

}  // namespace
}  // namespace vantrel::graphics
