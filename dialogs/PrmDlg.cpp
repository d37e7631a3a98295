#include "dialogs/PrmDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <iterator>

#include "dialogs/DialogFont.h"
#include "dialogs/MainWindowAccess.h"
#include "model/NodeBond.h"
#include "model/Numeric.h"
#include "support/Help.h"

namespace tamble {

namespace {

// The laid-out client area and the heights the user may size it to. The window's outer limits are
// 220 wide and 210 to 320 high, counting a 5-pixel sizing border on each side and a 16-pixel tool
// caption; Qt limits the client area, so those come off.
constexpr int kBorderWidth = 5;
constexpr int kCaptionHeight = 16;
constexpr int kClientWidth = 220 - 2 * kBorderWidth;
constexpr int kClientHeight = 289;
constexpr int kMinClientHeight = 210 - 2 * kBorderWidth - kCaptionHeight;
constexpr int kMaxClientHeight = 320 - 2 * kBorderWidth - kCaptionHeight;

// The parameter rows, pixels.
constexpr int kFirstRowTop = 6;
constexpr int kRowPitch = 24;
constexpr int kNameLeft = 6;
constexpr int kValueLeft = 52;
constexpr int kBarLeft = 85;
constexpr int kBarWidth = 120;
constexpr int kBarHeight = 16;
constexpr int kParamCount = 7;
constexpr int kGravityTag = 6;

// The button rows, pixels; button lefts are inside their group boxes.
constexpr int kGroupLeft = 19;
constexpr int kGroupWidth = 172;
constexpr int kButtonTop = 16;
constexpr int kButtonWidth = 24;
constexpr int kShakeButtonHeight = 25;
constexpr int kRotateButtonHeight = 24;

// One rotate press turns by a quarter of pi (45 degrees).
constexpr double kRotateAngle = 0.7853981633974483;

struct ParamRow {
  const char* bar_name;
  const char* label_name;
  const char* caption;      // the name label
  const char* laid_out;     // the value label's text until the first show
  int min, max, large_change, position;  // position as laid out
};

constexpr ParamRow kRows[kParamCount] = {
    {"ScrBar_decay", "Label_decay", "減衰度", "0.00", 0, 100, 10, 100},
    {"ScrBar_spd", "Label_spd", "最高速", "0", 1, 50, 5, 1},
    {"ScrBar_len", "Label_len", "紐長", "0", 10, 200, 10, 10},
    {"ScrBar_hard", "Label_hard", "紐堅さ", "0.00", 10, 500, 10, 10},
    {"ScrBar_repel", "Label_repel", "反発力", "0.00", 0, 200, 10, 0},
    {"ScrBar_ball", "Label_ball", "球直径", "0", 8, 100, 4, 8},
    {"ScrBar_grav", "Label_grav", "重力", "+0.00", 0, 200, 10, 100},
};

struct ButtonPlace {
  const char* name;
  const char* caption;
  int left;
};

constexpr ButtonPlace kShakeButtons[6] = {
    {"Button2", "止", 7},  {"Button3", "弱", 37},  {"Button4", "中", 62},
    {"Button5", "強", 87}, {"Button1", "伸", 116}, {"Button6", "縮", 141},
};

constexpr ButtonPlace kRotateButtons[6] = {
    {"RX1Button", "X+", 7},  {"RX2Button", "X-", 32},  {"RY1Button", "Y+", 62},
    {"RY2Button", "Y-", 87}, {"RZ1Button", "Z+", 116}, {"RZ2Button", "Z-", 141},
};

// The control's "Tag" property, or -1 when it has none.
int TagOf(const QObject* sender) {
  if (!sender) return -1;
  bool ok = false;
  const int tag = sender->property("Tag").toInt(&ok);
  return ok ? tag : -1;
}

// Field from a bar's position. A double field gets the double nearest the exact quotient.
void SetFieldFromPosition(NodeBond& model, int tag, int position) {
  switch (tag) {
    case 0: model.decay = (100 - position) / 100.0; break;
    case 1: model.max_speed = position; break;
    case 2: model.best_len = position; break;
    case 3: model.hardness = position / 100.0; break;
    case 4: model.repel = position / 100.0; break;
    case 5: model.ball_d = position; break;
    case 6: model.gravity = (100 - position) / 100.0; break;
    default: break;
  }
}

// A bar's position for the field's value; the bar clamps it into its range.
int PositionFromField(const NodeBond& model, int tag) {
  switch (tag) {
    case 0: return RoundToInt((1 - model.decay) * 100);
    case 1: return model.max_speed;
    case 2: return model.best_len;
    case 3: return RoundToInt(model.hardness * 100);
    case 4: return RoundToInt(model.repel * 100);
    case 5: return model.ball_d;
    case 6: return RoundToInt((1 - model.gravity) * 100);
    default: return 0;
  }
}

// The value label's text. QString::asprintf formats numbers in the C locale, so the decimal point
// is "." whatever the user's locale.
QString ValueText(const NodeBond& model, int tag) {
  switch (tag) {
    case 0: return QString::asprintf("%4.2f", 1 - model.decay);
    case 1: return QString::number(model.max_speed);
    case 2: return QString::number(model.best_len);
    case 3: return QString::asprintf("%4.2f", model.hardness);
    case 4: return QString::asprintf("%4.2f", model.repel);
    case 5: return QString::number(model.ball_d);
    case 6: return QString::asprintf("%5.2f", model.gravity);
    default: return QString();
  }
}

QPushButton* MakeButton(QWidget* parent, const ButtonPlace& place, int tag, int height) {
  auto* button = new QPushButton(QString::fromUtf8(place.caption), parent);
  button->setObjectName(QString::fromLatin1(place.name));
  button->setProperty("Tag", tag);
  button->setGeometry(place.left, kButtonTop, kButtonWidth, height);
  return button;
}

}  // namespace

TParamDlg::TParamDlg(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, QStringLiteral("パラメータ"), kHelpParameters, parent) {
  setObjectName(QStringLiteral("ParamDlg"));
  setFont(DialogFont());

  QScrollBar** bars[kParamCount] = {&ScrBar_decay, &ScrBar_spd,  &ScrBar_len, &ScrBar_hard,
                                    &ScrBar_repel, &ScrBar_ball, &ScrBar_grav};
  QLabel** labels[kParamCount] = {&Label_decay, &Label_spd,  &Label_len, &Label_hard,
                                  &Label_repel, &Label_ball, &Label_grav};
  for (int tag = 0; tag < kParamCount; ++tag) {
    const ParamRow& row = kRows[tag];
    const int top = kFirstRowTop + tag * kRowPitch;

    auto* name = new QLabel(QString::fromUtf8(row.caption), this);
    name->setGeometry(kNameLeft, top + 1, kValueLeft - 8 - kNameLeft, 14);

    auto* value = new QLabel(QString::fromLatin1(row.laid_out), this);
    value->setObjectName(QString::fromLatin1(row.label_name));
    if (tag == kGravityTag) {
      // Right-justified in its box, so the sign column stays put.
      value->setGeometry(44, top + 1, 30, 14);
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
      value->setGeometry(kValueLeft, top + 1, kBarLeft - kValueLeft, 14);
    }
    *labels[tag] = value;

    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(QString::fromLatin1(row.bar_name));
    bar->setProperty("Tag", tag);
    bar->setGeometry(kBarLeft, top, kBarWidth, kBarHeight);
    bar->setRange(row.min, row.max);
    bar->setSingleStep(1);
    bar->setPageStep(row.large_change);
    bar->setValue(row.position);
    // Scroll bars take the keyboard focus, so that Tab reaches them and the arrow keys move them.
    bar->setFocusPolicy(Qt::StrongFocus);
    // QScrollBar clamps a position set from code and signals only when it changes: the same rule
    // the handler relies on when FormShow moves the bars.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { ScrollBarChange(bar); });
    *bars[tag] = bar;
  }

  // "▲" sits centred under the middle position of the gravity bar.
  ZeroBtn = new QPushButton(QStringLiteral("▲"), this);
  ZeroBtn->setObjectName(QStringLiteral("ZeroBtn"));
  const int grav_bottom = kFirstRowTop + kGravityTag * kRowPitch + kBarHeight;
  ZeroBtn->setGeometry(kBarLeft + kBarWidth / 2 - 19 / 2, grav_bottom + 2, 19, 18);
  connect(ZeroBtn, &QPushButton::clicked, this, [this] { ZeroBtnClick(); });

  ShakeGroupBox = new QGroupBox(QStringLiteral("揺さぶり"), this);
  ShakeGroupBox->setObjectName(QStringLiteral("ShakeGroupBox"));
  ShakeGroupBox->setGeometry(kGroupLeft, 190, kGroupWidth, kButtonTop + kShakeButtonHeight + 5);
  QPushButton** shake[6] = {&Button2, &Button3, &Button4, &Button5, &Button1, &Button6};
  for (int tag = 0; tag < 6; ++tag) {
    QPushButton* button = MakeButton(ShakeGroupBox, kShakeButtons[tag], tag, kShakeButtonHeight);
    connect(button, &QPushButton::clicked, this, [this, button] { ShakeClick(button); });
    *shake[tag] = button;
  }

  RotateGroupBox = new QGroupBox(QStringLiteral("回転"), this);
  RotateGroupBox->setObjectName(QStringLiteral("RotateGroupBox"));
  RotateGroupBox->setGeometry(kGroupLeft, 240, kGroupWidth, kButtonTop + kRotateButtonHeight + 5);
  QPushButton** rotate[6] = {&RX1Button, &RX2Button, &RY1Button, &RY2Button, &RZ1Button, &RZ2Button};
  for (int tag = 0; tag < 6; ++tag) {
    QPushButton* button =
        MakeButton(RotateGroupBox, kRotateButtons[tag], tag, kRotateButtonHeight);
    connect(button, &QPushButton::clicked, this, [this, button] { RotateClick(button); });
    *rotate[tag] = button;
  }

  // Tab order: the bars in tag order, "▲", then the shake and the rotate buttons.
  QWidget* order[] = {ScrBar_decay, ScrBar_spd, ScrBar_len, ScrBar_hard, ScrBar_repel,
                      ScrBar_ball,  ScrBar_grav, ZeroBtn,   Button2,     Button3,
                      Button4,      Button5,    Button1,    Button6,     RX1Button,
                      RX2Button,    RY1Button,  RY2Button,  RZ1Button,   RZ2Button};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  setFixedWidth(kClientWidth);
  setMinimumHeight(kMinClientHeight);
  setMaximumHeight(kMaxClientHeight);
  resize(kClientWidth, kClientHeight);
}

QScrollBar* TParamDlg::Bar(int tag) const {
  QScrollBar* const bars[kParamCount] = {ScrBar_decay, ScrBar_spd,  ScrBar_len, ScrBar_hard,
                                         ScrBar_repel, ScrBar_ball, ScrBar_grav};
  return tag >= 0 && tag < kParamCount ? bars[tag] : nullptr;
}

QLabel* TParamDlg::ValueLabel(int tag) const {
  QLabel* const labels[kParamCount] = {Label_decay, Label_spd,  Label_len, Label_hard,
                                       Label_repel, Label_ball, Label_grav};
  return tag >= 0 && tag < kParamCount ? labels[tag] : nullptr;
}

void TParamDlg::showEvent(QShowEvent* event) {
  // A window coming back from being minimised is not a new showing.
  if (!event->spontaneous()) FormShow();
  ToolWindow::showEvent(event);
}

void TParamDlg::FormShow() {
  NodeBond& model = main_.Model();
  for (int tag = 0; tag < kParamCount; ++tag) {
    ValueLabel(tag)->setText(ValueText(model, tag));
    // Moves the bar only when the clamped position differs, and then ScrollBarChange rewrites the
    // field from it: a value the bar cannot show is brought into range and onto its grid.
    Bar(tag)->setValue(PositionFromField(model, tag));
  }
}

void TParamDlg::ScrollBarChange(QObject* sender) {
  const int tag = TagOf(sender);
  QScrollBar* bar = Bar(tag);
  if (!bar) return;
  NodeBond& model = main_.Model();
  SetFieldFromPosition(model, tag, bar->value());
  ValueLabel(tag)->setText(ValueText(model, tag));
}

void TParamDlg::ShakeClick(QObject* sender) {
  // The whole scene is wiped first, so that nothing drawn before the push stays on screen.
  main_.RepaintBackground();
  NodeBond& model = main_.Model();
  switch (TagOf(sender)) {
    case 0: model.Shake(0); break;
    case 1: model.Shake(10); break;
    case 2: model.Shake(50); break;
    case 3: model.Shake(400); break;
    case 4: model.Stretch(5.0); break;
    case 5: model.Stretch(0.2); break;
    default: break;
  }
}

void TParamDlg::RotateClick(QObject* sender) {
  main_.RepaintBackground();
  NodeBond& model = main_.Model();
  switch (TagOf(sender)) {
    case 0: model.RotateX(kRotateAngle); break;
    case 1: model.RotateX(-kRotateAngle); break;
    case 2: model.RotateY(kRotateAngle); break;
    case 3: model.RotateY(-kRotateAngle); break;
    case 4: model.RotateZ(kRotateAngle); break;
    case 5: model.RotateZ(-kRotateAngle); break;
    default: break;
  }
}

void TParamDlg::ZeroBtnClick() {
  NodeBond& model = main_.Model();
  model.gravity = 0.0;
  Label_grav->setText(QStringLiteral("0.00"));
  // When the bar was elsewhere its change handler rewrites the label as " 0.00".
  ScrBar_grav->setValue(PositionFromField(model, kGravityTag));
}

}  // namespace tamble
