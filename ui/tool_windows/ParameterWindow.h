// The parameter window: a scroll bar for each of the model's physical parameters, twelve buttons
// shake, stretch and rotate the structure. It keeps no values of its own: every show reloads the
// bars from the model, every bar move writes the model.
#pragma once

#include <QSize>
#include <array>
#include <vector>

#include "settings/SettingsTable.h"
#include "ui/tool_windows/ToolWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace tamble {

class ModelEdit;

class ParameterWindow : public ToolWindow {
  Q_OBJECT

 public:
  explicit ParameterWindow(MainWindowAccess& main, QWidget* parent = nullptr);

  // The parameter rows come from the settings table (settings/SettingsTable.h): one scroll bar and
  // value label per row with a bar, top to bottom in the order of the bars' tags, each bar's "Tag"
  // property its tag and its object name the row's ("ScrBar_decay", "Label_decay", ...).
  int BarCount() const { return static_cast<int>(rows_.size()); }
  // The bar and the value label of `tag`; null for a tag without a bar.
  QScrollBar* Bar(int tag) const;
  QLabel* ValueLabel(int tag) const;

  QPushButton* zero_gravity_button;  // "▲": gravity back to 0

  // Shake buttons, "Tag" 0..5: stop, shake weakly, moderately, strongly, stretch, shrink. Each is
  // as wide as laid out, or as its caption needs when that is more.
  QGroupBox* shake_group;
  QPushButton* stop_button;
  QPushButton* shake_low_button;
  QPushButton* shake_medium_button;
  QPushButton* shake_high_button;
  QPushButton* stretch_button;
  QPushButton* shrink_button;

  // Rotate buttons, "Tag" 0..5: X+, X-, Y+, Y-, Z+, Z-. The X and Y buttons are enabled only in
  // 3D mode (the main window calls EnableXYRotation); the Z buttons always are.
  QGroupBox* rotate_group;
  QPushButton* rotate_x_plus_button;
  QPushButton* rotate_x_minus_button;
  QPushButton* rotate_y_plus_button;
  QPushButton* rotate_y_minus_button;
  QPushButton* rotate_z_plus_button;
  QPushButton* rotate_z_minus_button;

  // Loads every bar and value label from the model. Runs at every show.
  void LoadBars();
  // Writes the field of the sending bar (by its "Tag") from its position, then its label.
  void BarMoved(QObject* sender);
  // Repaints the main window's whole background, then shakes, stops or stretches by "Tag".
  void ShakeButtonClicked(QObject* sender);
  // Repaints the main window's whole background, then turns the structure by "Tag".
  void RotateButtonClicked(QObject* sender);
  // Sets gravity to 0 and brings its bar to the middle.
  void ZeroGravity();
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
  // The construction's stages, top to bottom: the bars' rows (returns the bottom of the last), "▲",
  // the shake and the rotate buttons in their groups (each returns the bottom of its group), the
  // tab order, and the window's height from the bottom of what it holds.
  int AddBarRows();
  void AddZeroGravityButton();
  int AddShakeButtons(int top);
  int AddRotateButtons(int top);
  void SetTabOrder();
  void FitHeight(int client_height);
  // The shake and the rotate buttons in the order of their "Tag".
  std::array<QPushButton*, 6> ShakeButtons() const;
  std::array<QPushButton*, 6> RotateButtons() const;
  // The window's width and everything across it, from the widths its captions need: as laid out
  // when they fit, wider by just what they need when not. The height stays as the user left it.
  void LayOutWidths();
  // Where the rows' values live: the model (and the port and background the table may name).
  SettingsPlaces Places(const ModelEdit& edit) const;
  // The row of the bar with "▲" under it, or null.
  const ParamRow* ZeroRow() const;

  std::vector<ParamRow> rows_;  // in tag order
  int extra_height_ = 0;        // pixels: the rows beyond the seven the window was laid out for
};

}  // namespace tamble
