// What the user reads when a performance cannot be written: one line naming the file and the
// reason, the same in the window and on the command line.
#pragma once

#include <QString>

namespace tamble {

class ExportError;

QString ExportErrorText(const ExportError& error);

}  // namespace tamble
