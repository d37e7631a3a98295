// The sound window: the MIDI device, the instruments of the two string channels, pitch bend and
// volume.
#pragma once

#include "dialogs/ToolWindow.h"

namespace tamble {

class TSoundDlg : public ToolWindow {
 public:
  explicit TSoundDlg(MainWindowAccess& main, QWidget* parent = nullptr);
};

}  // namespace tamble
