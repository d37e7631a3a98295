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

// The folder that holds the help pages: "help" beside the executable (the build copies it there),
// or, for an installed program, share/tamble/help next to its bin folder. Every page the help shows
// is found through this one lookup.
QString HelpFolder();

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
