// Vantrel: start-up. The window runs until it is closed; then the program ends.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/picture_memory.h"
#include "app/qt_translations.h"
#include "app/start_options.h"
#include "graphics/library_binding.h"
#include "graphics/session.h"
#include "platform/automation/com_runtime.h"

namespace {

// A missing graphics library or function ends the program; a window user should see why.
void ShowFatalError(const vantrel::graphics::BindingFailure& failure) {
  const std::string message = failure.Message();
  std::fprintf(stderr, "vantrel: %s\n", message.c_str());
  QMessageBox::critical(nullptr, QStringLiteral("Vantrel"), QString::fromStdString(message));
}

// Qt ends the process with an abort when no window system can be started; the user gets a
// plain reason and exit status 1 instead. Qt's own warnings before it (naming the display it
// tried) still go out through the handler that was there.
QtMessageHandler qtHandler = nullptr;

void ExitWhenNoWindowSystem(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
  if (type != QtFatalMsg) {
    if (qtHandler != nullptr) qtHandler(type, context, message);
    return;
  }
  std::fprintf(stderr,
               "vantrel: the window cannot be shown: no window system could be started "
               "(DISPLAY=\"%s\", QT_QPA_PLATFORM=\"%s\"). vantrel-cli makes the pictures "
               "without a window.\n",
               qEnvironmentVariable("DISPLAY").toLocal8Bit().constData(),
               qEnvironmentVariable("QT_QPA_PLATFORM").toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::app::KeepPictureBlocksOnHeap();
  switch (vantrel::app::ReadStartOptions(argc, argv)) {
    case vantrel::app::StartRequest::ShowHelp:
      std::fputs(vantrel::app::HelpText().c_str(), stdout);
      return 0;
    case vantrel::app::StartRequest::ShowVersion:
      std::fputs(vantrel::app::VersionText().c_str(), stdout);
      return 0;
    case vantrel::app::StartRequest::OpenWindow:
      break;
  }
  if (const auto missing = vantrel::app::MissingDisplay(argc, argv)) {
    std::fprintf(stderr, "vantrel: %s\n", missing->c_str());
    return 1;
  }

  qtHandler = qInstallMessageHandler(ExitWhenNoWindowSystem);
  QApplication application(argc, argv);
  qInstallMessageHandler(qtHandler);
  if (!vantrel::app::InstallQtChineseTranslations(application))
    std::fputs("vantrel: Qt's Chinese translations are missing (Debian package "
               "qt6-translations-l10n); dialogs read English\n",
               stderr);
  vantrel::graphics::SetFatalErrorHandler(ShowFatalError);

  vantrel::platform::CoInitializeEx(nullptr, vantrel::platform::COINIT_APARTMENTTHREADED);
  // Unanswered on purpose: without a session the first Generate starts one itself.
  if (vantrel::graphics::GdiplusToken == 0) vantrel::graphics::StartGraphicsSession();

  vantrel::app::MainWindow window;
  window.show();
  return QApplication::exec();
}
