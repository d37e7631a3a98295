#include "support/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tamble {

namespace {

// The page of each help context; every page carries the anchor "context-<number>" at its section.
struct ContextPage {
  int context;
  const char* page;
};
constexpr ContextPage kPages[] = {
    {kHelpMainWindow, "main.html"},   {kHelpSettingsAndMouse, "settings.html"},
    {kHelpSound, "sound.html"},       {kHelpParameters, "parameters.html"},
    {kHelpDesign, "design.html"},     {kHelpAbout, "about.html"},
    {kHelpFileMenu, "file.html"},
};

// The help lies in "help" beside the executable (the build copies it there), or, for an installed
// program, in share/tamble/help next to its bin folder.
QString HelpFolder() {
  const QString exe_dir = QCoreApplication::applicationDirPath();
  const QString beside = exe_dir + QStringLiteral("/help");
  if (QFileInfo::exists(beside + QStringLiteral("/index.html"))) return beside;
  const QString installed =
      QDir::cleanPath(exe_dir + QStringLiteral("/../share/tamble/help"));
  if (QFileInfo::exists(installed + QStringLiteral("/index.html"))) return installed;
  return beside;
}

void Open(const QString& page, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/') + page);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  QDesktopServices::openUrl(url);
}

}  // namespace

void ShowHelpContents() { Open(QStringLiteral("index.html"), QString()); }

void ShowHelpContext(int context) {
  for (const ContextPage& entry : kPages) {
    if (entry.context == context) {
      Open(QString::fromLatin1(entry.page), QStringLiteral("context-%1").arg(context));
      return;
    }
  }
  // A number without a section of its own still leads somewhere useful.
  ShowHelpContents();
}

}  // namespace tamble
