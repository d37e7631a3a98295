#include "ui/dialogs/TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

namespace tamble {

namespace {

// Pixels left free on either side of a push button's caption, inside its frame.
constexpr int kButtonPadding = 3;
// Pixels left free on either side of a drop-down list's text, inside the field the style gives it
// (styles inset the text by a pixel or so).
constexpr int kListPadding = 2;

// The caption as shown: a mnemonic's marker takes no room.
int ShownWidth(const QWidget& control, QString text) {
  return QFontMetrics(control.font()).horizontalAdvance(text.remove(QLatin1Char('&')));
}

}  // namespace

int CaptionWidth(const QLabel& label) {
  // The frame and margins around the text stay what they are at any width.
  return ShownWidth(label, label.text()) + label.width() - label.contentsRect().width();
}

int CaptionWidth(const QPushButton& button) {
  const QStyle* style = button.style();
  int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
  if (button.autoDefault() || button.isDefault()) {
    frame += style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, &button);
  }
  return ShownWidth(button, button.text()) + 2 * (frame + kButtonPadding);
}

int CaptionWidth(const QCheckBox& box) {
  // What the style keeps for the box and the gap before the text, measured on a wide box.
  QStyleOptionButton option;
  option.initFrom(&box);
  option.text = box.text();
  constexpr int kWide = 1000;
  option.rect = QRect(0, 0, kWide, box.height());
  const QRect text = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
  return ShownWidth(box, box.text()) + kWide - text.width();
}

int CaptionWidth(const QGroupBox& box) {
  // Without a layout of its own, the least a group box asks for is the room of its title.
  return box.minimumSizeHint().width();
}

int CaptionWidth(const QComboBox& list, const QString& text) {
  // What the style keeps for the frame and the arrow, measured on a wide box.
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = false;
  option.currentText = text;
  constexpr int kWide = 1000;
  option.rect = QRect(0, 0, kWide, list.height());
  const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, &list);
  return QFontMetrics(list.font()).horizontalAdvance(text) + 2 * kListPadding + kWide -
         field.width();
}

}  // namespace tamble
