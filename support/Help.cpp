/*
 * Turns help context numbers into local file URLs and passes them to the installed viewer, or to
 * the desktop while none is set. The help folder is looked up on disk again for each URL, so no
 * order of calls is needed beyond having the application object, which supplies the executable's
 * folder.
 */
#include "support/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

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

// Not owned: whoever installed it must set null before destroying it, or the next help request
// calls a dead object.
HelpViewer* g_viewer = nullptr;

QUrl PageUrl(const QString& page, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/') + page);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

void Show(const QUrl& url) {
  if (g_viewer) {
    g_viewer->ShowHelpPage(url);
  } else {
    QDesktopServices::openUrl(url);
  }
}

}  // namespace

QString HelpFolder() {
  const QString exe_dir = QCoreApplication::applicationDirPath();
  const QString beside = exe_dir + QStringLiteral("/help");
  if (QFileInfo::exists(beside + QStringLiteral("/index.html"))) return beside;
  // cleanPath resolves the ".." in the text: /usr/bin leads to /usr/share/tamble/help.
  const QString installed =
      QDir::cleanPath(exe_dir + QStringLiteral("/../share/tamble/help"));
  if (QFileInfo::exists(installed + QStringLiteral("/index.html"))) return installed;
  return beside;
}

QUrl HelpContentsUrl() { return PageUrl(QStringLiteral("index.html"), QString()); }

QUrl HelpContextUrl(int context) {
  // Context 7 gives about.html#context-7, while 6 is not in the table and gets the contents.
  for (const ContextPage& entry : kPages) {
    if (entry.context == context) {
      return PageUrl(QString::fromLatin1(entry.page), QStringLiteral("context-%1").arg(context));
    }
  }
  // A number without a section of its own still leads somewhere useful.
  return HelpContentsUrl();
}

void SetHelpViewer(HelpViewer* viewer) { g_viewer = viewer; }

void ShowHelpContents() { Show(HelpContentsUrl()); }

void ShowHelpContext(int context) { Show(HelpContextUrl(context)); }

}  // namespace tamble
