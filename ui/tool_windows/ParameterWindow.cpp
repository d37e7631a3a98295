#include "ui/tool_windows/ParameterWindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>
#include <functional>

#include "clock/ModelLock.h"
#include "model/Structure.h"
#include "ui/dialogs/DialogFont.h"
#include "ui/dialogs/TextFit.h"
#include "ui/help/Help.h"
#include "ui/tool_windows/MainWindowAccess.h"

namespace tamble {

namespace {

// The laid-out client area and the heights the user may size it to. The window's outer limits are
// 220 wide and 210 to 320 high, counting a 5-pixel sizing border on each side and a 16-pixel tool
// caption; Qt limits the client area, so those come off.
constexpr int kBorderWidth = 5;
constexpr int kCaptionHeight = 16;
constexpr int kClientWidth = 220 - 2 * kBorderWidth;
constexpr int kLaidOutClientHeight = 289;  // seven rows
constexpr int kMinClientHeight = 210 - 2 * kBorderWidth - kCaptionHeight;
constexpr int kMaxClientHeight = 320 - 2 * kBorderWidth - kCaptionHeight;

// The parameter rows, pixels.
constexpr int kFirstRowTop = 6;
constexpr int kRowPitch = 24;
constexpr int kNameLeft = 6;
constexpr int kValueLeft = 52;
constexpr int kNameWidth = kValueLeft - 8 - kNameLeft;
constexpr int kBarLeft = 85;
constexpr int kBarWidth = 120;
constexpr int kBarHeight = 16;
constexpr int kSignedValueLeft = 44;  // a signed value label is right-justified in a narrower box
constexpr int kSignedValueWidth = 30;
// "▲" under its bar, and the space it takes before the next row or the buttons.
constexpr int kZeroButtonGap = 2;
constexpr int kZeroButtonWidth = 19;
constexpr int kZeroButtonHeight = 18;
constexpr int kGroupGap = 4;

// The button rows, pixels; button lefts are inside their group boxes.
constexpr int kGroupLeft = 19;
constexpr int kGroupWidth = 172;
constexpr int kButtonTop = 16;
constexpr int kButtonWidth = 24;
constexpr int kShakeButtonHeight = 25;
constexpr int kRotateButtonHeight = 24;
constexpr int kGroupBottomMargin = 5;
// Between the frame's top (or its title) and the buttons, where the style's frame reaches below
// the laid-out button top.
constexpr int kButtonGapBelowFrame = 2;

// One rotate press turns by a quarter of pi (45 degrees).
constexpr double kRotateAngle = 0.7853981633974483;

struct ButtonPlace {
  const char* name;
  const char* caption;
  int left;
};

// Stop, shake weakly, moderately, strongly, stretch, shrink.
constexpr ButtonPlace kShakeButtons[6] = {
    {"StopButton", QT_TRANSLATE_NOOP("tamble::ParameterWindow", "止"), 7},
    {"ShakeLowButton", QT_TRANSLATE_NOOP("tamble::ParameterWindow", "弱"), 37},
    {"ShakeMediumButton", QT_TRANSLATE_NOOP("tamble::ParameterWindow", "中"), 62},
    {"ShakeHighButton", QT_TRANSLATE_NOOP("tamble::ParameterWindow", "強"), 87},
    {"StretchButton", QT_TRANSLATE_NOOP("tamble::ParameterWindow", "伸"), 116},
    {"ShrinkButton", QT_TRANSLATE_NOOP("tamble::ParameterWindow", "縮"), 141},
};

constexpr ButtonPlace kRotateButtons[6] = {
    {"RotateXPlusButton", "X+", 7},   {"RotateXMinusButton", "X-", 32},
    {"RotateYPlusButton", "Y+", 62},  {"RotateYMinusButton", "Y-", 87},
    {"RotateZPlusButton", "Z+", 116}, {"RotateZMinusButton", "Z-", 141},
};

// The control's "Tag" property, or -1 when it has none.
int TagOf(const QObject* sender) {
  if (!sender) return -1;
  bool ok = false;
  const int tag = sender->property("Tag").toInt(&ok);
  return ok ? tag : -1;
}

QPushButton* MakeButton(QWidget* parent, const ButtonPlace& place, int tag, int top, int height) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(place.name));
  button->setProperty("Tag", tag);
  button->setGeometry(place.left, top, kButtonWidth, height);
  return button;
}

