#include "tests/cli/render_checks.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include "encoder/qr_code.h"
#include "platform/text/code_page.h"

namespace vantrel::cli::testing {
namespace {

int LevelCode(char level) {
  switch (level) {
    case 'L': return 1;
    case 'M': return 0;
    case 'Q': return 3;
    default: return 2;
  }
}

std::optional<ZxingRead> ReadGrey(const std::vector<std::uint8_t>& grey, int width, int height) {
  const ZXing::ImageView image(grey.data(), width, height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  const ZXing::Result result = ZXing::ReadBarcode(image, hints);
  if (!result.isValid()) return std::nullopt;
  return ZxingRead{Bytes(result.bytes().begin(), result.bytes().end()), result.ecLevel(),
                   result.hasECI(), result.text()};
}

}  // namespace

Matrix SymbolMatrix(std::string_view content, char level, bool eci) {
  const encoder::SymbolModel model =
      encoder::makeSymbol(platform::Utf8ToUtf16(content), LevelCode(level), eci);
  Matrix matrix{model.getModuleCount(), {}};
  for (int r = 0; r < matrix.side; ++r)
    for (int c = 0; c < matrix.side; ++c) matrix.dark.push_back(model.isDark(r, c));
  return matrix;
}

Matrix WithMargin(const Matrix& matrix, int margin) {
  Matrix framed{matrix.side + 2 * margin, {}};
  framed.dark.assign(static_cast<std::size_t>(framed.side) * framed.side, false);
  for (int r = 0; r < matrix.side; ++r)
    for (int c = 0; c < matrix.side; ++c)
      framed.dark[static_cast<std::size_t>(r + margin) * framed.side + c + margin] = matrix.at(r, c);
  return framed;
}

std::optional<ZxingRead> ReadPixels(const platform::DecodedPicture& picture) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const std::uint8_t* p = picture.rgba.data() + 4 * i;
    const auto over = [a = p[3]](int c) { return (c * a + 255 * (255 - a)) / 255; };
    grey[i] = static_cast<std::uint8_t>((over(p[0]) * 299 + over(p[1]) * 587 + over(p[2]) * 114) / 1000);
  }
  return ReadGrey(grey, picture.width, picture.height);
}

std::optional<ZxingRead> ReadGrid(const Matrix& grid, int scale) {
  const int side = grid.side * scale;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      grey[static_cast<std::size_t>(y) * side + x] = grid.at(y / scale, x / scale) ? 0 : 255;
  return ReadGrey(grey, side, side);
}

platform::DecodedPicture Pixels(std::span<const std::uint8_t> file) {
  std::optional<platform::DecodedPicture> picture = platform::DecodePicture(file);
  EXPECT_TRUE(picture.has_value()) << "unreadable picture of " << file.size() << " bytes";
  return picture.value_or(platform::DecodedPicture{});
}

std::uint32_t PixelAt(const platform::DecodedPicture& picture, int x, int y) {
  const std::uint8_t* p = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

Bytes Utf8Bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes MustRender(const RenderRequest& request) {
  Rendered rendered = Render(request);
  EXPECT_EQ(rendered.error, "");
  EXPECT_FALSE(rendered.bytes.empty());
  return std::move(rendered.bytes);
}

}  // namespace vantrel::cli::testing
