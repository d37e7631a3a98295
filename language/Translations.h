// The language of the interface. The program's own texts are written in Japanese, and Japanese is
// the interface's language unless another is asked for; an English translation is built into the
// program. Qt's own dialogs and buttons (the file and colour dialogs, the overwrite question, the
// standard buttons of message boxes) come in Japanese from Qt's own translation, and are English as
// Qt writes them.
//
// The language is asked for by --lang, else by the environment variable TAMBLE_LANG, else by the
// settings file's [General] Language, which the user sets in the settings menu. The system's locale
// plays no part.
#pragma once

#include <QString>
#include <optional>

class QCoreApplication;

namespace tamble {

enum class InterfaceLanguage { kJapanese, kEnglish };

// Every language of the interface, the first one the default.
inline constexpr InterfaceLanguage kInterfaceLanguages[] = {InterfaceLanguage::kJapanese,
                                                            InterfaceLanguage::kEnglish};

// The interface's first language as Qt's translation files name it ("qtbase_ja").
inline const QString kInterfaceLanguage = QStringLiteral("ja");

// The code that names a language on the command line, in TAMBLE_LANG and in the settings file.
QString LanguageCode(InterfaceLanguage language);
// The language a code names, letter case and surrounding spaces ignored; none for anything else.
std::optional<InterfaceLanguage> LanguageOfCode(const QString& code);

// The language to show, and what to say when a value asked for none the program has.
struct LanguageChoice {
  InterfaceLanguage language = InterfaceLanguage::kJapanese;
  QString warning;  // one line without its line break; empty when nothing was wrong
};

// The first that is given of: --lang (`command_line`, none when the option is absent), TAMBLE_LANG
// (`environment`, empty when unset) and the settings file's Language (`settings`, empty when
// missing; `settings_file` names the file in the warning). A value that names no language gives
// Japanese and a warning, in Japanese and English: whoever asked for an unknown language may read
// either.
LanguageChoice ChooseInterfaceLanguage(const std::optional<QString>& command_line,
                                       const QString& environment, const QString& settings,
                                       const QString& settings_file);

// The same with this run's TAMBLE_LANG and settings file. Needs the application object, which
// the settings file is found from.
LanguageChoice LookUpInterfaceLanguage(const std::optional<QString>& command_line);

// Whether Qt's own texts follow the language too. The command line's answers leave them out, so
// that Qt's own words there (an unknown option) stay as they always were.
enum class QtTexts { kFollow, kLeaveAsWritten };

// Makes `language` the interface's language: the program's own translation (none for Japanese, in
// which the texts are written) and Qt's own translation (for Japanese); the help pages follow. Whatever an earlier call installed is removed first; windows that are open translate
// themselves again on the language change event that follows. Nothing happens when `language` is
// installed already.
void InstallTranslations(QCoreApplication& app, InterfaceLanguage language,
                         QtTexts qt = QtTexts::kFollow);
// The language InstallTranslations installed last; Japanese before the first call.
InterfaceLanguage CurrentInterfaceLanguage();

// Loads Qt's own translation ("qtbase_<language>", from Qt's translations folder) into `app`, which
// keeps it. False when the folder holds none for that language; Qt's dialogs then stay in English.
bool InstallQtTranslation(QCoreApplication& app, const QString& language);

}  // namespace tamble
