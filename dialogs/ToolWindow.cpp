/*
 * Gives a tool window its caption and help topic, ends hovering in the model on mouse moves, and
 * opens help on F1.
 */
#include "dialogs/ToolWindow.h"

#include <QKeyEvent>

#include "dialogs/MainWindowAccess.h"
#include "model/ModelLock.h"
#include "model/NodeBond.h"
#include "support/Help.h"

namespace tamble {

ToolWindow::ToolWindow(MainWindowAccess& main, const QString& caption, int help_context,
                       QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), main_(main),
      help_context_(help_context) {
  setWindowTitle(caption);
  // Moves over the window's own client area reach FormMouseMove without a button held.
  setMouseTracking(true);
}

void ToolWindow::mouseMoveEvent(QMouseEvent* event) {
  {
    // The inner block ends the edit before QWidget handles the event, so the model is held for
    // HoverOff alone.
    ModelEdit edit(main_.Lock());
    main_.Model().HoverOff();
  }
  QWidget::mouseMoveEvent(event);
}

void ToolWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpContext(help_context_);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tamble
