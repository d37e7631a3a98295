// The program's icon, for the main window's window icon and the About box.
#pragma once

#include <QIcon>

namespace tamble {

// The icon in every size it is drawn in (16 to 256 pixels). Needs a QGuiApplication.
QIcon TambleIcon();

}  // namespace tamble
