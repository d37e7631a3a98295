// The program's own texts for what went wrong, in the interface's language.
#pragma once

#include <QString>
#include <exception>

namespace tamble {

// A model file that could not be read or written: "<path> を読み込めません" or "<path> に書き込めません"
// and, on the next line, the system's reason as the system words it. A file that is no model file:
// "<path> はモデルファイルではありません". Any other error: its what().
QString FileErrorMessage(const std::exception& error);

}  // namespace tamble
