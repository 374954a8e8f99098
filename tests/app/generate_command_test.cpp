/*
 * Tests the window's Generate command from the outside: text goes into the content and size
 * fields, ClickGenerate runs the command, and the result is read back as PNG bytes through
 * window_.PreviewPicture() and as the image the preview box shows. The cases cover refusal of
 * empty or overlong content, filling empty size fields with 256, reading size fields as numbers,
 * and deterministic output. They also decode the symbol back into the content and check that the
 * box draws pictures unscaled from the top left. DecodePng, ReadSymbol and SymbolBytes come from
 * picture_reading.
 */
#include <QImageReader>
#include <QPainter>

#include "tests/app/modal_answers.h"
#include "tests/app/picture_reading.h"
#include "tests/app/window_fixture.h"

namespace vantrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using GenerateCommand = WindowTest;

// The message expected whenever the content exceeds what one symbol holds.
const QString kTooLong = QStringLiteral("二维码内容过长，无法生成二维码");

TEST_F(GenerateCommand, EmptyContentIsRefusedAndNothingChanges) {
  Content().setText(QStringLiteral("abc"));
  ClickGenerate();
  const Bytes before = window_.PreviewPicture();
  ASSERT_FALSE(before.empty());

  Content().clear();
  // The width field is emptied too, to show that a refused command does not fill it with 256
  // (checked below).
  WidthField().clear();
  ModalAnswers answers({ExpectMessage(QStringLiteral("必须指定二维码内容"), QStringLiteral("错误"),
                                      QMessageBox::Critical)});
  ClickGenerate();
  EXPECT_EQ(answers.Given(), 1u);
  EXPECT_EQ(WidthField().text(), QString());
  EXPECT_EQ(window_.PreviewPicture(), before);
}

TEST_F(GenerateCommand, EmptySizeFieldsBecome256) {
  Content().setText(QStringLiteral("abc"));
  WidthField().setText(QStringLiteral("100"));
  // With only one empty field, that field becomes 256 and the other keeps its value: 100 wide by
  // 256 high.
  HeightField().clear();
  ClickGenerate();
  EXPECT_EQ(HeightField().text(), QStringLiteral("256"));
  EXPECT_EQ(DecodePng(window_.PreviewPicture()).size(), QSize(100, 256));

  WidthField().clear();
  HeightField().clear();
  ClickGenerate();
  EXPECT_EQ(WidthField().text(), QStringLiteral("256"));
  EXPECT_EQ(HeightField().text(), QStringLiteral("256"));
  EXPECT_EQ(DecodePng(window_.PreviewPicture()).size(), QSize(256, 256));
}

TEST_F(GenerateCommand, SizeFieldsAreReadAsNumbersCutToIntegers) {
  struct Case {
    int line;
    const char* text;
    int pixels;  // 0: no picture at all
  };
  // Field text goes through a whole-number reading and then truncation: "1e2" gives 100 here,
  // although TextToInteger("1e2") is 1. Full-width digits read as ASCII, "12.9" cuts to 12, and
  // text with no number, values of zero or below, and 65536 give no picture at all.
  const Case cases[] = {
      {__LINE__, "12.9", 12},  {__LINE__, "1e2", 100}, {__LINE__, "２５６", 256},
      {__LINE__, " 64", 64},   {__LINE__, "abc", 0},   {__LINE__, "-", 0},
      {__LINE__, "-30", 0},    {__LINE__, "0", 0},     {__LINE__, "65536", 0},
  };
  Content().setText(QStringLiteral("abc"));
  for (const Case& c : cases) {
    for (const bool width : {true, false}) {
      // Both fields are reset to 40 on every round, so only the field under test varies and the
      // other side is expected to stay 40.
      WidthField().setText(QStringLiteral("40"));
      HeightField().setText(QStringLiteral("40"));
      (width ? WidthField() : HeightField()).setText(QString::fromUtf8(c.text));
      ClickGenerate();
      const Bytes& picture = window_.PreviewPicture();
      // With no picture, both the stored bytes and the shown image must be empty.
      if (c.pixels == 0) {
        EXPECT_TRUE(picture.empty()) << "line " << c.line;
        EXPECT_TRUE(Preview().ShownImage().isNull()) << "line " << c.line;
        continue;
      }
      const QSize expected = width ? QSize(c.pixels, 40) : QSize(40, c.pixels);
      EXPECT_EQ(DecodePng(picture).size(), expected) << "line " << c.line;
      EXPECT_EQ(Preview().ShownImage().size(), expected) << "line " << c.line;
    }
  }
}

TEST_F(GenerateCommand, ContentTooLongForASymbolSaysSoAndRemovesThePreview) {
  Content().setText(QStringLiteral("abc"));
  ClickGenerate();
  ASSERT_FALSE(window_.PreviewPicture().empty());

  // 1,274 bytes, and 424 Chinese characters (1,272 bytes after the 3-byte mark).
  for (const QString& content : {QString(1274, u'a'), QString(424, QChar(0x4E2D))}) {
    // The second content is 424 times 3 bytes plus the 3-byte mark, which is 1,275 bytes, past the
    // 1,273 limit.
    ModalAnswers answers({ExpectMessage(kTooLong, QStringLiteral("错误"), QMessageBox::Critical)});
    Content().setText(content);
    ClickGenerate();
    EXPECT_EQ(answers.Given(), 1u);
    // A failed Generate removes the earlier preview instead of leaving it shown.
    EXPECT_TRUE(window_.PreviewPicture().empty());
    EXPECT_TRUE(Preview().ShownImage().isNull());
  }
}