// Where a group's row of buttons starts: as laid out, or lower when the group's title and frame
// take more room in the style and font in use (a CJK font's title is taller than the one the
// layout was drawn for), so that the buttons never sit on the frame.
int ButtonTop(const QGroupBox& group) {
  return std::max(kButtonTop, group.contentsRect().top() + kButtonGapBelowFrame);
}

// Lays a row of buttons out from the left edge of their group as they were laid out, each as wide
// as its caption needs and never narrower than laid out, keeping the laid-out gaps between them.
// Returns the width the group needs for them, with its laid-out margin on the right.
int LayOutButtonRow(QPushButton* const* buttons, const ButtonPlace* places, int count) {
  int left = places[0].left;
  for (int i = 0; i < count; ++i) {
    if (i > 0) left += places[i].left - (places[i - 1].left + kButtonWidth);
    const int width = FittingWidth(*buttons[i], kButtonWidth);
    QRect place = buttons[i]->geometry();
    place.setLeft(left);
    place.setWidth(width);
    buttons[i]->setGeometry(place);
    left += width;
  }
  return left + kGroupWidth - (places[count - 1].left + kButtonWidth);
}

}  // namespace

ParameterWindow::ParameterWindow(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, kHelpParameters, parent) {
  setObjectName(QStringLiteral("ParameterWindow"));
  setFont(DialogFont());
  const int rows_bottom = AddBarRows();
  AddZeroGravityButton();
  const int shake_top = rows_bottom + kGroupGap;
  const int rotate_top = AddShakeButtons(shake_top) + kGroupGap;
  const int rotate_bottom = AddRotateButtons(rotate_top);
  SetTabOrder();
  FitHeight(rotate_bottom + kGroupGap);
  RetranslateUi();
}

int ParameterWindow::AddBarRows() {
  // The rows top to bottom; the one with "▲" leaves room for it below its bar.
  int top = kFirstRowTop;
  int rows_bottom = top;
  for (const SettingRow* setting : ParamBarRows()) {
    const ParamBar& row = *setting->bar;
    auto* name = new QLabel(this);
    name->setGeometry(kNameLeft, top + 1, kNameWidth, 14);

    auto* value = new QLabel(QString::fromUtf8(row.laid_out), this);
    value->setObjectName(QString::fromLatin1(row.label_name));
    if (row.scale->signed_label) {
      // Right-justified in its box, so the sign column stays put.
      value->setGeometry(kSignedValueLeft, top + 1, kSignedValueWidth, 14);
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
      value->setGeometry(kValueLeft, top + 1, kBarLeft - kValueLeft, 14);
    }

    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(QString::fromLatin1(row.bar_name));
    bar->setProperty("Tag", row.tag);
    bar->setGeometry(kBarLeft, top, kBarWidth, kBarHeight);
    bar->setRange(row.min, row.max);
    bar->setSingleStep(1);
    bar->setPageStep(row.large_change);
    bar->setValue(row.position);
    // Scroll bars take the keyboard focus, so that Tab reaches them and the arrow keys move them.
    bar->setFocusPolicy(Qt::StrongFocus);
    // QScrollBar clamps a position set from code and signals only when it changes: the same rule
    // the handler relies on when LoadBars moves the bars.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { BarMoved(bar); });
    rows_.push_back({setting, name, bar, value});

    rows_bottom = top + kBarHeight;
    top += kRowPitch;
    if (row.zero_button) {
      rows_bottom += kZeroButtonGap + kZeroButtonHeight;
      top += kZeroButtonGap + kZeroButtonHeight;
    }
  }
  return rows_bottom;
}

