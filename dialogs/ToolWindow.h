// Common frame of the three tool windows: a tool window of the main window that hides when closed,
// opens its own help on F1 and switches the main window's hover brake off while the mouse moves
// over it. It stays above the main window (the window it is given as parent), but not above the
// program's modal dialogs and message boxes, nor above other programs' windows.
#pragma once

#include <QWidget>

namespace tamble {

class MainWindowAccess;

class ToolWindow : public QWidget {
 public:
  ToolWindow(MainWindowAccess& main, const QString& caption, int help_context, QWidget* parent);

  int HelpContext() const { return help_context_; }

 protected:
  // FormMouseMove: the hover brake stops while the mouse is over this window.
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

  MainWindowAccess& main_;

 private:
  int help_context_;
};

}  // namespace tamble