TEST_F(GenerateCommand, TheSameInputGivesTheSameBytesAndReplacesThePreview) {
  // Three spaces count as content, so they are encoded and not refused as empty.
  Content().setText(QStringLiteral("   "));
  ClickGenerate();
  const Bytes first = window_.PreviewPicture();
  ASSERT_TRUE(StartsWithPngSignature(first));
  ClickGenerate();
  EXPECT_EQ(window_.PreviewPicture(), first);
  EXPECT_EQ(ReadSymbol(first), SymbolBytes("   "));

  Content().setText(QStringLiteral("other"));
  ClickGenerate();
  EXPECT_NE(window_.PreviewPicture(), first);
  EXPECT_EQ(ReadSymbol(window_.PreviewPicture()), SymbolBytes("other"));
}

TEST_F(GenerateCommand, ThePreviewReadsBackAsTheContent) {
  struct Case {
    int line;
    const char* content;
  };
  const Case cases[] = {
      {__LINE__, "https://example.com/vantrel?q=1"},
      {__LINE__, "二维码内容"},
      {__LINE__, "😀 emoji 🎉"},
  };
  // The 300 by 200 size shows that a non-square picture still holds a symbol that reads back.
  for (const QSize size : {QSize(256, 256), QSize(300, 200)}) {
    WidthField().setText(QString::number(size.width()));
    HeightField().setText(QString::number(size.height()));
    for (const Case& c : cases) {
      Content().setText(QString::fromUtf8(c.content));
      ClickGenerate();
      const Bytes& picture = window_.PreviewPicture();
      EXPECT_EQ(DecodePng(picture).size(), size) << "line " << c.line;
      EXPECT_EQ(ReadSymbol(picture), SymbolBytes(c.content)) << "line " << c.line << " at "
                                                              << size.width() << "x" << size.height();
    }
  }
}

// What the box draws inside its border, compared with the picture it holds.
void ExpectShownUnscaledFromTopLeft(app::PreviewBox& box, const QImage& picture) {
  const QImage shown = box.grab().toImage();
  QImage empty(box.size(), QImage::Format_ARGB32);
  {
    // A blank box of the same size gives what the box draws where no picture covers it, so the
    // uncovered area can be compared.
    app::PreviewBox blank(nullptr);
    blank.resize(box.size());
    empty = blank.grab().toImage();
  }
  const QRect inside = box.contentsRect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      // Box pixel (x, y) inside the border maps to picture pixel (x - left, y - top): no scaling
      // and no centring.
      const QPoint source(x - inside.left(), y - inside.top());
      const bool covered = picture.rect().contains(source);
      // Pixels that are not fully opaque are skipped, since their shown colour depends on blending
      // with the background.
      if (covered && qAlpha(picture.pixel(source)) != 255) continue;
      const QRgb expected = covered ? picture.pixel(source) : empty.pixel(x, y);
      // The alpha byte is masked off, so only the colour is compared.
      ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << "at " << x << "," << y;
    }
  }
}

TEST_F(GenerateCommand, ThePreviewShowsThePictureAtNaturalSizeAndCutsTheRest) {
  Content().setText(QStringLiteral("abc"));
  // 512 is cut by the box, 128 leaves blank space, and 256 fills it exactly. The box itself stays
  // 256 by 256 in every case.
  for (const int side : {512, 128, 256}) {
    WidthField().setText(QString::number(side));
    HeightField().setText(QString::number(side));
    ClickGenerate();
    const QImage picture = DecodePng(window_.PreviewPicture());
    ASSERT_EQ(picture.size(), QSize(side, side));
    EXPECT_EQ(Preview().size(), QSize(256, 256));
    ExpectShownUnscaledFromTopLeft(Preview(), picture);
  }
}

// Above Qt's 128 MB image limit (5793 x 5793 pixels and up) a picture decodes only when the
// reader is told to allow it; the preview must show its top-left part all the same.
TEST_F(GenerateCommand, ThePreviewShowsTheTopLeftOfPicturesBeyondQtsImageLimit) {
  // 5800 squared times 4 bytes is 134,560,000 bytes, just above 128 MiB (134,217,728), so the
  // default reader refuses it.
  constexpr int kSide = 5800;
  Content().setText(QStringLiteral("a content long enough for a symbol of some fifty modules "
                                   "a side, so the box shows a finder pattern"));
  WidthField().setText(QString::number(kSide));
  HeightField().setText(QString::number(kSide));
  ClickGenerate();
  const Bytes& bytes = window_.PreviewPicture();
  ASSERT_TRUE(StartsWithPngSignature(bytes));
  ASSERT_TRUE(DecodePng(bytes).isNull()) << "the picture no longer goes beyond Qt's limit";

  QImage picture;
  {
    const int limit = QImageReader::allocationLimit();
    // A limit of 0 lifts the limit for this one decode. It is restored at once so that later
    // decodes keep Qt's limit.
    QImageReader::setAllocationLimit(0);
    picture = DecodePng(bytes);
    QImageReader::setAllocationLimit(limit);
  }
  ASSERT_EQ(picture.size(), QSize(kSide, kSide));
  const QImage topLeft = picture.copy(0, 0, 256, 256);
  // Only the 256 by 256 corner is kept, which frees the large image.
  picture = QImage();
  // A corner of the finder pattern: dark and light modules, not one colour.
  ASSERT_EQ(topLeft.pixel(10, 10), 0xFF000000u);
  ASSERT_EQ(topLeft.pixel(150, 150), 0xFFFFFFFFu);
  EXPECT_EQ(Preview().ShownImage().convertToFormat(QImage::Format_ARGB32),
            topLeft.convertToFormat(QImage::Format_ARGB32));
  ExpectShownUnscaledFromTopLeft(Preview(), topLeft);
  // The window's own limit is untouched.
  EXPECT_TRUE(DecodePng(bytes).isNull());
}

}  // namespace
}  // namespace vantrel::testing
