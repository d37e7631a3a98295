// The HTML help: its table of contents and one section per help context number.
#pragma once

#include <QString>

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

// Opens the table of contents in the desktop's browser.
void ShowHelpContents();
// Opens the section of a help context number.
void ShowHelpContext(int context);

}  // namespace tamble
