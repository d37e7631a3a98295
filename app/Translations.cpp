#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tamble {

bool InstallQtTranslation(QCoreApplication& app, const QString& language) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_") + language,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

void InstallTranslations(QCoreApplication& app) {
  // Without Qt's translation the program still runs, with Qt's own texts in English.
  InstallQtTranslation(app, kInterfaceLanguage);
}

}  // namespace tamble
