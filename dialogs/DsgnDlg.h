// The design window: the colours of the scene and the main window's background picture.
#pragma once

#include "dialogs/ToolWindow.h"

namespace tamble {

class TDesignDlg : public ToolWindow {
 public:
  explicit TDesignDlg(MainWindowAccess& main, QWidget* parent = nullptr);
};

}  // namespace tamble