void ParameterWindow::AddZeroGravityButton() {
  // "▲" sits centred under the middle position of its bar.
  zero_gravity_button = new QPushButton(QStringLiteral("▲"), this);
  zero_gravity_button->setObjectName(QStringLiteral("ZeroGravityButton"));
  if (const ParamRow* zero = ZeroRow()) {
    zero_gravity_button->setGeometry(kBarLeft + kBarWidth / 2 - kZeroButtonWidth / 2,
                                     zero->bar->geometry().bottom() + 1 + kZeroButtonGap,
                                     kZeroButtonWidth, kZeroButtonHeight);
  } else {
    zero_gravity_button->hide();
  }
  connect(zero_gravity_button, &QPushButton::clicked, this, [this] { ZeroGravity(); });
}

int ParameterWindow::AddShakeButtons(int top) {
  shake_group = new QGroupBox(this);
  shake_group->setObjectName(QStringLiteral("ShakeGroup"));
  // Titled now, so that the frame it takes is known before the buttons are placed.
  shake_group->setTitle(tr("揺さぶり"));
  const int button_top = ButtonTop(*shake_group);
  const int height = button_top + kShakeButtonHeight + kGroupBottomMargin;
  shake_group->setGeometry(kGroupLeft, top, kGroupWidth, height);
  QPushButton** shake[6] = {&stop_button,       &shake_low_button, &shake_medium_button,
                            &shake_high_button, &stretch_button,   &shrink_button};
  for (int tag = 0; tag < 6; ++tag) {
    QPushButton* button =
        MakeButton(shake_group, kShakeButtons[tag], tag, button_top, kShakeButtonHeight);
    connect(button, &QPushButton::clicked, this, [this, button] { ShakeButtonClicked(button); });
    *shake[tag] = button;
  }
  return top + height;
}

int ParameterWindow::AddRotateButtons(int top) {
  rotate_group = new QGroupBox(this);
  rotate_group->setObjectName(QStringLiteral("RotateGroup"));
  rotate_group->setTitle(tr("回転"));
  const int button_top = ButtonTop(*rotate_group);
  const int height = button_top + kRotateButtonHeight + kGroupBottomMargin;
  rotate_group->setGeometry(kGroupLeft, top, kGroupWidth, height);
  QPushButton** rotate[6] = {&rotate_x_plus_button, &rotate_x_minus_button,
                             &rotate_y_plus_button, &rotate_y_minus_button,
                             &rotate_z_plus_button, &rotate_z_minus_button};
  for (int tag = 0; tag < 6; ++tag) {
    QPushButton* button =
        MakeButton(rotate_group, kRotateButtons[tag], tag, button_top, kRotateButtonHeight);
    button->setText(QString::fromLatin1(kRotateButtons[tag].caption));
    connect(button, &QPushButton::clicked, this, [this, button] { RotateButtonClicked(button); });
    *rotate[tag] = button;
  }
  return top + height;
}

std::array<QPushButton*, 6> ParameterWindow::ShakeButtons() const {
  return {stop_button,       shake_low_button, shake_medium_button,
          shake_high_button, stretch_button,   shrink_button};
}

std::array<QPushButton*, 6> ParameterWindow::RotateButtons() const {
  return {rotate_x_plus_button,  rotate_x_minus_button, rotate_y_plus_button,
          rotate_y_minus_button, rotate_z_plus_button,  rotate_z_minus_button};
}

