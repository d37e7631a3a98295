// The HTML help: where its pages live, the page and anchor of each help context number, and the one
// place that shows a page. The program shows the help in a window of its own (HelpWindow);
// without one installed, the page opens in the desktop's browser.
#pragma once

#include <QString>
#include <QUrl>

namespace tamble {

// Help context numbers of the windows and menus.
enum HelpContext : int {
  kHelpMainWindow = 1,
  kHelpSettingsAndMouse = 2,
  kHelpSound = 3,
  kHelpParameters = 4,
  kHelpDesign = 5,
  kHelpAbout = 7,
  kHelpFileMenu = 8,
};

// The language of the help pages, that of the interface: "ja", the help's first language, or the
// code of another whose pages lie in a subfolder of that name ("en").
QString HelpLanguage();

// The folder of the HTML help pages in the help's language, without a trailing separator.
// Everything that shows help finds its pages here.
QString HelpFolder();
// The help's own folder, that of its Japanese pages: the first of "help" beside the executable (a
// build tree, a portable copy) and "help" in the installed data folder found from the executable
// (<prefix>/share/tamble/help for <prefix>/bin) that holds index.html; the first one when neither
// does.
QString HelpFolderFor(const QString& executable_folder);
// The pages of `language` in the help folder `help_folder`: the folder itself for Japanese, its
// subfolder of the language's code for another; the folder itself, in Japanese, when that
// subfolder holds no index.html, so that help still opens.
QString HelpPagesFolder(const QString& help_folder, const QString& language);
// The table of contents.
QUrl HelpContentsUrl();
// The page of a help context number at its anchor ("context-<number>"); the table of contents for a
// number without a section of its own.
QUrl HelpContextUrl(int context);

// Whatever shows help pages.
class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // Shows the page at `url` (a local file, its fragment the anchor to scroll to) at once.
  virtual void ShowHelpPage(const QUrl& url) = 0;
};

// Installs `viewer` (borrowed) as the one that shows the help; null goes back to the desktop's
// browser.
void SetHelpViewer(HelpViewer* viewer);

// Shows the table of contents.
void ShowHelpContents();
// Shows the section of a help context number.
void ShowHelpContext(int context);

}  // namespace tamble
