// Common frame of the three tool windows: a stay-on-top tool window that hides when closed and
// switches the main window's hover brake off while the mouse moves over it.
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

  MainWindowAccess& main_;

 private:
  int help_context_;
};

}  // namespace tamble
