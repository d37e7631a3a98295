// The design window: the six colours of the scene and the main window's background picture. It
// keeps no settings of its own; every change goes straight to the model or the main window.
#pragma once

#include <QString>
#include <QStringList>

#include "ui/tool_windows/ToolWindow.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamble {

class DesignWindow : public ToolWindow {
  Q_OBJECT

 public:
  explicit DesignWindow(MainWindowAccess& main, QWidget* parent = nullptr);

  // The picture dialog's four entries, in order, in the interface's language; the first is
  // preselected at the first use.
  static QStringList PictureFilters();

  // Handlers, as the controls call them.
  // Reloads the path and the three check boxes from the main window.
  void LoadFromMainWindow();
  // Picks the colour of the button's Tag (0..5) and applies it.
  void ColourButtonClicked(QAbstractButton* sender);
  // Picks a background picture, loads it and switches the picture on.
  void ChoosePicture();
  void PictureToggled();
  void StretchToggled();
  void HideTitleBarToggled();

  QGroupBox* colours_group = nullptr;                  // "配色(&C)"
  QPushButton* background_colour_button = nullptr;     // Tag 0: background
  QPushButton* ball_pen_colour_button = nullptr;       // Tag 1: ball outline
  QPushButton* ball_fill_colour_button = nullptr;      // Tag 2: ball fill
  QPushButton* silent_string_colour_button = nullptr;  // Tag 3: silent string
  QPushButton* long_string_colour_button = nullptr;    // Tag 4: string sounding on the long channel
  QPushButton* short_string_colour_button = nullptr;  // Tag 5: string sounding on the short channel
  QGroupBox* picture_group = nullptr;                 // "背景画像(&I)"
  QLineEdit* picture_path_edit = nullptr;             // the picture's full path, read-only
  QPushButton* choose_picture_button = nullptr;
  QCheckBox* picture_box = nullptr;         // picture on
  QCheckBox* stretch_box = nullptr;         // picture stretched (on) or tiled (off)
  QCheckBox* hide_title_bar_box = nullptr;  // maximised main window without title bar

 protected:
  void showEvent(QShowEvent* event) override;
  void RetranslateUi() override;

 private:
  QPushButton* AddColourButton(int tag, const QRect& place);
  // The widths across the window from what its captions need: as laid out when they fit, wider by
  // just what they need when not.
  void LayOutWidths();

  QLabel* ball_label_ = nullptr;    // names the upper row of colours: the balls'
  QLabel* string_label_ = nullptr;  // names the lower row: the strings'
  // The place of the picture dialog's entry chosen last, which stays when the language changes;
  // the first entry until the dialog is first used.
  int last_filter_ = 0;
  QString last_folder_;  // the folder of the picture last chosen in the dialog
};

}  // namespace tamble
