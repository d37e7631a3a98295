// The languages the interface is shown in. The program's own texts are written in Japanese, and its
// interface is Japanese; Qt's own dialogs and buttons (the file and colour dialogs, the overwrite
// question, the standard buttons of message boxes) come in Japanese from Qt's own translation.
#pragma once

#include <QString>

class QCoreApplication;

namespace tamble {

// The language of the interface, as a translation file names it.
inline const QString kInterfaceLanguage = QStringLiteral("ja");

// Loads Qt's own translation ("qtbase_<language>", from Qt's translations folder) into `app`, which
// keeps it. False when the folder holds none for that language; Qt's dialogs then stay in English.
bool InstallQtTranslation(QCoreApplication& app, const QString& language);

// Everything the interface's language needs; done once, right after the application is made.
void InstallTranslations(QCoreApplication& app);

}  // namespace tamble
