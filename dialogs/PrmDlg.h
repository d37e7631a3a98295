// The parameter window: seven scroll bars mirror the model's physical parameters, twelve buttons
// shake, stretch and rotate the structure. It keeps no values of its own: every show reloads the
// bars from the model, every bar move writes the model.
#pragma once

#include "dialogs/ToolWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace tamble {

class TParamDlg : public ToolWindow {
 public:
  explicit TParamDlg(MainWindowAccess& main, QWidget* parent = nullptr);

  // The parameter rows; each bar's "Tag" property (0..6) names its field, in this order.
  QScrollBar* ScrBar_decay;  // decay = (100 - P) / 100; the label shows 1 - decay
  QScrollBar* ScrBar_spd;    // max_speed = P
  QScrollBar* ScrBar_len;    // best_len = P
  QScrollBar* ScrBar_hard;   // hardness = P / 100
  QScrollBar* ScrBar_repel;  // repel = P / 100
  QScrollBar* ScrBar_ball;   // ball_d = P
  QScrollBar* ScrBar_grav;   // gravity = (100 - P) / 100
  QLabel* Label_decay;
  QLabel* Label_spd;
  QLabel* Label_len;
  QLabel* Label_hard;
  QLabel* Label_repel;
  QLabel* Label_ball;
  QLabel* Label_grav;
  QPushButton* ZeroBtn;  // "▲": gravity back to 0

  // Shake buttons, "Tag" 0..5: stop, shake weakly, moderately, strongly, stretch, shrink.
  QGroupBox* ShakeGroupBox;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button1;
  QPushButton* Button6;

  // Rotate buttons, "Tag" 0..5: X+, X-, Y+, Y-, Z+, Z-. The X and Y buttons are enabled only in
  // 3D mode (the main window sets them); the Z buttons always are.
  QGroupBox* RotateGroupBox;
  QPushButton* RX1Button;
  QPushButton* RX2Button;
  QPushButton* RY1Button;
  QPushButton* RY2Button;
  QPushButton* RZ1Button;
  QPushButton* RZ2Button;

  // Loads every bar and value label from the model. Runs at every show.
  void FormShow();
  // Writes the field of the sending bar (by its "Tag") from its position, then its label.
  void ScrollBarChange(QObject* sender);
  // Repaints the main window's whole background, then shakes, stops or stretches by "Tag".
  void ShakeClick(QObject* sender);
  // Repaints the main window's whole background, then turns the structure by "Tag".
  void RotateClick(QObject* sender);
  // Sets gravity to 0 and brings its bar to the middle.
  void ZeroBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QScrollBar* Bar(int tag) const;
  QLabel* ValueLabel(int tag) const;
};

}  // namespace tamble
