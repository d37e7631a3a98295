#include "ui/tool_windows/ToolWindow.h"

#include <QKeyEvent>

#include "clock/ModelLock.h"
#include "model/Structure.h"
#include "ui/help/Help.h"
#include "ui/tool_windows/MainWindowAccess.h"

namespace tamble {

ToolWindow::ToolWindow(MainWindowAccess& main, int help_context, QWidget* parent)
    // A tool window of its parent, not one that stays on top: the window system keeps it above its
    // parent, and lets the program's modal dialogs, which come later, lie above it.
    : QWidget(parent, Qt::Tool), main_(main), help_context_(help_context) {
  // Moves over the window's own client area reach FormMouseMove without a button held.
  setMouseTracking(true);
}

void ToolWindow::mouseMoveEvent(QMouseEvent* event) {
  main_.Edit().model().HoverOff();
  QWidget::mouseMoveEvent(event);
}

bool ToolWindow::event(QEvent* event) {
  // F1 is also the main window's shortcut, and a shortcut of the main window stays live while one
  // of its tool windows is active. Claimed here, F1 comes to this window as a key press instead.
  if (event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void ToolWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void ToolWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpContext(help_context_);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tamble
