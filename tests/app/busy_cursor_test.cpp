/*
 * Tests that app::BusyCursor puts the wait cursor up as the application's override cursor while it
 * lives and takes it down when destroyed, and that the window's Generate and Save commands work
 * under it but take it down before any modal window appears. Override() reads the current override
 * shape. WithoutBusyCursor wraps a ModalAnswers answer, so each modal first checks that no
 * override cursor is set and then answers as before. The BusyWindow cases use WindowTest's window
 * and field accessors.
 */
#include "app/busy_cursor.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <optional>

#include "tests/app/modal_answers.h"
#include "tests/app/window_fixture.h"

namespace vantrel::testing {
namespace {

// The shape of the application's override cursor; nothing when none is set.
std::optional<Qt::CursorShape> Override() {
  const QCursor* cursor = QApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

// A modal window must be usable: no wait cursor over it.
ModalAnswers::Answer WithoutBusyCursor(ModalAnswers::Answer answer) {
  return [answer = std::move(answer)](QWidget& modal) {
    // The check runs inside the modal while it is shown, so a wait cursor the command left up
    // would be seen here.
    EXPECT_EQ(Override(), std::nullopt) << "busy cursor over " << modal.metaObject()->className();
    answer(modal);
  };
}

TEST(BusyCursor, ShowsTheWaitCursorWhileItLivesAndPutsBackTheOneBefore) {
  ASSERT_EQ(Override(), std::nullopt);
  {
    const app::BusyCursor outer;
    EXPECT_EQ(Override(), Qt::WaitCursor);
    // The cross cursor stacked over the outer one shows that the inner BusyCursor pushes its own
    // wait cursor and, when destroyed, puts back exactly the cross. Popping the cross then leaves
    // the outer one's wait cursor.
    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
      const app::BusyCursor inner;
      EXPECT_EQ(Override(), Qt::WaitCursor);
    }
    EXPECT_EQ(Override(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(Override(), Qt::WaitCursor);
  }
  EXPECT_EQ(Override(), std::nullopt);
}

using BusyWindow = WindowTest;

TEST_F(BusyWindow, GenerateWorksUnderTheWaitCursorAndPutsItBack) {
  // Writing "256" into the emptied field is the command's first step after its check.
  std::optional<Qt::CursorShape> whileWorking;
  // The handler records the cursor when the command writes "256" into the field, which is the
  // middle of the command.
  QObject::connect(&HeightField(), &QLineEdit::textChanged,
                   [&whileWorking] { whileWorking = Override(); });
  Content().setText(QStringLiteral("abc"));
  HeightField().clear();
  // clear() above already fired the handler with no command running, so the value is reset and
  // only the command's write can set it.
  whileWorking.reset();
  ClickGenerate();
  EXPECT_EQ(HeightField().text(), QStringLiteral("256"));
  EXPECT_EQ(whileWorking, Qt::WaitCursor);
  EXPECT_FALSE(window_.PreviewPicture().empty());
  EXPECT_EQ(Override(), std::nullopt);
}

TEST_F(BusyWindow, GeneratesMessagesShowWithoutTheWaitCursor) {
  const QString error = QStringLiteral("错误");
  // Both contents are refused with a message: empty content, and 1,274 bytes, one more than the
  // encoder's 1,273.
  for (const auto& [content, message] :
       {std::pair{QString(), QStringLiteral("必须指定二维码内容")},
        std::pair{QString(1274, u'a'), QStringLiteral("二维码内容过长，无法生成二维码")}}) {
    Content().setText(content);
    ModalAnswers answers({WithoutBusyCursor(ExpectMessage(message, error, QMessageBox::Critical))});
    ClickGenerate();
    EXPECT_EQ(answers.Given(), 1u);
    EXPECT_EQ(Override(), std::nullopt);
  }
}

TEST_F(BusyWindow, SavesDialogAndMessagesShowWithoutTheWaitCursor) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  // Saving runs with the temporary directory as the current one, and the earlier directory is put
  // back at the end.
  QDir::setCurrent(dir.path());
  Content().setText(QStringLiteral("abc"));
  ClickGenerate();
  {
    ModalAnswers answers({WithoutBusyCursor(TypeFileName("qr")),
                          WithoutBusyCursor(ExpectMessage(QStringLiteral("保存成功"), QString(),
                                                          QMessageBox::Information))});
    ClickSave();
    EXPECT_EQ(answers.Given(), 2u);
  }
  EXPECT_EQ(Override(), std::nullopt);
  {
    // Cancelling the dialog still ends in the failure message, and that must also show without the
    // wait cursor.
    ModalAnswers answers({WithoutBusyCursor(CancelDialog()),
                          WithoutBusyCursor(ExpectMessage(QStringLiteral("保存失败"), QString(),
                                                          QMessageBox::Critical))});
    ClickSave();
    EXPECT_EQ(answers.Given(), 2u);
  }
  EXPECT_EQ(Override(), std::nullopt);
  QDir::setCurrent(previous);
}

}  // namespace
}  // namespace vantrel::testing
