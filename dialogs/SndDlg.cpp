#include "dialogs/SndDlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRect>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <string>

#include "dialogs/DialogFont.h"
#include "dialogs/MainWindowAccess.h"
#include "dialogs/TextFit.h"
#include "model/ModelLock.h"
#include "model/NodeBond.h"
#include "model/Scale.h"
#include "sound/InstrumentNames.h"
#include "sound/MidiPort.h"
#include "support/Help.h"

namespace tamble {

namespace {

constexpr int kClientWidth = 214;
// The laid-out places of the controls whose widths follow their captions.
constexpr QRect kRowLabel2(8, 22, 52, 14);
constexpr QRect kRowLabel3(8, 46, 52, 14);
constexpr QRect kProgramList2(64, 16, 121, 21);
constexpr QRect kProgramList3(64, 40, 121, 21);
constexpr QRect kPitchBendBox(16, 137, 97, 16);
constexpr QRect kVolumeName(7, 174, 24, 14);
constexpr QRect kVolumeValue(31, 174, 24, 14);
constexpr QRect kVolumeSlider(56, 160, 150, 33);
// The narrowest an instrument list or the volume slider may get before the window grows instead.
constexpr int kLeastListWidth = 60;
constexpr int kLeastSliderWidth = 80;
// The laid-out 203 pixels and, below the volume, the scale under its label across the window (as
// the device list, so that the longest name shows whole), then its key.
constexpr int kScaleTop = 203;
constexpr QRect kScaleLabelPlace(8, kScaleTop + 2, 120, 14);
constexpr QRect kScaleComboPlace(8, kScaleTop + 18, 196, 21);
constexpr QRect kKeyLabelPlace(8, kScaleTop + 47, 52, 14);
constexpr QRect kKeyComboPlace(64, kScaleTop + 43, 60, 21);
constexpr int kClientHeight = kScaleTop + 43 + 21 + 8;
// The scales in the order of Scale, so that an item's index is its scale.
const char* const kScaleCaptions[kScaleCount] = {
    QT_TRANSLATE_NOOP("TSoundDlg", "なし"),
    QT_TRANSLATE_NOOP("TSoundDlg", "メジャー"),
    QT_TRANSLATE_NOOP("TSoundDlg", "ナチュラルマイナー"),
    QT_TRANSLATE_NOOP("TSoundDlg", "メジャーペンタトニック"),
    QT_TRANSLATE_NOOP("TSoundDlg", "マイナーペンタトニック"),
    QT_TRANSLATE_NOOP("TSoundDlg", "ブルース"),
    QT_TRANSLATE_NOOP("TSoundDlg", "ドリアン"),
    QT_TRANSLATE_NOOP("TSoundDlg", "ホールトーン"),
};
constexpr int kVolumeTickInterval = 16;
// The check box has a help context of its own.
constexpr int kCheckBoxHelp = kHelpParameters;

QComboBox* MakeList(QWidget* parent, const char* name, const QRect& place) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setEditable(false);  // a drop-down list: no typed text
  list->setGeometry(place);
  return list;
}

// Device names are longer than the box has room for ("内蔵シンセサイザー (FluidSynth)", ALSA port
// names): the list that drops down is made as wide as its longest item, while the box keeps its
// laid-out size.
void FitDropDownToItems(QComboBox* list) {
  QAbstractItemView* view = list->view();
  int width = view->sizeHintForColumn(0) + 2 * view->frameWidth();
  if (list->count() > list->maxVisibleItems()) {
    width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  }
  view->setMinimumWidth(width);
}

QLabel* MakeLabel(QWidget* parent, const QRect& place) {
  auto* label = new QLabel(parent);
  label->setGeometry(place);
  return label;
}

// The names the sound devices give the program's own devices, which the interface shows in its
// language; every other device keeps the system's name.
const char* const kOwnDeviceNames[] = {
    QT_TRANSLATE_NOOP("tamble::TSoundDlg", "内蔵シンセサイザー (FluidSynth)"),
    QT_TRANSLATE_NOOP("tamble::TSoundDlg", "仮想MIDIポート (Tamble)"),
};

}  // namespace

