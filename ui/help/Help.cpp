/*
 * Turns a help context number, or the request for the table of contents, into the URL of a local
 * page and hands it to the installed viewer, or to the desktop when none is installed. Each URL is
 * built afresh from the executable's folder and the interface's current language, so a new
 * language counts from the next request on. The viewer is a borrowed pointer kept in a global: it
 * must be taken out before it is destroyed.
 */
#include "ui/help/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "TambleInstallDirs.h"
#include "language/Translations.h"

namespace tamble {

namespace {

// The page of each help context; every page carries the anchor "context-<number>" at its section.
struct ContextPage {
  int context;
  const char* page;
};
constexpr ContextPage kPages[] = {
    {kHelpMainWindow, "main.html"}, {kHelpSettingsAndMouse, "settings.html"},
    {kHelpSound, "sound.html"},     {kHelpParameters, "parameters.html"},
    {kHelpDesign, "design.html"},   {kHelpAbout, "about.html"},
    {kHelpFileMenu, "file.html"},
};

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

QString HelpFolderFor(const QString& executable_folder) {
  const QString beside = executable_folder + QStringLiteral("/help");
  // cleanPath folds the steps up in the relative part: /usr/bin/../share/tamble/help, for
  // instance, becomes /usr/share/tamble/help.
  const QString installed =
      QDir::cleanPath(executable_folder + QStringLiteral("/" TAMBLE_DATA_FROM_BIN "/help"));
  for (const QString& folder : {beside, installed}) {
    if (QFileInfo::exists(folder + QStringLiteral("/index.html"))) return folder;
  }
  return beside;
}

QString HelpPagesFolder(const QString& help_folder, const QString& language) {
  // Without the test for an empty code, the path below would end in a slash and still lead to
  // index.html, so the caller would get a folder with a trailing separator.
  if (language.isEmpty() || language == QLatin1String("ja")) return help_folder;
  const QString pages = help_folder + QLatin1Char('/') + language;
  return QFileInfo::exists(pages + QStringLiteral("/index.html")) ? pages : help_folder;
}

QString HelpLanguage() { return LanguageCode(CurrentInterfaceLanguage()); }

QString HelpFolder() {
  return HelpPagesFolder(HelpFolderFor(QCoreApplication::applicationDirPath()), HelpLanguage());
}

QUrl HelpContentsUrl() { return PageUrl(QStringLiteral("index.html"), QString()); }

QUrl HelpContextUrl(int context) {
  for (const ContextPage& entry : kPages) {
    if (entry.context == context) {
      // Context 8, for example, gives file.html#context-8.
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
