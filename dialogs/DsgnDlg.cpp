#include "dialogs/DsgnDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "dialogs/MainWindowAccess.h"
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
      QStringLiteral("ビットマップ (*.bmp) (*.bmp *.BMP)"),
      QStringLiteral("JPEGファイル(*.JPG) (*.JPG *.jpg *.JPEG *.jpeg)"),
      QStringLiteral("PNGファイル(*.PNG) (*.PNG *.png)"),
      QStringLiteral("GIFファイル(*.GIF) (*.GIF *.gif)"),
  };
}

TDesignDlg::TDesignDlg(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, QStringLiteral("デザイン"), kHelpDesign, parent),
      last_filter_(PictureFilters().front()) {
  setObjectName(QStringLiteral("DesignDlg"));
  setFixedSize(347, 201);

  GroupBox1 = new QGroupBox(QStringLiteral("配色(&C)"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(6, 7, 335, 81);
  ColBtn1 = AddColourButton(QStringLiteral("背景"), 0, 10, 16, 57, 57);
  ColBtn2 = AddColourButton(QStringLiteral("輪郭"), 1, 112, 16, 70, 25);
  ColBtn3 = AddColourButton(QStringLiteral("内部"), 2, 184, 16, 70, 25);
  ColBtn4 = AddColourButton(QStringLiteral("通常時"), 3, 112, 48, 70, 25);
  ColBtn5 = AddColourButton(QStringLiteral("伸びた時"), 4, 184, 48, 70, 25);
  ColBtn6 = AddColourButton(QStringLiteral("縮んだ時"), 5, 256, 48, 70, 25);
  // Row labels: the upper row colours the balls, the lower row the strings.
  auto* ball_label = new QLabel(QStringLiteral("球"), GroupBox1);
  ball_label->setGeometry(80, 16, 28, 25);
  ball_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* string_label = new QLabel(QStringLiteral("紐"), GroupBox1);
  string_label->setGeometry(80, 48, 28, 25);
  string_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  GroupBox2 = new QGroupBox(QStringLiteral("背景画像(&I)"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(6, 96, 335, 57);
  BgImgEdit = new QLineEdit(GroupBox2);
  BgImgEdit->setObjectName(QStringLiteral("BgImgEdit"));
  BgImgEdit->setGeometry(10, 22, 228, 23);
  BgImgEdit->setReadOnly(true);
  // Shown in the button-face colour so that it reads as a label; it takes focus only by a click
  // (to select and copy the path), never by Tab.
  QPalette edit_palette = BgImgEdit->palette();
  edit_palette.setColor(QPalette::Base, edit_palette.color(QPalette::Button));
  BgImgEdit->setPalette(edit_palette);
  BgImgEdit->setFocusPolicy(Qt::ClickFocus);
  BgImgBtn = new QPushButton(QStringLiteral("..."), GroupBox2);
  BgImgBtn->setObjectName(QStringLiteral("BgImgBtn"));
  BgImgBtn->setGeometry(242, 22, 25, 23);
  BgImgCheckBox = new QCheckBox(QStringLiteral("有効"), GroupBox2);
  BgImgCheckBox->setObjectName(QStringLiteral("BgImgCheckBox"));
  BgImgCheckBox->setGeometry(274, 14, 58, 19);
  StretchChkBox = new QCheckBox(QStringLiteral("拡大"), GroupBox2);
  StretchChkBox->setObjectName(QStringLiteral("StretchChkBox"));
  StretchChkBox->setGeometry(274, 34, 58, 19);

  HideTbarChkBox = new QCheckBox(QStringLiteral("最大化時にタイトルバーを隠す"), this);
  HideTbarChkBox->setObjectName(QStringLiteral("HideTbarChkBox"));
  HideTbarChkBox->setGeometry(16, 164, 300, 19);

  connect(BgImgBtn, &QPushButton::clicked, this, [this] { BgImgBtnClick(); });
  // `toggled` also fires when code changes the state, as the check boxes' click handlers do here.
  connect(BgImgCheckBox, &QCheckBox::toggled, this, [this] { BgImgCheckBoxClick(); });
  connect(StretchChkBox, &QCheckBox::toggled, this, [this] { StretchChkBoxClick(); });
  connect(HideTbarChkBox, &QCheckBox::toggled, this, [this] { HideTbarChkBoxClick(); });
}

QPushButton* TDesignDlg::AddColourButton(const QString& caption, int tag, int left, int top,
                                         int width, int height) {
  auto* button = new QPushButton(caption, GroupBox1);
  button->setObjectName(QStringLiteral("ColBtn%1").arg(tag + 1));
  button->setProperty(kTagProperty, tag);
  button->setGeometry(left, top, width, height);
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
  options.title = QStringLiteral("背景画像の選択");
  options.default_suffix = QStringLiteral("BMP");
  options.file_name.clear();
  options.directory = bg.BgImage.isEmpty() ? QString() : QFileInfo(bg.BgImage).path();
  const QStringList filters = PictureFilters();
  options.filter = filters.join(QStringLiteral(";;"));
  options.selected_filter = last_filter_;
  const std::optional<QString> chosen = Prompts().OpenFileName(this, options);
  if (!chosen) return;
  if (filters.contains(options.selected_filter)) last_filter_ = options.selected_filter;
  const QString path = *chosen;
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;

  // Decode before touching anything, so that a file that is no picture leaves the previous
  // picture, its path and the on/off state as they were.
  QImage picture;
  QString reason;
  if (!LoadPictureFile(path, picture, kPicturePreview, &reason)) {
    Prompts().ShowError(this, QStringLiteral("背景画像を読み込めません:\n%1\n(%2)")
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