std::optional<QString> OwnDeviceCaption(const std::string& device_name) {
  for (const char* own : kOwnDeviceNames) {
    if (device_name == own) return TSoundDlg::tr(own);
  }
  return std::nullopt;
}

TSoundDlg::TSoundDlg(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, kHelpSound, parent) {
  setObjectName(QStringLiteral("SoundDlg"));
  setFont(DialogFont());

  Label1 = MakeLabel(this, QRect(8, 1, 120, 14));
  MidiOutDevCombo = MakeList(this, "MidiOutDevCombo", QRect(8, 17, 196, 21));
  Label1->setBuddy(MidiOutDevCombo);
  // activated: the user's picks only (even of the item already chosen), never FormShow's.
  connect(MidiOutDevCombo, &QComboBox::activated, this, [this] { MidiOutDevComboChange(); });
  // The box is narrower than most device names: the whole name of the device chosen is its tip.
  connect(MidiOutDevCombo, &QComboBox::currentTextChanged, MidiOutDevCombo,
          &QComboBox::setToolTip);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 49, 196, 73);
  Label2 = MakeLabel(GroupBox1, kRowLabel2);
  ComboBox2 = MakeList(GroupBox1, "ComboBox2", kProgramList2);
  ComboBox2->setProperty("Tag", 0);
  Label3 = MakeLabel(GroupBox1, kRowLabel3);
  ComboBox3 = MakeList(GroupBox1, "ComboBox3", kProgramList3);
  ComboBox3->setProperty("Tag", 1);
  for (QComboBox* list : {ComboBox2, ComboBox3}) {
    connect(list, &QComboBox::activated, this, [this, list] { PrgChgChange(list); });
  }

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(kPitchBendBox);
  CheckBox1->setChecked(false);
  // toggled: the user's clicks and FormShow's change alike, but only when the state changes.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });

  Label4 = MakeLabel(this, kVolumeName);
  // Right-aligned against the slider: the number grows to the left.
  VolumeLabel = MakeLabel(this, kVolumeValue);
  VolumeLabel->setText(QStringLiteral("0"));
  VolumeLabel->setObjectName(QStringLiteral("VolumeLabel"));
  VolumeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setGeometry(kVolumeSlider);
  TrackBar1->setRange(0, 127);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(kVolumeTickInterval);
  TrackBar1->setTickInterval(kVolumeTickInterval);
  TrackBar1->setTickPosition(QSlider::TicksAbove);
  // valueChanged: moves by the user and by FormShow alike, but only when the position changes.
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });

  ScaleLabel = MakeLabel(this, kScaleLabelPlace);
  ScaleCombo = MakeList(this, "ScaleCombo", kScaleComboPlace);
  ScaleLabel->setBuddy(ScaleCombo);
  connect(ScaleCombo, &QComboBox::activated, this, [this] { ScaleComboChange(); });
  KeyLabel = MakeLabel(this, kKeyLabelPlace);
  KeyCombo = MakeList(this, "KeyCombo", kKeyComboPlace);
  KeyLabel->setBuddy(KeyCombo);
  connect(KeyCombo, &QComboBox::activated, this, [this] { KeyComboChange(); });

  setFixedSize(kClientWidth, kClientHeight);
  FormCreate();
  RetranslateUi();
}

void TSoundDlg::RetranslateUi() {
  setWindowTitle(tr("サウンド設定"));
  Label1->setText(tr("MIDIデバイス(&D)"));
  GroupBox1->setTitle(tr("音色(&T)"));
  Label2->setText(tr("伸びた時"));
  Label3->setText(tr("縮んだ時"));
  CheckBox1->setText(tr("ひょろひょろ"));
  Label4->setText(tr("音量"));
  ScaleLabel->setText(tr("スケール"));
  KeyLabel->setText(tr("キー"));
  for (int scale = 0; scale < kScaleCount; ++scale) {
    ScaleCombo->setItemText(scale, QCoreApplication::translate("TSoundDlg", kScaleCaptions[scale]));
  }
  // The program's own devices are named in the interface's language, the system's as it names
  // them; each item keeps the name its device had when the list was built.
  for (int d = 0; d < MidiOutDevCombo->count(); ++d) {
    MidiOutDevCombo->setItemText(d, DeviceCaption(MidiOutDevCombo->itemData(d)));
  }
  FitDropDownToItems(MidiOutDevCombo);
  LayOutWidths();
}

