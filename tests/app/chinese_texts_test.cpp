// Qt's own texts (the buttons of message boxes, the save dialog and its overwrite question)
// read Chinese like the rest of the window. The test runner loads Qt's translations as the
// program does.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QRegularExpression>

#include "app/message_box.h"
#include "tests/app/modal_answers.h"
#include "tests/app/window_fixture.h"

namespace vantrel::testing {
namespace {

// Every text a user can read in a window: labels, buttons, its title.
QStringList VisibleTexts(QWidget& window) {
  QStringList texts{window.windowTitle()};
  for (auto* label : window.findChildren<QLabel*>())
    if (label->isVisible()) texts << label->text();
  for (auto* button : window.findChildren<QAbstractButton*>())
    if (button->isVisible()) texts << button->text();
  return texts;
}

// Latin words of English texts Qt would otherwise show; file names and the filter are ours.
void ExpectNoEnglish(QWidget& window, const QStringList& allowed) {
  // A run of two or more Latin letters counts as an English word, so a single accelerator letter
  // passes. The static object builds the expression only once.
  static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{2,}"));
  for (QString text : VisibleTexts(window)) {
    // The allowed texts (file name, extension, directory path) are cut out first, so only Qt's own
    // words can match.
    for (const QString& mine : allowed) text.remove(mine);
    EXPECT_FALSE(kWord.match(text).hasMatch())
        << window.metaObject()->className() << " shows \"" << text.toStdString() << "\"";
  }
}

QString ButtonText(QWidget& dialog, const QString& name) {
  for (auto* button : dialog.findChildren<QAbstractButton*>())
    if (button->isVisible() && button->text().remove(u'&').startsWith(name)) return name;
  return {};
}

TEST(ChineseTexts, AMessageBoxsOkButtonReadsChinese) {
  QWidget owner;
  QString button;
  ModalAnswers answers({[&button](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    // The text is read before the click, because the click closes the box.
    button = box->button(QMessageBox::Ok)->text();
    box->button(QMessageBox::Ok)->click();
  }});
  app::ShowMessage(&owner, QStringLiteral("保存成功"), QString(), app::MessageIcon::Information);
  EXPECT_EQ(answers.Given(), 1u);
  EXPECT_EQ(button.toStdString(), "确定");
}

class ChineseSaveDialog : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  // Only the current directory needs putting back; dir_ removes the temporary directory when the
  // fixture is destroyed.
  void TearDown() override { QDir::setCurrent(previous_); }

  QTemporaryDir dir_;
  QString previous_;
};

TEST_F(ChineseSaveDialog, TheDialogAndItsOverwriteQuestionReadChinese) {
  Content().setText(QStringLiteral("abc"));
  ClickGenerate();
  // An empty qr.jpg created beforehand means saving under the name qr meets an existing file,
  // which makes the overwrite question appear.
  QFile existing(QDir(dir_.path()).filePath(QStringLiteral("qr.jpg")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();

  // "tmp" is allowed because it can appear in the temporary directory's path shown by the dialog.
  const QStringList ours = {QStringLiteral("jpg"), QStringLiteral("qr"), dir_.path(),
                            QStringLiteral("tmp")};
  // The three answers handle, in order, the save dialog, the overwrite question and the success
  // message.
  ModalAnswers answers({
      [&](QWidget& dialog) {
        EXPECT_EQ(ButtonText(dialog, QStringLiteral("保存")).toStdString(), "保存");
        EXPECT_EQ(ButtonText(dialog, QStringLiteral("取消")).toStdString(), "取消");
        ExpectNoEnglish(dialog, ours);
        TypeFileName(QStringLiteral("qr"))(dialog);
      },
      [&](QWidget& question) {
        auto* box = qobject_cast<QMessageBox*>(&question);
        ASSERT_NE(box, nullptr) << "expected the overwrite question";
        EXPECT_TRUE(box->text().contains(QStringLiteral("qr.jpg"))) << box->text().toStdString();
        EXPECT_EQ(ButtonText(question, QStringLiteral("是")).toStdString(), "是");
        EXPECT_EQ(ButtonText(question, QStringLiteral("否")).toStdString(), "否");
        ExpectNoEnglish(question, ours);
        // Answering Yes lets the save go on, which is why the third answer (the success message)
        // is reached.
        AnswerQuestion(QMessageBox::Yes)(question);
      },
      ExpectMessage(QStringLiteral("保存成功"), QString(), QMessageBox::Information),
  });
  ClickSave();
  EXPECT_EQ(answers.Given(), 3u);
}

using WindowIcon = WindowTest;

TEST_F(WindowIcon, IsTheProgramsOwnQrCode) {
  const QIcon icon = window_.windowIcon();
  ASSERT_FALSE(icon.isNull());
  // The icon must offer a 256 by 256 size, not just any picture.
  EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
}

}  // namespace
}  // namespace vantrel::testing