void ParameterWindow::SetTabOrder() {
  // The bars top to bottom, "▲", then the shake and the rotate buttons.
  std::vector<QWidget*> order;
  for (const ParamRow& row : rows_) order.push_back(row.bar);
  order.push_back(zero_gravity_button);
  for (QPushButton* button : ShakeButtons()) order.push_back(button);
  for (QPushButton* button : RotateButtons()) order.push_back(button);
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void ParameterWindow::FitHeight(int client_height) {
  // More rows than the seven it was laid out for make the window taller by what they take.
  extra_height_ = client_height - kLaidOutClientHeight;
  setMinimumHeight(kMinClientHeight + std::max(0, extra_height_));
  setMaximumHeight(kMaxClientHeight + std::max(0, extra_height_));
  resize(kClientWidth, client_height);
}

void ParameterWindow::RetranslateUi() {
  setWindowTitle(tr("パラメータ"));
  for (const ParamRow& row : rows_) {
    row.name->setText(QCoreApplication::translate("ParameterWindow", row.setting->bar->caption));
  }
  shake_group->setTitle(tr("揺さぶり"));
  rotate_group->setTitle(tr("回転"));
  const std::array<QPushButton*, 6> shake = ShakeButtons();
  for (int tag = 0; tag < 6; ++tag) shake[tag]->setText(tr(kShakeButtons[tag].caption));
  LayOutWidths();
}

void ParameterWindow::LayOutWidths() {
  // The names' column as wide as its widest name; the values and bars move right by what it gained.
  int name_width = kNameWidth;
  for (const ParamRow& row : rows_) name_width = FittingWidth(*row.name, name_width);
  const int shift = name_width - kNameWidth;

  // The button rows as wide as their captions; both groups as wide as the wider row (and title).
  const std::array<QPushButton*, 6> shake = ShakeButtons();
  const std::array<QPushButton*, 6> rotate = RotateButtons();
  int group_width = std::max(LayOutButtonRow(shake.data(), kShakeButtons, 6),
                             LayOutButtonRow(rotate.data(), kRotateButtons, 6));
  group_width = FittingWidth(*shake_group, FittingWidth(*rotate_group, group_width));

  // The window as wide as the wider of the two; the bars take up any room the groups leave.
  const int client_width = std::max(kClientWidth + shift, group_width + kClientWidth - kGroupWidth);
  const int bar_left = kBarLeft + shift;
  const int bar_width = client_width - bar_left - (kClientWidth - kBarLeft - kBarWidth);
  for (const ParamRow& row : rows_) {
    auto move_x = [](QWidget* widget, int left, int width) {
      widget->setGeometry(left, widget->y(), width, widget->height());
    };
    move_x(row.name, kNameLeft, name_width);
    if (row.setting->bar->scale->signed_label) {
      move_x(row.value, kSignedValueLeft + shift, kSignedValueWidth);
    } else {
      move_x(row.value, kValueLeft + shift, kBarLeft - kValueLeft);
    }
    move_x(row.bar, bar_left, bar_width);
  }
  // "▲" stays centred under its bar.
  if (ZeroRow())
    zero_gravity_button->move(bar_left + bar_width / 2 - kZeroButtonWidth / 2,
                              zero_gravity_button->y());
  for (QGroupBox* group : {shake_group, rotate_group}) {
    group->setGeometry((client_width - group_width) / 2, group->y(), group_width, group->height());
  }
  setFixedWidth(client_width);
}

QScrollBar* ParameterWindow::Bar(int tag) const {
  return tag >= 0 && tag < BarCount() ? rows_[static_cast<size_t>(tag)].bar : nullptr;
}

QLabel* ParameterWindow::ValueLabel(int tag) const {
  return tag >= 0 && tag < BarCount() ? rows_[static_cast<size_t>(tag)].value : nullptr;
}

const ParameterWindow::ParamRow* ParameterWindow::ZeroRow() const {
  for (const ParamRow& row : rows_) {
    if (row.setting->bar->zero_button) return &row;
  }
  return nullptr;
}

SettingsPlaces ParameterWindow::Places(const ModelEdit& edit) const {
  SettingsPlaces places;
  places.port = &edit.port();
  places.model = &edit.model();
  places.background = &main_.Background();
  return places;
}

QSize ParameterWindow::DefaultSize() const {
  return QSize(DefaultInteger(kGeneralSection, kParameterWindowKeys + QStringLiteral("Width")),
               DefaultInteger(kGeneralSection, kParameterWindowKeys + QStringLiteral("Height")) +
                   std::max(0, extra_height_));
}

void ParameterWindow::EnableXYRotation(bool enabled) {
  for (QPushButton* button :
       {rotate_x_plus_button, rotate_x_minus_button, rotate_y_plus_button, rotate_y_minus_button}) {
    button->setEnabled(enabled);
  }
}

void ParameterWindow::showEvent(QShowEvent* event) {
  // A window coming back from being minimised is not a new showing.
  if (!event->spontaneous()) LoadBars();
  ToolWindow::showEvent(event);
}

void ParameterWindow::LoadBars() {
  // Moving a bar runs its handler, which takes the lock again on this thread.
  auto edit = main_.Edit();
  SettingsPlaces places = Places(edit);
  for (const ParamRow& row : rows_) {
    const BarScale& scale = *row.setting->bar->scale;
    const double value = BarValue(*row.setting, places);
    row.value->setText(scale.label_of(value));
    // Moves the bar only when the clamped position differs, and then BarMoved rewrites the
    // field from it: a value the bar cannot show is brought into range and onto its grid.
    row.bar->setValue(scale.position_of(value));
  }
}

void ParameterWindow::BarMoved(QObject* sender) {
  const int tag = TagOf(sender);
  if (tag < 0 || tag >= BarCount()) return;
  const ParamRow& row = rows_[static_cast<size_t>(tag)];
  const BarScale& scale = *row.setting->bar->scale;
  auto edit = main_.Edit();
  SettingsPlaces places = Places(edit);
  SetBarValue(*row.setting, places, scale.value_at(row.bar->value()));
  row.value->setText(scale.label_of(BarValue(*row.setting, places)));
}

void ParameterWindow::ShakeButtonClicked(QObject* sender) {
  // The whole scene is wiped first, so that nothing drawn before the push stays on screen.
  main_.RepaintBackground();
  const int tag = TagOf(sender);
  std::function<void(ModelEdit&)> push;
  switch (tag) {
    case 0: push = [](ModelEdit& edit) { edit.model().Shake(0); }; break;
    case 1: push = [](ModelEdit& edit) { edit.model().Shake(10); }; break;
    case 2: push = [](ModelEdit& edit) { edit.model().Shake(50); }; break;
    case 3: push = [](ModelEdit& edit) { edit.model().Shake(400); }; break;
    case 4: push = [](ModelEdit& edit) { edit.model().Stretch(5.0); }; break;
    case 5: push = [](ModelEdit& edit) { edit.model().Stretch(0.2); }; break;
    default: return;
  }
  main_.UndoableEdit(tag < 4 ? QCoreApplication::translate("ParameterWindow", "揺さぶり")
                             : QCoreApplication::translate("ParameterWindow", "伸縮"),
                     push);
}

void ParameterWindow::RotateButtonClicked(QObject* sender) {
  main_.RepaintBackground();
  std::function<void(ModelEdit&)> turn;
  switch (TagOf(sender)) {
    case 0: turn = [](ModelEdit& edit) { edit.model().RotateX(kRotateAngle); }; break;
    case 1: turn = [](ModelEdit& edit) { edit.model().RotateX(-kRotateAngle); }; break;
    case 2: turn = [](ModelEdit& edit) { edit.model().RotateY(kRotateAngle); }; break;
    case 3: turn = [](ModelEdit& edit) { edit.model().RotateY(-kRotateAngle); }; break;
    case 4: turn = [](ModelEdit& edit) { edit.model().RotateZ(kRotateAngle); }; break;
    case 5: turn = [](ModelEdit& edit) { edit.model().RotateZ(-kRotateAngle); }; break;
    default: return;
  }
  main_.UndoableEdit(QCoreApplication::translate("ParameterWindow", "回転"), turn);
}

void ParameterWindow::ZeroGravity() {
  const ParamRow* row = ZeroRow();
  if (!row) return;
  auto edit = main_.Edit();
  SettingsPlaces places = Places(edit);
  SetBarValue(*row->setting, places, 0.0);
  row->value->setText(QStringLiteral("0.00"));
  // When the bar was elsewhere its change handler rewrites the label as " 0.00".
  row->bar->setValue(row->setting->bar->scale->position_of(BarValue(*row->setting, places)));
}

}  // namespace tamble