QString TSoundDlg::DeviceCaption(const QVariant& device_name) {
  if (!device_name.isValid()) return tr("<none>");
  const QString name = device_name.toString();
  return OwnDeviceCaption(name.toStdString()).value_or(name);
}

void TSoundDlg::LayOutWidths() {
  int width = kClientWidth;
  // The instrument lists start after the wider row name and keep their right edge.
  const int names = FittingWidth(*Label3, FittingWidth(*Label2, kRowLabel2.width()));
  const int list_shift = names - kRowLabel2.width();
  width += std::max(0, kLeastListWidth - (kProgramList2.width() - list_shift));
  const int list_width = std::max(kLeastListWidth, kProgramList2.width() - list_shift);
  Label2->resize(names, kRowLabel2.height());
  Label3->resize(names, kRowLabel3.height());
  ComboBox2->setGeometry(kProgramList2.left() + list_shift, kProgramList2.top(), list_width,
                         kProgramList2.height());
  ComboBox3->setGeometry(kProgramList3.left() + list_shift, kProgramList3.top(), list_width,
                         kProgramList3.height());

  CheckBox1->resize(FittingWidth(*CheckBox1, kPitchBendBox.width()), kPitchBendBox.height());
  width = std::max(width, CheckBox1->geometry().right() + 1 + kPitchBendBox.left());

  // The volume's number and slider move right by what its name needs; the slider keeps its right
  // edge.
  const int volume_name = FittingWidth(*Label4, kVolumeName.width());
  const int volume_shift = volume_name - kVolumeName.width();
  width += std::max(0, kLeastSliderWidth - (kVolumeSlider.width() - volume_shift));
  Label4->resize(volume_name, kVolumeName.height());
  VolumeLabel->move(kVolumeValue.left() + volume_shift, kVolumeValue.top());
  TrackBar1->setGeometry(kVolumeSlider.left() + volume_shift, kVolumeSlider.top(),
                         std::max(kLeastSliderWidth, kVolumeSlider.width() - volume_shift),
                         kVolumeSlider.height());

  // Only when something could not fit does the window grow, and the device list and the
  // instrument group with it.
  const int grown = width - kClientWidth;
  MidiOutDevCombo->resize(196 + grown, MidiOutDevCombo->height());
  GroupBox1->resize(196 + grown, GroupBox1->height());
  ScaleCombo->resize(kScaleComboPlace.width() + grown, kScaleComboPlace.height());
  setFixedSize(width, kClientHeight);
}

void TSoundDlg::FormCreate() {
  TMidiPort& port = main_.MidiPort();
  // The device count is asked again before every device, as the list may change meanwhile.
  for (unsigned d = 0; d < port.GetNumDevs(); ++d) {
    // The device's own name stays with its item; the caption shown follows the language.
    std::string name;
    const QVariant device_name =
        port.GetDevName(d, &name) == kMidiOk ? QVariant(QString::fromStdString(name)) : QVariant();
    MidiOutDevCombo->addItem(DeviceCaption(device_name), device_name);
  }
  FitDropDownToItems(MidiOutDevCombo);
  for (int k = 0; k < kInstrumentCount; ++k) {
    const QString name = QString::fromLatin1(InstrumentNames[k]);
    ComboBox2->addItem(name);
    ComboBox3->addItem(name);
  }
  for (int scale = 0; scale < kScaleCount; ++scale) ScaleCombo->addItem(QString());
  for (int key = 0; key < kKeyCount; ++key) KeyCombo->addItem(QString::fromLatin1(KeyName(key)));
  // Nothing is picked until the first show.
  MidiOutDevCombo->setCurrentIndex(-1);
  ComboBox2->setCurrentIndex(-1);
  ComboBox3->setCurrentIndex(-1);
}

