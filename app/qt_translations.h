#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog and its overwrite question)
// in Chinese, like every text of the window.
class QCoreApplication;

namespace vantrel::app {

// False when Qt's translations are not installed (Debian qt6-translations-l10n): Qt's texts
// then stay English.
bool InstallQtChineseTranslations(QCoreApplication& application);

}  // namespace vantrel::app
