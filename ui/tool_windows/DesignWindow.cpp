#include "ui/tool_windows/DesignWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "clock/ModelLock.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "settings/DataFolder.h"
#include "settings/PictureFile.h"
#include "ui/dialogs/TextFit.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/help/Help.h"
#include "ui/scene/QtColour.h"
#include "ui/tool_windows/MainWindowAccess.h"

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
Colour* ColourOfTag(Structure& model, int tag) {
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

QStringList DesignWindow::PictureFilters() {
  // Each description is followed by its patterns in both cases: file names on this system are
  // case-sensitive, and pictures come with upper- and lower-case extensions alike.
  return {
      tr("ビットマップ (*.bmp) (*.bmp *.BMP)"),
      tr("JPEGファイル(*.JPG) (*.JPG *.jpg *.JPEG *.jpeg)"),
      tr("PNGファイル(*.PNG) (*.PNG *.png)"),
      tr("GIFファイル(*.GIF) (*.GIF *.gif)"),
  };
}

DesignWindow::DesignWindow(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, kHelpDesign, parent) {
  setObjectName(QStringLiteral("DesignWindow"));
  setFixedSize(kClientSize);

  colours_group = new QGroupBox(this);
  colours_group->setObjectName(QStringLiteral("ColoursGroup"));
  colours_group->setGeometry(kColourGroup);
  background_colour_button = AddColourButton(0, kBackgroundButton);
  ball_pen_colour_button = AddColourButton(1, kColourButtons[0]);
  ball_fill_colour_button = AddColourButton(2, kColourButtons[1]);
  silent_string_colour_button = AddColourButton(3, kColourButtons[2]);
  long_string_colour_button = AddColourButton(4, kColourButtons[3]);
  short_string_colour_button = AddColourButton(5, kColourButtons[4]);
  // Row labels: the upper row colours the balls, the lower row the strings.
  ball_label_ = new QLabel(colours_group);
  ball_label_->setGeometry(kBallLabel);
  ball_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  string_label_ = new QLabel(colours_group);
  string_label_->setGeometry(kStringLabel);
  string_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  picture_group = new QGroupBox(this);
  picture_group->setObjectName(QStringLiteral("PictureGroup"));
  picture_group->setGeometry(kPictureGroup);
  picture_path_edit = new QLineEdit(picture_group);
  picture_path_edit->setObjectName(QStringLiteral("PicturePathEdit"));
  picture_path_edit->setGeometry(kPicturePath);
  picture_path_edit->setReadOnly(true);
  // Shown in the button-face colour so that it reads as a label; it takes focus only by a click
  // (to select and copy the path), never by Tab.
  QPalette edit_palette = picture_path_edit->palette();
  edit_palette.setColor(QPalette::Base, edit_palette.color(QPalette::Button));
  picture_path_edit->setPalette(edit_palette);
  picture_path_edit->setFocusPolicy(Qt::ClickFocus);
  choose_picture_button = new QPushButton(QStringLiteral("..."), picture_group);
  choose_picture_button->setObjectName(QStringLiteral("ChoosePictureButton"));
  choose_picture_button->setGeometry(kPictureButton);
  picture_box = new QCheckBox(picture_group);
  picture_box->setObjectName(QStringLiteral("PictureBox"));
  picture_box->setGeometry(kPictureOnBox);
  stretch_box = new QCheckBox(picture_group);
  stretch_box->setObjectName(QStringLiteral("StretchBox"));
  stretch_box->setGeometry(kStretchBox);

  hide_title_bar_box = new QCheckBox(this);
  hide_title_bar_box->setObjectName(QStringLiteral("HideTitleBarBox"));
  hide_title_bar_box->setGeometry(kHideTitleBarBox);

  connect(choose_picture_button, &QPushButton::clicked, this, [this] { ChoosePicture(); });
  // `toggled` also fires when code changes the state, as the check boxes' click handlers do here.
  connect(picture_box, &QCheckBox::toggled, this, [this] { PictureToggled(); });
  connect(stretch_box, &QCheckBox::toggled, this, [this] { StretchToggled(); });
  connect(hide_title_bar_box, &QCheckBox::toggled, this, [this] { HideTitleBarToggled(); });
  RetranslateUi();
}

void DesignWindow::RetranslateUi() {
  setWindowTitle(tr("デザイン"));
  colours_group->setTitle(tr("配色(&C)"));
  background_colour_button->setText(tr("背景"));
  ball_pen_colour_button->setText(tr("輪郭"));
  ball_fill_colour_button->setText(tr("内部"));
  silent_string_colour_button->setText(tr("通常時"));
  long_string_colour_button->setText(tr("伸びた時"));
  short_string_colour_button->setText(tr("縮んだ時"));
  ball_label_->setText(tr("球"));
  string_label_->setText(tr("紐"));
  picture_group->setTitle(tr("背景画像(&I)"));
  picture_box->setText(tr("有効"));
  stretch_box->setText(tr("拡大"));
  hide_title_bar_box->setText(tr("最大化時にタイトルバーを隠す"));
  LayOutWidths();
}

void DesignWindow::LayOutWidths() {
  // The background button, then the row names (right-aligned, against the buttons), then the
  // buttons in three columns, each column as wide as its widest caption needs.
  const int background = FittingWidth(*background_colour_button, kBackgroundButton.width());
  background_colour_button->resize(background, kBackgroundButton.height());
  const int names = FittingWidth(*string_label_, FittingWidth(*ball_label_, kBallLabel.width()));
  const int shift = background - kBackgroundButton.width();
  const int names_right =
      std::max(kBallLabel.right() + 1 + shift,
               kBackgroundButton.left() + background + kLeastBackgroundGap + names);
  ball_label_->setGeometry(names_right - names, kBallLabel.top(), names, kBallLabel.height());
  string_label_->setGeometry(names_right - names, kStringLabel.top(), names, kStringLabel.height());
  QPushButton* const rows[2][3] = {
      {ball_pen_colour_button, ball_fill_colour_button, nullptr},
      {silent_string_colour_button, long_string_colour_button, short_string_colour_button}};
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
  const int group_width = std::max(
      kColourGroup.width(), colours_right + kColourGroup.width() - (kColourButtons[4].right() + 1));

  // The picture's row keeps its right end: the two check boxes widen to the left, the path box
  // gives up what they take.
  const int boxes = FittingWidth(*stretch_box, FittingWidth(*picture_box, kPictureOnBox.width()));
  const int boxes_left =
      group_width - (kColourGroup.width() - kPictureOnBox.left()) - (boxes - kPictureOnBox.width());
  picture_box->setGeometry(boxes_left, kPictureOnBox.top(), boxes, kPictureOnBox.height());
  stretch_box->setGeometry(boxes_left, kStretchBox.top(), boxes, kStretchBox.height());
  const int button_left = boxes_left - (kPictureOnBox.left() - kPictureButton.left());
  choose_picture_button->move(button_left, kPictureButton.top());
  picture_path_edit->resize(button_left - kPathGap - kPicturePath.left(), kPicturePath.height());

  hide_title_bar_box->resize(FittingWidth(*hide_title_bar_box, kHideTitleBarBox.width()),
                             kHideTitleBarBox.height());
  colours_group->resize(group_width, kColourGroup.height());
  picture_group->resize(group_width, kPictureGroup.height());
  const int width =
      std::max({kClientSize.width(), group_width + kClientSize.width() - kColourGroup.width(),
                hide_title_bar_box->geometry().right() + 1 + kHideTitleBarBox.left()});
  setFixedSize(width, kClientSize.height());
}

QPushButton* DesignWindow::AddColourButton(int tag, const QRect& place) {
  auto* button = new QPushButton(colours_group);
  button->setObjectName(QStringLiteral("ColourButton%1").arg(tag + 1));
  button->setProperty(kTagProperty, tag);
  button->setGeometry(place);
  connect(button, &QPushButton::clicked, this, [this, button] { ColourButtonClicked(button); });
  return button;
}

void DesignWindow::showEvent(QShowEvent* event) {
  // A window restored by the window system is not shown anew.
  if (!event->spontaneous()) LoadFromMainWindow();
  ToolWindow::showEvent(event);
}

void DesignWindow::LoadFromMainWindow() {
  const BackgroundState& bg = main_.Background();
  picture_path_edit->setText(bg.BgImage);
  // Each line below runs its box's handler when the state changes, which writes the same value back
  // (and repaints the main window for the two picture boxes).
  const bool enable = bg.EnableBgImage;
  const bool stretch = bg.StretchBgImage;
  const bool hide = bg.HideTitlebar;
  picture_box->setChecked(enable);
  stretch_box->setChecked(stretch);
  hide_title_bar_box->setChecked(hide);
}

void DesignWindow::ColourButtonClicked(QAbstractButton* sender) {
  if (!sender) return;
  const int tag = sender->property(kTagProperty).toInt();
  Colour current = 0;
  {
    auto edit = main_.Edit();
    const Colour* field = ColourOfTag(edit.model(), tag);
    if (!field) return;
    current = *field;
  }
  // The picker waits for the user without the lock: the simulation goes on meanwhile.
  const std::optional<QColor> chosen = Prompts().PickColour(this, ToQColor(current));
  if (!chosen || !chosen->isValid()) return;
  const Colour colour = FromQColor(*chosen);
  {
    auto edit = main_.Edit();
    Structure& model = edit.model();
    *ColourOfTag(model, tag) = colour;
    if (tag == 1 || tag == 2) {
      // Every shape in the list, the hidden shapes of deleted balls included, so that nothing
      // keeps an old colour.
      for (const auto& ball : model.balls) {
        if (!ball || !ball->shape) continue;
        (tag == 1 ? ball->shape->pen : ball->shape->brush) = colour;
      }
    }
  }
  switch (tag) {
    case 0: main_.SetWindowColour(colour); break;
    case 1:
    case 2: main_.RepaintBackground(); break;
    default:
      // String colours show when the strings are next drawn.
      break;
  }
}

void DesignWindow::ChoosePicture() {
  BackgroundState& bg = main_.Background();
  FileDialogOptions options;
  options.title = tr("背景画像の選択");
  options.default_suffix = QStringLiteral("BMP");
  options.file_name.clear();
  // Where the user's pictures are: the folder last chosen here, else the picture's, else the folder
  // the settings live in (never the working folder, the program's own once it is installed).
  if (!last_folder_.isEmpty() && QFileInfo(last_folder_).isDir()) {
    options.directory = last_folder_;
  } else if (!bg.BgImage.isEmpty() && QFileInfo(QFileInfo(bg.BgImage).path()).isDir()) {
    options.directory = QFileInfo(bg.BgImage).path();
  } else {
    options.directory = DataFolder();
  }
  const QStringList filters = PictureFilters();
  options.filter = filters.join(QStringLiteral(";;"));
  options.selected_filter = filters.value(last_filter_, filters.constFirst());
  const std::optional<QString> chosen = Prompts().OpenFileName(this, options);
  if (!chosen) return;
  const int chosen_filter = static_cast<int>(filters.indexOf(options.selected_filter));
  if (chosen_filter >= 0) last_filter_ = chosen_filter;
  const QString path = *chosen;
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  last_folder_ = QFileInfo(path).absolutePath();

  // Decode before touching anything, so that a file that is no picture leaves the previous
  // picture, its path and the on/off state as they were.
  QImage picture;
  QString reason;
  if (!LoadPictureFile(path, picture, kPicturePreview, &reason)) {
    Prompts().ShowError(
        this,
        tr("背景画像を読み込めません:\n%1\n(%2)").arg(QDir::toNativeSeparators(path), reason));
    return;
  }

  picture_box->setChecked(false);  // its handler switches the picture off and repaints
  bg.EnableBgImage = false;
  bg.BgImage = path;
  bg.StretchBgImage = stretch_box->isChecked();
  picture_path_edit->setText(bg.BgImage);
  bg.picture = std::move(picture);
  picture_box->setChecked(true);  // its handler switches the picture on and repaints
  bg.EnableBgImage = true;
  main_.RepaintBackground();
}

void DesignWindow::PictureToggled() {
  main_.Background().EnableBgImage = picture_box->isChecked();
  main_.RepaintBackground();
}

void DesignWindow::StretchToggled() {
  main_.Background().StretchBgImage = stretch_box->isChecked();
  main_.RepaintBackground();
}

void DesignWindow::HideTitleBarToggled() {
  // Consulted the next time the main window is maximised; nothing to repaint now.
  main_.Background().HideTitlebar = hide_title_bar_box->isChecked();
}

}  // namespace tamble
