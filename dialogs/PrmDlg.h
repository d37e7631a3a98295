// The parameter window: a scroll bar for each of the model's physical parameters, twelve buttons
// shake, stretch and rotate the structure. It keeps no values of its own: every show reloads the
// bars from the model, every bar move writes the model.
#pragma once

#include <QSize>
#include <vector>

#include "app/SettingsTable.h"
#include "dialogs/ToolWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace tamble {

class TParamDlg : public ToolWindow {
  Q_OBJECT

 public:
  explicit TParamDlg(MainWindowAccess& main, QWidget* parent = nullptr);

  // The parameter rows come from the settings table (app/SettingsTable.h): one scroll bar and
  // value label per row with a bar, top to bottom in the order of the bars' tags, each bar's "Tag"
  // property its tag and its object name the row's ("ScrBar_decay", "Label_decay", ...).
  int BarCount() const { return static_cast<int>(rows_.size()); }
  // The bar and the value label of `tag`; null for a tag without a bar.
  QScrollBar* Bar(int tag) const;
  QLabel* ValueLabel(int tag) const;

  QPushButton* ZeroBtn;  // "▲": gravity back to 0

  // Shake buttons, "Tag" 0..5: stop, shake weakly, moderately, strongly, stretch, shrink. Each is
  // as wide as laid out, or as its caption needs when that is more.
  QGroupBox* ShakeGroupBox;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button1;
  QPushButton* Button6;

  // Rotate buttons, "Tag" 0..5: X+, X-, Y+, Y-, Z+, Z-. The X and Y buttons are enabled only in
  // 3D mode (the main window calls EnableXYRotation); the Z buttons always are.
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
  // Enables the X and Y rotation buttons (3D mode) or disables them; the Z buttons always work.
  void EnableXYRotation(bool enabled);
  // The size the window takes when no placement is stored: the settings' default, taller by the
  // rows beyond the seven it was laid out for.
  QSize DefaultSize() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void RetranslateUi() override;

 private:
  struct ParamRow {
    const SettingRow* setting;
    QLabel* name;
    QScrollBar* bar;
    QLabel* value;
  };
  // The window's width and everything across it, from the widths its captions need: as laid out
  // when they fit, wider by just what they need when not. The height stays as the user left it.
  void LayOutWidths();
  // Where the rows' values live: the model (and the port and background the table may name).
  SettingsPlaces Places() const;
  // The row of the bar with "▲" under it, or null.
  const ParamRow* ZeroRow() const;

  std::vector<ParamRow> rows_;  // in tag order
  int extra_height_ = 0;        // pixels: the rows beyond the seven the window was laid out for
};

}  // namespace tamble
