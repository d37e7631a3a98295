#include "dialogs/DsgnDlg.h"

#include "support/Help.h"

namespace tamble {

TDesignDlg::TDesignDlg(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, QStringLiteral("デザイン"), kHelpDesign, parent) {
  setObjectName(QStringLiteral("DesignDlg"));
  setFixedSize(347, 201);
}

}  // namespace tamble
