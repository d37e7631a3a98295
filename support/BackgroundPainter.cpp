/*
 * Fills the client area from its top left corner with one colour, leaving the state untouched.
 */
#include "support/BackgroundPainter.h"

#include <QPainter>

namespace tamble {

void BackgroundPainter::Paint(QPainter& painter, const QSize& client, const QColor& colour,
                              BackgroundState&) {
  painter.fillRect(QRect(QPoint(0, 0), client), colour);
}

}  // namespace tamble
