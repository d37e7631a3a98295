// The interface in one language for the length of a test, and in Japanese, the program's first
// language, again after it.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "language/Translations.h"

namespace tamble::testing {

class LanguageScope {
 public:
  explicit LanguageScope(InterfaceLanguage language) { Install(language); }
  ~LanguageScope() { Install(InterfaceLanguage::kJapanese); }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

  // Installs `language` and lets every window that exists translate itself: the application posts
  // the language change to its windows rather than sending it.
  static void Install(InterfaceLanguage language) {
    InstallTranslations(*QCoreApplication::instance(), language);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  }
};

// The languages as test rows: "ja" and "en".
inline InterfaceLanguage LanguageOfRow(const QString& code) {
  return LanguageOfCode(code).value_or(InterfaceLanguage::kJapanese);
}

}  // namespace tamble::testing
