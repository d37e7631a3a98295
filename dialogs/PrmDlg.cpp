#include "dialogs/PrmDlg.h"

#include <QPushButton>

#include "support/Help.h"

namespace tamble {

TParamDlg::TParamDlg(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, QStringLiteral("パラメータ"), kHelpParameters, parent) {
  setObjectName(QStringLiteral("ParamDlg"));
  RX1Button = new QPushButton(QStringLiteral("X+"), this);
  RX2Button = new QPushButton(QStringLiteral("X-"), this);
  RY1Button = new QPushButton(QStringLiteral("Y+"), this);
  RY2Button = new QPushButton(QStringLiteral("Y-"), this);
  resize(220, 300);
}

}  // namespace tamble
