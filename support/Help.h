// The HTML help: its table of contents and one section per help context number.
#pragma once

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

// Opens the table of contents in the desktop's browser.
void ShowHelpContents();
// Opens the section of a help context number.
void ShowHelpContext(int context);

}  // namespace tamble
