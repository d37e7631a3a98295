// The one conversion between the program's colours (0x00BBGGRR) and Qt's.
#pragma once

#include <QColor>

#include "model/Colour.h"

namespace tamble {

inline QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

inline Colour FromQColor(const QColor& c) { return MakeColour(c.red(), c.green(), c.blue()); }

}  // namespace tamble
