#include "dialogs/SndDlg.h"

#include "support/Help.h"

namespace tamble {

TSoundDlg::TSoundDlg(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, QStringLiteral("サウンド設定"), kHelpSound, parent) {
  setObjectName(QStringLiteral("SoundDlg"));
  setFixedSize(214, 203);
}

}  // namespace tamble
