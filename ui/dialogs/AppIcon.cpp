#include "ui/dialogs/AppIcon.h"

// The resource lives in a static library: nothing refers to its registration unless it is asked
// for by name, so the linker would drop it. Q_INIT_RESOURCE must be called outside any namespace.
static void InitTambleIconResource() {
  static bool registered = false;
  if (registered) return;
  Q_INIT_RESOURCE(TambleIcons);
  registered = true;
}

namespace tamble {

QIcon TambleIcon() {
  InitTambleIconResource();
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/tamble-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace tamble
