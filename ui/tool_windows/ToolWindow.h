// Common frame of the three tool windows: a tool window of the main window that hides when closed,
// opens its own help on F1 and switches the main window's hover brake off while the mouse moves
// over it. It stays above the main window (the window it is given as parent), but not above the
// program's modal dialogs and message boxes, nor above other programs' windows. When the
// interface's language changes, the window translates its texts again (RetranslateUi).
#pragma once

#include <QWidget>

namespace tamble {

class MainWindowAccess;

class ToolWindow : public QWidget {
 public:
  ToolWindow(MainWindowAccess& main, int help_context, QWidget* parent);

  int HelpContext() const { return help_context_; }

 protected:
  // Sets every text of the window, its title too, in the interface's language, and lays out what
  // depends on their widths. Each window runs it at the end of its construction.
  virtual void RetranslateUi() = 0;
  void changeEvent(QEvent* event) override;
  // FormMouseMove: the hover brake stops while the mouse is over this window.
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

  MainWindowAccess& main_;

 private:
  int help_context_;
};

}  // namespace tamble
