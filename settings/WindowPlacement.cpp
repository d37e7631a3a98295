#include "settings/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace tamble {

namespace {

const QString kGeneral = QStringLiteral("General");

// On a single monitor a window is pulled back onto the screen: first the left and top edges, then
// the right and bottom ones. A window larger than the screen's available area would end there with
// its far edges on the screen and its title bar above it; such a side is brought down to the
// available area instead, so that the title bar can be reached. A window that fits is left as the
// first two steps placed it.
QRect FitToScreen(QRect bounds, const ScreenLayout& screens) {
  if (screens.count != 1) return bounds;
  const QRect& screen = screens.primary;
  if (bounds.left() < screen.left()) bounds.moveLeft(screen.left());
  if (bounds.top() < screen.top()) bounds.moveTop(screen.top());
  if (bounds.left() + bounds.width() > screen.left() + screen.width()) {
    bounds.moveLeft(screen.left() + screen.width() - bounds.width());
  }
  if (bounds.top() + bounds.height() > screen.top() + screen.height()) {
    bounds.moveTop(screen.top() + screen.height() - bounds.height());
  }
  const QRect& room = screens.available.isEmpty() ? screen : screens.available;
  if (bounds.width() > room.width()) {
    bounds.setWidth(room.width());
    bounds.moveLeft(room.left());
  }
  if (bounds.height() > room.height()) {
    bounds.setHeight(room.height());
    bounds.moveTop(room.top());
  }
  return bounds;
}

// A stored left or top edge, within kMinWindowCoordinate..kMaxWindowCoordinate.
int ReadCoordinate(PlacementSettings& ini, const QString& key, int default_value) {
  return std::clamp(ini.ReadInteger(kGeneral, key, default_value), kMinWindowCoordinate,
                    kMaxWindowCoordinate);
}

// A stored width or height: 0 or less gives `default_side`, more than `limit` gives `limit`.
int ReadSide(PlacementSettings& ini, const QString& key, int default_side, int limit) {
  const int stored = ini.ReadInteger(kGeneral, key, default_side);
  return stored > 0 ? std::min(stored, limit) : default_side;
}

}  // namespace

ScreenLayout ScreenLayout::Current() {
  ScreenLayout layout;
  const QList<QScreen*> screens = QGuiApplication::screens();
  layout.count = static_cast<int>(screens.size());
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    layout.primary = primary->geometry();
    layout.desktop = primary->virtualGeometry();
    layout.available = primary->availableGeometry();
  }
  return layout;
}

QSize MaxStoredWindowSize(const ScreenLayout& screens) {
  const QRect& desktop = screens.desktop.isEmpty() ? screens.primary : screens.desktop;
  auto limit = [](int side) {
    if (side <= 0) return kMaxWindowCoordinate;
    return static_cast<int>(std::min<long long>(2LL * side, kMaxWindowCoordinate));
  };
  return QSize(limit(desktop.width()), limit(desktop.height()));
}

void LoadWindowPlacement(PlacedWindow& window, PlacementSettings& ini, int default_width,
                         int default_height) {
  LoadWindowPlacement(window, ini, default_width, default_height, ScreenLayout::Current());
}

void LoadWindowPlacement(PlacedWindow& window, PlacementSettings& ini, int default_width,
                         int default_height, const ScreenLayout& screens) {
  const QSize limit = MaxStoredWindowSize(screens);
  QRect bounds = window.NormalBounds();
  if (default_width > 0) bounds.setWidth(ReadSide(ini, "WinWidth", default_width, limit.width()));
  if (default_height > 0) {
    bounds.setHeight(ReadSide(ini, "WinHeight", default_height, limit.height()));
  }
  const QRect& screen = screens.primary;
  const int centred_left = screen.left() + (screen.width() - bounds.width()) / 2;
  const int centred_top = screen.top() + (screen.height() - bounds.height()) / 2;
  bounds.moveLeft(ReadCoordinate(ini, "WinLeft", centred_left));
  bounds.moveTop(ReadCoordinate(ini, "WinTop", centred_top));
  window.SetBounds(FitToScreen(bounds, screens));
  // Only "maximised" is worth restoring; a window that starts minimised would look like a failed
  // start, and other numbers mean nothing.
  const int state = ini.ReadInteger(kGeneral, "WinState", kStateNormal);
  window.SetState(state == kStateMaximised ? kStateMaximised : kStateNormal);
}

void SaveWindowPlacement(PlacedWindow& window, PlacementSettings& ini) {
  // The bounds of the normal window are taken before any state change: the desktop applies a new
  // state later, and until then the window would report its maximised size.
  const QRect bounds = window.NormalBounds();
  if (window.State() == kStateMinimised) window.SetState(kStateNormal);
  const int state = window.State() == kStateMaximised ? kStateMaximised : kStateNormal;
  ini.WriteInteger(kGeneral, "WinState", state);
  if (state == kStateMaximised) window.SetState(kStateNormal);
  ini.WriteInteger(kGeneral, "WinLeft", bounds.left());
  ini.WriteInteger(kGeneral, "WinTop", bounds.top());
  ini.WriteInteger(kGeneral, "WinWidth", bounds.width());
  ini.WriteInteger(kGeneral, "WinHeight", bounds.height());
}

void LoadToolWindowPlacement(PlacedWindow& tool_window, PlacementSettings& ini, int default_left,
                             int default_top, int default_width, int default_height) {
  LoadToolWindowPlacement(tool_window, ini, default_left, default_top, default_width,
                          default_height, ScreenLayout::Current());
}

void LoadToolWindowPlacement(PlacedWindow& tool_window, PlacementSettings& ini, int default_left,
                             int default_top, int default_width, int default_height,
                             const ScreenLayout& screens) {
  const QString name = tool_window.KeyPrefix();
  QRect bounds = tool_window.NormalBounds();
  bounds.moveLeft(ReadCoordinate(ini, name + "Left", default_left));
  bounds.moveTop(ReadCoordinate(ini, name + "Top", default_top));
  if (!tool_window.IsFixedDialog() && default_width > 0 && default_height > 0) {
    const QSize limit = MaxStoredWindowSize(screens);
    bounds.setWidth(ReadSide(ini, name + "Width", default_width, limit.width()));
    bounds.setHeight(ReadSide(ini, name + "Height", default_height, limit.height()));
  }
  // The window's own limits apply first, so that the fit sees the size the window really takes.
  tool_window.SetBounds(bounds);
  tool_window.SetBounds(FitToScreen(tool_window.NormalBounds(), screens));
}

void SaveToolWindowPlacement(PlacedWindow& tool_window, PlacementSettings& ini) {
  const QString name = tool_window.KeyPrefix();
  const QRect bounds = tool_window.NormalBounds();
  ini.WriteInteger(kGeneral, name + "Left", bounds.left());
  ini.WriteInteger(kGeneral, name + "Top", bounds.top());
  if (!tool_window.IsFixedDialog()) {
    ini.WriteInteger(kGeneral, name + "Width", bounds.width());
    ini.WriteInteger(kGeneral, name + "Height", bounds.height());
  }
}

}  // namespace tamble
