#include "language/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "settings/DataFolder.h"
#include "settings/IniFile.h"
#include "settings/ProgramSettings.h"

namespace tamble {

namespace {

// The program's own translations, built into it (translations/, compiled by lrelease).
const char kProgramTranslationFolder[] = ":/i18n";

struct Installed {
  std::optional<InterfaceLanguage> language;  // none before the first InstallTranslations
  QtTexts qt = QtTexts::kFollow;
  QPointer<QTranslator> program;
  QPointer<QTranslator> qt_own;
};

Installed& TheInstalled() {
  static Installed installed;
  return installed;
}

QString ProgramTranslationName(InterfaceLanguage language) {
  return QStringLiteral("tamble_") + LanguageCode(language);
}

// The program's own translation into `language`, owned by `owner`; null for Japanese, in which
// the texts are written, and when it cannot be loaded.
QTranslator* LoadProgramTranslation(InterfaceLanguage language, QObject* owner) {
  if (language == InterfaceLanguage::kJapanese) return nullptr;
  auto* translator = new QTranslator(owner);
  if (!translator->load(ProgramTranslationName(language),
                        QLatin1String(kProgramTranslationFolder))) {
    delete translator;
    return nullptr;
  }
  return translator;
}

QTranslator* LoadQtTranslation(const QString& language, QObject* owner) {
  auto* translator = new QTranslator(owner);
  if (!translator->load(QStringLiteral("qtbase_") + language,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  return translator;
}

void Remove(QPointer<QTranslator>& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator);
  delete translator.data();
  translator = nullptr;
}

// Said when a value names no language. Written in Japanese, the language shown instead, and put
// beside its English translation.
const char kUnknownLanguage[] = QT_TRANSLATE_NOOP(
    "tamble::Translations",
    "%1 の \"%2\" という言語はありません。日本語で表示します (ja か en を指定してください)");

QString UnknownLanguageWarning(const QString& where, const QString& value) {
  const QString japanese = QString::fromUtf8(kUnknownLanguage).arg(where, value);
  QTranslator english;
  if (!english.load(ProgramTranslationName(InterfaceLanguage::kEnglish),
                    QLatin1String(kProgramTranslationFolder))) {
    return japanese;
  }
  const QString translated = english.translate("tamble::Translations", kUnknownLanguage);
  if (translated.isEmpty()) return japanese;
  return japanese + QStringLiteral(" / ") + translated.arg(where, value);
}

}  // namespace

QString LanguageCode(InterfaceLanguage language) {
  switch (language) {
    case InterfaceLanguage::kJapanese: return QStringLiteral("ja");
    case InterfaceLanguage::kEnglish: return QStringLiteral("en");
  }
  return QStringLiteral("ja");
}

std::optional<InterfaceLanguage> LanguageOfCode(const QString& code) {
  const QString wanted = code.trimmed();
  for (InterfaceLanguage language : kInterfaceLanguages) {
    if (wanted.compare(LanguageCode(language), Qt::CaseInsensitive) == 0) return language;
  }
  return std::nullopt;
}

LanguageChoice ChooseInterfaceLanguage(const std::optional<QString>& command_line,
                                       const QString& environment, const QString& settings,
                                       const QString& settings_file) {
  // The first one given decides; an empty variable or key counts as not given, an empty --lang
  // value as a wrong one.
  QString where;
  QString value;
  if (command_line) {
    where = QStringLiteral("--lang");
    value = *command_line;
  } else if (!environment.trimmed().isEmpty()) {
    where = QStringLiteral("TAMBLE_LANG");
    value = environment;
  } else if (!settings.trimmed().isEmpty()) {
    where = settings_file.isEmpty() ? QStringLiteral("[General] Language")
                                    : settings_file + QStringLiteral(" [General] Language");
    value = settings;
  } else {
    return LanguageChoice{};
  }
  if (const std::optional<InterfaceLanguage> language = LanguageOfCode(value)) {
    return LanguageChoice{*language, QString()};
  }
  return LanguageChoice{InterfaceLanguage::kJapanese, UnknownLanguageWarning(where, value)};
}

LanguageChoice LookUpInterfaceLanguage(const std::optional<QString>& command_line) {
  const QString environment = qEnvironmentVariable("TAMBLE_LANG");
  if (command_line || !environment.trimmed().isEmpty()) {
    return ChooseInterfaceLanguage(command_line, environment, QString(), QString());
  }
  // Only read, never created: asking for the language writes nothing.
  const QString path = SettingsFilePath(false);
  IniFile settings(path);
  return ChooseInterfaceLanguage(command_line, environment, ReadLanguageSetting(settings), path);
}

void InstallTranslations(QCoreApplication& app, InterfaceLanguage language, QtTexts qt) {
  Installed& installed = TheInstalled();
  if (installed.language == language && installed.qt == qt) return;
  Remove(installed.program);
  Remove(installed.qt_own);
  installed.language = language;
  installed.qt = qt;
  // Without a translation of its own a language keeps the texts as written; without Qt's, Qt's
  // texts stay in English. Either way the program runs.
  installed.program = LoadProgramTranslation(language, &app);
  if (installed.program) QCoreApplication::installTranslator(installed.program);
  if (qt == QtTexts::kFollow && language == InterfaceLanguage::kJapanese) {
    installed.qt_own = LoadQtTranslation(kInterfaceLanguage, &app);
    if (installed.qt_own) QCoreApplication::installTranslator(installed.qt_own);
  }
}

InterfaceLanguage CurrentInterfaceLanguage() {
  return TheInstalled().language.value_or(InterfaceLanguage::kJapanese);
}

bool InstallQtTranslation(QCoreApplication& app, const QString& language) {
  QTranslator* translator = LoadQtTranslation(language, &app);
  if (!translator) return false;
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace tamble
