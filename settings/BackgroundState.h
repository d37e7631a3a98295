// The main window's background picture and frame settings. The main window owns one; the design
// window changes it; the scene view paints from it.
#pragma once

#include <QImage>
#include <QString>

namespace tamble {

struct BackgroundState {
  QImage picture;               // the decoded picture, 24-bit BGR; null when none is loaded
  QString BgImage;              // its path; empty when none
  bool EnableBgImage = false;   // draw the picture
  bool StretchBgImage = false;  // stretch it over the client area (true) or tile it (false)
  bool HideTitlebar = false;    // maximised: no title bar and no menu bar on screen
};

}  // namespace tamble