void TSoundDlg::showEvent(QShowEvent* event) {
  // A window coming back from being minimised is not a new showing.
  if (!event->spontaneous()) FormShow();
  ToolWindow::showEvent(event);
}

void TSoundDlg::FormShow() {
  // Setting the controls runs their handlers, which take the lock again on this thread.
  ModelEdit edit(main_.Lock());
  const TMidiPort& port = main_.MidiPort();
  NodeBond& model = main_.Model();
  // An index outside a list selects nothing (-1 included).
  auto select = [](QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  };
  select(MidiOutDevCombo, port.DeviceId);
  select(ComboBox2, port.Programs[0]);
  select(ComboBox3, port.Programs[1]);
  // Only 1 switches pitch bend on; any other value leaves the box as it is.
  if (model.pitch_bend == 1) CheckBox1->setChecked(true);
  VolumeLabel->setText(QString::number(model.Volume));
  // The slider clamps a volume outside 0..127 and, when it moves, TrackBar1Change writes it back.
  TrackBar1->setValue(model.Volume);
  select(ScaleCombo, static_cast<int>(model.scale));
  select(KeyCombo, ((model.scale_key % kKeyCount) + kKeyCount) % kKeyCount);
  KeyCombo->setEnabled(model.scale != Scale::kNone);
}

void TSoundDlg::MidiOutDevComboChange() {
  TMidiPort& port = main_.MidiPort();
  const int device = MidiOutDevCombo->currentIndex();
  // The old device's notes end and the port closes under the lock; the device itself closes, and
  // the new one opens, without it, as either may take a while. Meanwhile the port is closed and
  // the steps' notes go nowhere.
  std::unique_ptr<MidiOutput> old_device;
  {
    ModelEdit edit(main_.Lock());
    old_device = port.Detach();
  }
  old_device.reset();
  std::unique_ptr<MidiOutput> new_device = port.OpenDevice(device);
  ModelEdit edit(main_.Lock());
  port.Attach(device, std::move(new_device));
  const int volume = main_.Model().Volume;
  // A device that did not open drops these quietly.
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
    port.ProgramChange(channel, port.Programs[channel]);
    port.SetVolume(channel, volume);
  }
}

void TSoundDlg::PrgChgChange(QObject* sender) {
  auto* list = qobject_cast<QComboBox*>(sender);
  if (!list || list->currentIndex() < 0) return;
  bool ok = false;
  const int channel = list->property("Tag").toInt(&ok);
  if (!ok) return;
  ModelEdit edit(main_.Lock());
  main_.MidiPort().ProgramChange(channel, list->currentIndex());
}

void TSoundDlg::CheckBox1Click() {
  ModelEdit edit(main_.Lock());
  main_.Model().pitch_bend = CheckBox1->isChecked() ? 1 : 0;
}

void TSoundDlg::TrackBar1Change() {
  const int volume = TrackBar1->value();
  VolumeLabel->setText(QString::number(volume));
  ModelEdit edit(main_.Lock());
  main_.Model().Volume = volume;
  TMidiPort& port = main_.MidiPort();
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) port.SetVolume(channel, volume);
}

void TSoundDlg::ScaleComboChange() {
  const int index = ScaleCombo->currentIndex();
  if (index < 0 || index >= kScaleCount) return;
  ModelEdit edit(main_.Lock());
  main_.Model().scale = static_cast<Scale>(index);
  // The key means nothing without a scale.
  KeyCombo->setEnabled(main_.Model().scale != Scale::kNone);
}

void TSoundDlg::KeyComboChange() {
  const int index = KeyCombo->currentIndex();
  if (index < 0 || index >= kKeyCount) return;
  ModelEdit edit(main_.Lock());
  main_.Model().scale_key = index;
}

void TSoundDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && CheckBox1->hasFocus()) {
    ShowHelpContext(kCheckBoxHelp);
    return;
  }
  ToolWindow::keyPressEvent(event);
}

}  // namespace tamble
