#include "dialogs/DsgnDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "dialogs/MainWindowAccess.h"
#include "dialogs/TextFit.h"
#include "dialogs/UserPrompts.h"
#include "model/ModelLock.h"
#include "model/NodeBond.h"
#include "support/BackgroundState.h"
#include "support/Help.h"
#include "support/QtColour.h"
#include "support/Usr_wic.h"

namespace tamble {

namespace {

const char kTagProperty[] = "Tag";

constexpr QSize kClientSize(347, 201);
// The laid-out places of the controls whose widths follow their captions.
constexpr QRect kColourGroup(6, 7, 335, 81);
constexpr QRect kPictureGroup(6, 96, 335, 57);
constexpr QRect kBackgroundButton(10, 16, 57, 57);
constexpr QRect kColourButtons[5] = {QRect(112, 16, 70, 25), QRect(184, 16, 70, 25),
                                     QRect(112, 48, 70, 25), QRect(184, 48, 70, 25),
                                     QRect(256, 48, 70, 25)};
constexpr QRect kBallLabel(80, 16, 28, 25);
constexpr QRect kStringLabel(80, 48, 28, 25);
constexpr QRect kPicturePath(10, 22, 228, 23);
constexpr QRect kPictureButton(242, 22, 25, 23);
constexpr QRect kPictureOnBox(274, 14, 58, 19);
constexpr QRect kStretchBox(274, 34, 58, 19);
constexpr QRect kHideTitleBarBox(16, 164, 300, 19);
// Gaps of the layout, pixels: between the row names and the buttons, between the columns of
// buttons, the least between the background button and the row names, and between the picture's
// path and its button.
constexpr int kNameGap = kColourButtons[0].left() - kBallLabel.right() - 1;
constexpr int kColumnGap = kColourButtons[1].left() - kColourButtons[0].right() - 1;
constexpr int kLeastBackgroundGap = 4;
constexpr int kPathGap = kPictureButton.left() - kPicturePath.right() - 1;

// The model's colour field that a colour button's Tag stands for; null for any other Tag.
TColor* ColourOfTag(NodeBond& model, int tag) {
  switch (tag) {
    case 0: return &model.background;
    case 1: return &model.col_ball_pen;
    case 2: return &model.col_ball_brush;
    case 3: return &model.col_line_normal;
    case 4: return &model.col_line_long;
    case 5: return &model.col_line_short;
    default: return nullptr;
  }
}

}  // namespace

QStringList TDesignDlg::PictureFilters() {
  // Each description is followed by its patterns in both cases: file names on this system are
  // case-sensitive, and pictures come with upper- and lower-case extensions alike.
  return {
      tr("ビットマップ (*.bmp) (*.bmp *.BMP)"),
      tr("JPEGファイル(*.JPG) (*.JPG *.jpg *.JPEG *.jpeg)"),
      tr("PNGファイル(*.PNG) (*.PNG *.png)"),
      tr("GIFファイル(*.GIF) (*.GIF *.gif)"),
  };
}

TDesignDlg::TDesignDlg(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, kHelpDesign, parent) {
  setObjectName(QStringLiteral("DesignDlg"));
  setFixedSize(kClientSize);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(kColourGroup);
  ColBtn1 = AddColourButton(0, kBackgroundButton);
  ColBtn2 = AddColourButton(1, kColourButtons[0]);
  ColBtn3 = AddColourButton(2, kColourButtons[1]);
  ColBtn4 = AddColourButton(3, kColourButtons[2]);
  ColBtn5 = AddColourButton(4, kColourButtons[3]);
  ColBtn6 = AddColourButton(5, kColourButtons[4]);
  // Row labels: the upper row colours the balls, the lower row the strings.
  ball_label_ = new QLabel(GroupBox1);
  ball_label_->setGeometry(kBallLabel);
  ball_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  string_label_ = new QLabel(GroupBox1);
  string_label_->setGeometry(kStringLabel);
  string_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  GroupBox2 = new QGroupBox(this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(kPictureGroup);
  BgImgEdit = new QLineEdit(GroupBox2);
  BgImgEdit->setObjectName(QStringLiteral("BgImgEdit"));
  BgImgEdit->setGeometry(kPicturePath);
  BgImgEdit->setReadOnly(true);
  // Shown in the button-face colour so that it reads as a label; it takes focus only by a click
  // (to select and copy the path), never by Tab.
  QPalette edit_palette = BgImgEdit->palette();
  edit_palette.setColor(QPalette::Base, edit_palette.color(QPalette::Button));
  BgImgEdit->setPalette(edit_palette);
  BgImgEdit->setFocusPolicy(Qt::ClickFocus);
  BgImgBtn = new QPushButton(QStringLiteral("..."), GroupBox2);
  BgImgBtn->setObjectName(QStringLiteral("BgImgBtn"));
  BgImgBtn->setGeometry(kPictureButton);
  BgImgCheckBox = new QCheckBox(GroupBox2);
  BgImgCheckBox->setObjectName(QStringLiteral("BgImgCheckBox"));
  BgImgCheckBox->setGeometry(kPictureOnBox);
  StretchChkBox = new QCheckBox(GroupBox2);
  StretchChkBox->setObjectName(QStringLiteral("StretchChkBox"));
  StretchChkBox->setGeometry(kStretchBox);

  HideTbarChkBox = new QCheckBox(this);
  HideTbarChkBox->setObjectName(QStringLiteral("HideTbarChkBox"));
  HideTbarChkBox->setGeometry(kHideTitleBarBox);

  connect(BgImgBtn, &QPushButton::clicked, this, [this] { BgImgBtnClick(); });
  // `toggled` also fires when code changes the state, as the check boxes' click handlers do here.
  connect(BgImgCheckBox, &QCheckBox::toggled, this, [this] { BgImgCheckBoxClick(); });
  connect(StretchChkBox, &QCheckBox::toggled, this, [this] { StretchChkBoxClick(); });
  connect(HideTbarChkBox, &QCheckBox::toggled, this, [this] { HideTbarChkBoxClick(); });
  RetranslateUi();
}

void TDesignDlg::RetranslateUi() {
  setWindowTitle(tr("デザイン"));
  GroupBox1->setTitle(tr("配色(&C)"));
  ColBtn1->setText(tr("背景"));
  ColBtn2->setText(tr("輪郭"));
  ColBtn3->setText(tr("内部"));
  ColBtn4->setText(tr("通常時"));
  ColBtn5->setText(tr("伸びた時"));
  ColBtn6->setText(tr("縮んだ時"));
  ball_label_->setText(tr("球"));
  string_label_->setText(tr("紐"));
  GroupBox2->setTitle(tr("背景画像(&I)"));
  BgImgCheckBox->setText(tr("有効"));
  StretchChkBox->setText(tr("拡大"));
  HideTbarChkBox->setText(tr("最大化時にタイトルバーを隠す"));
  LayOutWidths();
}

void TDesignDlg::LayOutWidths() {
  // The background button, then the row names (right-aligned, against the buttons), then the
  // buttons in three columns, each column as wide as its widest caption needs.
  const int background = FittingWidth(*ColBtn1, kBackgroundButton.width());
  ColBtn1->resize(background, kBackgroundButton.height());
  const int names = FittingWidth(*string_label_, FittingWidth(*ball_label_, kBallLabel.width()));
  const int shift = background - kBackgroundButton.width();
  const int names_right =
      std::max(kBallLabel.right() + 1 + shift,
               kBackgroundButton.left() + background + kLeastBackgroundGap + names);
  ball_label_->setGeometry(names_right - names, kBallLabel.top(), names, kBallLabel.height());
  string_label_->setGeometry(names_right - names, kStringLabel.top(), names,
                             kStringLabel.height());
  QPushButton* const rows[2][3] = {{ColBtn2, ColBtn3, nullptr}, {ColBtn4, ColBtn5, ColBtn6}};
  int left = names_right + kNameGap;
  for (int column = 0; column < 3; ++column) {
    int width = kColourButtons[0].width();
    for (const auto& row : rows) {
      if (row[column]) width = FittingWidth(*row[column], width);
    }
    for (const auto& row : rows) {
      QPushButton* button = row[column];
      if (button) button->setGeometry(left, button->y(), width, button->height());
    }
    left += width + kColumnGap;
  }
  const int colours_right = left - kColumnGap;
  const int group_width =
      std::max(kColourGroup.width(), colours_right + kColourGroup.width() -
                                         (kColourButtons[4].right() + 1));

  // The picture's row keeps its right end: the two check boxes widen to the left, the path box
  // gives up what they take.
  const int boxes =
      FittingWidth(*StretchChkBox, FittingWidth(*BgImgCheckBox, kPictureOnBox.width()));
  const int boxes_left = group_width - (kColourGroup.width() - kPictureOnBox.left()) -
                         (boxes - kPictureOnBox.width());
  BgImgCheckBox->setGeometry(boxes_left, kPictureOnBox.top(), boxes, kPictureOnBox.height());
  StretchChkBox->setGeometry(boxes_left, kStretchBox.top(), boxes, kStretchBox.height());
  const int button_left = boxes_left - (kPictureOnBox.left() - kPictureButton.left());
  BgImgBtn->move(button_left, kPictureButton.top());
  BgImgEdit->resize(button_left - kPathGap - kPicturePath.left(), kPicturePath.height());

  HideTbarChkBox->resize(FittingWidth(*HideTbarChkBox, kHideTitleBarBox.width()),
                         kHideTitleBarBox.height());
  GroupBox1->resize(group_width, kColourGroup.height());
  GroupBox2->resize(group_width, kPictureGroup.height());
  const int width = std::max({kClientSize.width(),
                              group_width + kClientSize.width() - kColourGroup.width(),
                              HideTbarChkBox->geometry().right() + 1 + kHideTitleBarBox.left()});
  setFixedSize(width, kClientSize.height());
}

QPushButton* TDesignDlg::AddColourButton(int tag, const QRect& place) {
  auto* button = new QPushButton(GroupBox1);
  button->setObjectName(QStringLiteral("ColBtn%1").arg(tag + 1));
  button->setProperty(kTagProperty, tag);
  button->setGeometry(place);
  connect(button, &QPushButton::clicked, this, [this, button] { ColButtonClick(button); });
  return button;
}

void TDesignDlg::showEvent(QShowEvent* event) {
  // A window restored by the window system is not shown anew.
  if (!event->spontaneous()) FormShow();
  ToolWindow::showEvent(event);
}

void TDesignDlg::FormShow() {
  const BackgroundState& bg = main_.Background();
  BgImgEdit->setText(bg.BgImage);
  // Each line below runs its box's handler when the state changes, which writes the same value back
  // (and repaints the main window for the two picture boxes).
  const bool enable = bg.EnableBgImage;
  const bool stretch = bg.StretchBgImage;
  const bool hide = bg.HideTitlebar;
  BgImgCheckBox->setChecked(enable);
  StretchChkBox->setChecked(stretch);
  HideTbarChkBox->setChecked(hide);
}

void TDesignDlg::ColButtonClick(QAbstractButton* sender) {
  if (!sender) return;
  NodeBond& model = main_.Model();
  const int tag = sender->property(kTagProperty).toInt();
  TColor current = 0;
  {
    ModelEdit edit(main_.Lock());
    const TColor* field = ColourOfTag(model, tag);
    if (!field) return;
    current = *field;
  }
  // The picker waits for the user without the lock: the simulation goes on meanwhile.
  const std::optional<QColor> chosen = Prompts().PickColour(this, ToQColor(current));
  if (!chosen || !chosen->isValid()) return;
  const TColor colour = FromQColor(*chosen);
  {
    ModelEdit edit(main_.Lock());
    *ColourOfTag(model, tag) = colour;
    if (tag == 1 || tag == 2) {
      // Every shape in the list, the hidden shapes of deleted balls included, so that nothing
      // keeps an old colour.
      for (const auto& node : model.nodes) {
        if (!node || !node->shape) continue;
        (tag == 1 ? node->shape->pen : node->shape->brush) = colour;
      }
    }
  }
  switch (tag) {
    case 0:
      main_.SetWindowColour(colour);
      break;
    case 1:
    case 2:
      main_.RepaintBackground();
      break;
    default:
      // String colours show when the strings are next drawn.
      break;
  }
}

void TDesignDlg::BgImgBtnClick() {
  BackgroundState& bg = main_.Background();
  FileDialogOptions options;
  options.title = tr("背景画像の選択");
  options.default_suffix = QStringLiteral("BMP");
  options.file_name.clear();
  options.directory = bg.BgImage.isEmpty() ? QString() : QFileInfo(bg.BgImage).path();
  const QStringList filters = PictureFilters();
  options.filter = filters.join(QStringLiteral(";;"));
  options.selected_filter = filters.value(last_filter_, filters.constFirst());
  const std::optional<QString> chosen = Prompts().OpenFileName(this, options);
  if (!chosen) return;
  const int chosen_filter = static_cast<int>(filters.indexOf(options.selected_filter));
  if (chosen_filter >= 0) last_filter_ = chosen_filter;
  const QString path = *chosen;
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;

  // Decode before touching anything, so that a file that is no picture leaves the previous
  // picture, its path and the on/off state as they were.
  QImage picture;
  QString reason;
  if (!LoadPictureFile(path, picture, kPicturePreview, &reason)) {
    Prompts().ShowError(this, tr("背景画像を読み込めません:\n%1\n(%2)")
                                  .arg(QDir::toNativeSeparators(path), reason));
    return;
  }

  BgImgCheckBox->setChecked(false);  // its handler switches the picture off and repaints
  bg.EnableBgImage = false;
  bg.BgImage = path;
  bg.StretchBgImage = StretchChkBox->isChecked();
  BgImgEdit->setText(bg.BgImage);
  bg.BgBitmap = std::move(picture);
  BgImgCheckBox->setChecked(true);  // its handler switches the picture on and repaints
  bg.EnableBgImage = true;
  main_.RepaintBackground();
}

void TDesignDlg::BgImgCheckBoxClick() {
  main_.Background().EnableBgImage = BgImgCheckBox->isChecked();
  main_.RepaintBackground();
}

void TDesignDlg::StretchChkBoxClick() {
  main_.Background().StretchBgImage = StretchChkBox->isChecked();
  main_.RepaintBackground();
}

void TDesignDlg::HideTbarChkBoxClick() {
  // Consulted the next time the main window is maximised; nothing to repaint now.
  main_.Background().HideTitlebar = HideTbarChkBox->isChecked();
}

}  // namespace tamble
