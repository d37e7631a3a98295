#include "support/Help.h"

namespace tamble {

// Filled in with the HTML help.
void ShowHelpContents() {}
void ShowHelpContext(int) {}

}  // namespace tamble
