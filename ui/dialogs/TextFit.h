// How wide a control of a fixed layout must be to show its whole caption. The layouts were drawn
// for the Japanese captions; a translation may need more room, and a control grows to just what
// its caption needs, never below its laid-out width.
#pragma once

#include <QString>
#include <algorithm>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tamble {

// The narrowest width at which each shows its whole caption in its own font and style: a label its
// text, a push button its caption with a few pixels on either side, a check box its box and text,
// a group box its title.
int CaptionWidth(const QLabel& label);
int CaptionWidth(const QPushButton& button);
int CaptionWidth(const QCheckBox& box);
int CaptionWidth(const QGroupBox& box);
// A drop-down list (not editable): the narrowest width at which its box shows `text` whole.
int CaptionWidth(const QComboBox& list, const QString& text);

// The laid-out width, or what the caption needs when that is more.
template <typename Control>
int FittingWidth(const Control& control, int laid_out) {
  return std::max(laid_out, CaptionWidth(control));
}

}  // namespace tamble
