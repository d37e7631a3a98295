// F1 while a menu is open: the help of the highlighted item. An item's help context is that of its
// action when it has one, else that of its menu, else the main window's.
#pragma once

class QMenu;
class QObject;

namespace tamble {

// Gives an action or a menu its help context number.
void SetHelpContext(QObject* action_or_menu, int context);

// Makes F1 in `menu` open the help of its highlighted item.
void InstallMenuHelp(QMenu* menu);

}  // namespace tamble
