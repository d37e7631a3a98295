// Window placement kept in the settings file: where the main window and the tool windows were, how
// large they were, and whether the main window was maximised. The main window restores them when it
// is first shown and stores them when it closes.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace tamble {

// The settings file as placement sees it: integers in named sections.
class PlacementSettings {
 public:
  virtual ~PlacementSettings() = default;
  virtual int ReadInteger(const QString& section, const QString& key, int default_value) = 0;
  virtual void WriteInteger(const QString& section, const QString& key, int value) = 0;
};

// Window states as the settings file stores them under "WinState".
enum WindowPlacementState : int { kStateNormal = 0, kStateMinimised = 1, kStateMaximised = 2 };

// A window as placement sees it. Bounds are screen pixels: left and top of the whole window (its
// frame included), width and height of the window inside the desktop's decorations, which the window
// manager owns and which are not known before the window is on screen. Storing the inner size makes
// the round trip exact, so a window never grows by its frame from one run to the next.
class PlacedWindow {
 public:
  virtual ~PlacedWindow() = default;
  // The prefix a tool window's keys are built from ("SoundDlg", "ParamDlg", ...; the settings
  // table's kSoundWindowKeys and the like); the main window's keys have none.
  virtual QString KeyPrefix() const = 0;
  // The bounds of the window in its normal state, also while it is maximised or minimised.
  virtual QRect NormalBounds() const = 0;
  // Moves and resizes the window; its own size limits still apply.
  virtual void SetBounds(const QRect& bounds) = 0;
  // One of WindowPlacementState.
  virtual int State() const = 0;
  virtual void SetState(int state) = 0;
  // A fixed dialog frame: its size is neither restored nor stored.
  virtual bool IsFixedDialog() const { return false; }
};

// The monitors: the primary one's rectangle and how many there are.
struct ScreenLayout {
  QRect primary;
  int count = 1;
  QRect desktop;    // all monitors together; empty stands for the primary one alone
  QRect available;  // the primary one less its panels and docks; empty stands for all of it
  // The desktop as Qt sees it now.
  static ScreenLayout Current();
};

// Stored places and sizes are brought into range before any arithmetic on them, so that a
// hand-edited value cannot overflow an int or ask the window system for the impossible: a left or
// top edge lies within -32768..32767 (where every window system can put a window); a width or
// height is at most twice the desktop's (a window larger than the screen stays possible, one that
// needs a gigabyte of pixels does not), and one of 0 or less gives the default size.
constexpr int kMaxWindowCoordinate = 32767;
constexpr int kMinWindowCoordinate = -32768;
// The largest width and height a stored size may give.
QSize MaxStoredWindowSize(const ScreenLayout& screens);

// The main window: "WinWidth", "WinHeight" (a default of 0 or less leaves that side as it is; a
// stored size of 0 or less gives the default), "WinLeft", "WinTop" (default: centred on the primary
// screen), fitted to the screen when there is one monitor; then "WinState" (2 maximises, any other
// value gives the normal window).
//
// The fit on one monitor: a negative left or top becomes the screen's; a window reaching past the
// right or bottom edge moves back until its far edge meets it. A window wider or taller than the
// screen's available area would end with its title bar off the screen, out of reach: that side is
// brought down to the available area's, from its left or top edge.
void LoadWindowPlacement(PlacedWindow& window, PlacementSettings& ini, int default_width,
                         int default_height);
void LoadWindowPlacement(PlacedWindow& window, PlacementSettings& ini, int default_width,
                         int default_height, const ScreenLayout& screens);
// Stores "WinState" (0 or 2) and the bounds of the normal window; leaves the window normal.
void SaveWindowPlacement(PlacedWindow& window, PlacementSettings& ini);

// A tool window: name + "Left", "Top", and only when both size defaults are above 0 and the frame is
// not a fixed dialog, name + "Width", "Height" (values of 0 or less give the default).
void LoadToolWindowPlacement(PlacedWindow& tool_window, PlacementSettings& ini, int default_left,
                             int default_top, int default_width, int default_height);
void LoadToolWindowPlacement(PlacedWindow& tool_window, PlacementSettings& ini, int default_left,
                             int default_top, int default_width, int default_height,
                             const ScreenLayout& screens);
void SaveToolWindowPlacement(PlacedWindow& tool_window, PlacementSettings& ini);

}  // namespace tamble
