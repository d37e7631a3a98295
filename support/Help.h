// The HTML help: where its pages live, the page and anchor of each help context number, and the one
// place that shows a page. The program shows the help in a window of its own (dialogs/HelpWindow);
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

// The folder of the HTML help, without a trailing separator: the first of "help" beside the
// executable (a build tree, a portable copy) and "help" in the installed data folder found from
// the executable (<prefix>/share/tamble/help for <prefix>/bin) that holds index.html; the first one
// when neither does. Everything that shows help finds its pages here.
QString HelpFolder();
// The same for the executable folder given.
QString HelpFolderFor(const QString& executable_folder);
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
