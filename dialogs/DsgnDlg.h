// The design window: the six colours of the scene and the main window's background picture. It
// keeps no settings of its own; every change goes straight to the model or the main window.
#pragma once

#include <QString>
#include <QStringList>

#include "dialogs/ToolWindow.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamble {

class TDesignDlg : public ToolWindow {
  Q_OBJECT

 public:
  explicit TDesignDlg(MainWindowAccess& main, QWidget* parent = nullptr);

  // The picture dialog's four entries, in order, in the interface's language; the first is
  // preselected at the first use.
  static QStringList PictureFilters();

  // Handlers, as the controls call them.
  // Reloads the path and the three check boxes from the main window.
  void FormShow();
  // Picks the colour of the button's Tag (0..5) and applies it.
  void ColButtonClick(QAbstractButton* sender);
  // Picks a background picture, loads it and switches the picture on.
  void BgImgBtnClick();
  void BgImgCheckBoxClick();
  void StretchChkBoxClick();
  void HideTbarChkBoxClick();

  QGroupBox* GroupBox1 = nullptr;  // "配色(&C)"
  QPushButton* ColBtn1 = nullptr;  // Tag 0: background
  QPushButton* ColBtn2 = nullptr;  // Tag 1: ball outline
  QPushButton* ColBtn3 = nullptr;  // Tag 2: ball fill
  QPushButton* ColBtn4 = nullptr;  // Tag 3: silent string
  QPushButton* ColBtn5 = nullptr;  // Tag 4: string sounding on the long channel
  QPushButton* ColBtn6 = nullptr;  // Tag 5: string sounding on the short channel
  QGroupBox* GroupBox2 = nullptr;  // "背景画像(&I)"
  QLineEdit* BgImgEdit = nullptr;  // the picture's full path, read-only
  QPushButton* BgImgBtn = nullptr;
  QCheckBox* BgImgCheckBox = nullptr;   // picture on
  QCheckBox* StretchChkBox = nullptr;   // picture stretched (on) or tiled (off)
  QCheckBox* HideTbarChkBox = nullptr;  // maximised main window without title bar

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
};

}  // namespace tamble
