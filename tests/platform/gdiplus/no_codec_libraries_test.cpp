// libjpeg, giflib and libtiff are opened on the first save that needs them: when what is
// found under their names lacks their calls, those saves answer GenericError and PNG keeps
// working. Run with LD_LIBRARY_PATH naming a folder of stand-ins.
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

bool Mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

using NoCodecLibrariesTest = SessionTest;

TEST_F(NoCodecLibrariesTest, OnlyTheSavesThatNeedThemFail) {
  const char* standIns = std::getenv("LD_LIBRARY_PATH");
  ASSERT_TRUE(standIns != nullptr && std::string(standIns).ends_with("codec-stand-ins"))
      << "run through ctest, which puts the stand-ins first";
  GpBitmap* bitmap = MakeBitmap(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, (x + y) % 2 ? 0xFF000000 : 0xFFFFFFFF), Ok);
    }
  }
  const struct {
    int line;
    const CLSID* encoder;
    GpStatus status;
  } cases[] = {
      {__LINE__, &EncoderClsidPNG, Ok},
      {__LINE__, &EncoderClsidJPEG, GenericError},
      {__LINE__, &EncoderClsidGIF, GenericError},
      {__LINE__, &EncoderClsidTIFF, GenericError},
      {__LINE__, &EncoderClsidJPEG, GenericError},  // asked again: still answered
      {__LINE__, &EncoderClsidPNG, Ok},
  };
  for (const auto& row : cases) {
    VectorStream stream;
    EXPECT_EQ(GdipSaveImageToStream(AsImage(bitmap), &stream, row.encoder, nullptr), row.status)
        << "line " << row.line;
    EXPECT_EQ(stream.bytes.empty(), row.status != Ok) << "line " << row.line;
  }
  // What was opened were the stand-ins, so the failures above are theirs.
  EXPECT_TRUE(Mapped(standIns));
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
