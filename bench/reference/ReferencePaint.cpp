/*
 * Records the model's strings as a flat list of segments and paints a scene shape by shape with
 * plain QPainter calls. RecordStrings runs apart from ReferencePaint, so the painter gets finished
 * lines and asks the model only for its shapes.
 */
#include "bench/reference/ReferencePaint.h"

#include <QPainter>
#include <utility>
#include <vector>

#include "model/Structure.h"
#include "ui/scene/BackgroundPainter.h"
#include "ui/scene/QtColour.h"

namespace tamble {

namespace {

// Keeps the strings as DrawStrings emits them.
class LineRecorder : public StringCanvas {
 public:
  void SetPenColor(Colour colour) override { pen_ = colour; }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  // Ends the segment where the next one starts: MoveTo(1, 2), LineTo(5, 6), LineTo(9, 9) records
  // (1, 2)-(5, 6) and (5, 6)-(9, 9).
  void LineTo(int x, int y) override {
    lines.push_back({pen_, x_, y_, x, y});
    x_ = x;
    y_ = y;
  }
  std::vector<ReferenceLine> lines;

 private:
  Colour pen_ = 0;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace

std::vector<ReferenceLine> RecordStrings(const Structure& model) {
  LineRecorder recorder;
  model.DrawStrings(recorder);
  // A member of a local is not moved implicitly; without std::move the vector would be copied.
  return std::move(recorder.lines);
}

void ReferencePaint(QPainter& painter, const QSize& client, const QColor& window_colour,
                    BackgroundState* background, BackgroundPainter& background_painter,
                    const Structure& model, const std::vector<ReferenceLine>& lines) {
  if (background) {
    background_painter.Paint(painter, client, window_colour, *background);
  } else {
    painter.fillRect(QRect(QPoint(0, 0), client), window_colour);
  }

  painter.setRenderHint(QPainter::Antialiasing);
  for (const BallShape* shape : model.ShapesInStackingOrder()) {
    if (shape->width <= 0 || shape->height <= 0) continue;
    painter.setPen(ToQColor(shape->pen));
    painter.setBrush(ToQColor(shape->brush));
    // The half pixel centres the one-pixel pen: left 10, width 8 gives an outline from 10.5 to
    // 17.5, inking 10 to 18.
    painter.drawEllipse(
        QRectF(shape->left + 0.5, shape->top + 0.5, shape->width - 1.0, shape->height - 1.0));
  }

  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const ReferenceLine& line : lines) {
    painter.setPen(ToQColor(line.colour));
    painter.drawLine(line.x1, line.y1, line.x2, line.y2);
  }
}

}  // namespace tamble
