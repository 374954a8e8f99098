#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace vantrel::app {

bool InstallQtChineseTranslations(QCoreApplication& application) {
  // The window is Chinese whatever the user's locale, so the locale is not asked.
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get()))
    return false;
  // From here on the application owns it.
  translator.release()->setParent(&application);
  return true;
}

}  // namespace vantrel::app
