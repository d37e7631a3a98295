// The parameter window: seven scroll bars mirror the model's physical parameters, twelve buttons
// shake, stretch and rotate the structure.
#pragma once

#include "dialogs/ToolWindow.h"

class QPushButton;

namespace tamble {

class TParamDlg : public ToolWindow {
 public:
  explicit TParamDlg(MainWindowAccess& main, QWidget* parent = nullptr);

  // The X and Y rotation buttons: enabled only in 3D mode (the main window sets them).
  QPushButton* RX1Button = nullptr;
  QPushButton* RX2Button = nullptr;
  QPushButton* RY1Button = nullptr;
  QPushButton* RY2Button = nullptr;
};

}  // namespace tamble
