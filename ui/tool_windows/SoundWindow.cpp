#include "ui/tool_windows/SoundWindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRect>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <string>

#include "clock/ModelLock.h"
#include "clock/Tempo.h"
#include "model/Scale.h"
#include "model/Structure.h"
#include "sound/InstrumentNames.h"
#include "sound/MidiPort.h"
#include "ui/dialogs/DialogFont.h"
#include "ui/dialogs/TextFit.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/help/Help.h"
#include "ui/tool_windows/MainWindowAccess.h"

namespace tamble {

namespace {

constexpr int kClientWidth = 214;
constexpr int kDeviceListWidth = 196;  // the device list and the instrument group, as laid out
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
// Below the key, playing in time with other programs: the tempo, sending clock, the input and
// following its clock, and the incoming clock's status.
constexpr int kClockTop = kScaleTop + 43 + 21 + 8;
constexpr QRect kTempoLabelPlace(8, kClockTop + 4, 52, 14);
constexpr QRect kTempoBoxPlace(64, kClockTop, 96, 21);
constexpr QRect kSendClockPlace(8, kClockTop + 27, 196, 16);
constexpr QRect kInputLabelPlace(8, kClockTop + 49, 120, 14);
constexpr QRect kInputListPlace(8, kClockTop + 65, 196, 21);
constexpr QRect kFollowPlace(8, kClockTop + 92, 196, 16);
constexpr QRect kClockStatusPlace(24, kClockTop + 110, 180, 14);
constexpr int kClientHeight = kClockTop + 110 + 14 + 8;
constexpr int kClockStatusMs = 250;  // how often the incoming clock's status is shown anew
// The scales in the order of Scale, so that an item's index is its scale.
const char* const kScaleCaptions[kScaleCount] = {
    QT_TRANSLATE_NOOP("SoundWindow", "なし"),
    QT_TRANSLATE_NOOP("SoundWindow", "メジャー"),
    QT_TRANSLATE_NOOP("SoundWindow", "ナチュラルマイナー"),
    QT_TRANSLATE_NOOP("SoundWindow", "メジャーペンタトニック"),
    QT_TRANSLATE_NOOP("SoundWindow", "マイナーペンタトニック"),
    QT_TRANSLATE_NOOP("SoundWindow", "ブルース"),
    QT_TRANSLATE_NOOP("SoundWindow", "ドリアン"),
    QT_TRANSLATE_NOOP("SoundWindow", "ホールトーン"),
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
    QT_TRANSLATE_NOOP("tamble::SoundWindow", "内蔵シンセサイザー (FluidSynth)"),
    QT_TRANSLATE_NOOP("tamble::SoundWindow", "仮想MIDIポート (Tamble)"),
};
const char* const kOwnInputNames[] = {
    QT_TRANSLATE_NOOP("tamble::SoundWindow", "仮想MIDI入力 (Tamble)"),
};

}  // namespace

std::optional<QString> OwnDeviceCaption(const std::string& device_name) {
  for (const char* own : kOwnDeviceNames) {
    if (device_name == own) return SoundWindow::tr(own);
  }
  return std::nullopt;
}

std::optional<QString> OwnInputCaption(const std::string& input_name) {
  for (const char* own : kOwnInputNames) {
    if (input_name == own) return SoundWindow::tr(own);
  }
  return std::nullopt;
}

SoundWindow::SoundWindow(MainWindowAccess& main, QWidget* parent)
    : ToolWindow(main, kHelpSound, parent) {
  setObjectName(QStringLiteral("SoundWindow"));
  setFont(DialogFont());

  device_label = MakeLabel(this, QRect(8, 1, 120, 14));
  device_list = MakeList(this, "DeviceList", QRect(8, 17, 196, 21));
  device_label->setBuddy(device_list);
  // activated: the user's picks only (even of the item already chosen), never LoadSelections's.
  connect(device_list, &QComboBox::activated, this, [this] { DeviceChosen(); });
  // The box is narrower than most device names: the whole name of the device chosen is its tip.
  connect(device_list, &QComboBox::currentTextChanged, device_list, &QComboBox::setToolTip);

  instruments_group = new QGroupBox(this);
  instruments_group->setObjectName(QStringLiteral("InstrumentsGroup"));
  instruments_group->setGeometry(8, 49, 196, 73);
  long_instrument_label = MakeLabel(instruments_group, kRowLabel2);
  long_instrument_list = MakeList(instruments_group, "LongInstrumentList", kProgramList2);
  long_instrument_list->setProperty("Tag", 0);
  short_instrument_label = MakeLabel(instruments_group, kRowLabel3);
  short_instrument_list = MakeList(instruments_group, "ShortInstrumentList", kProgramList3);
  short_instrument_list->setProperty("Tag", 1);
  for (QComboBox* list : {long_instrument_list, short_instrument_list}) {
    connect(list, &QComboBox::activated, this, [this, list] { InstrumentChosen(list); });
  }

  pitch_bend_box = new QCheckBox(this);
  pitch_bend_box->setObjectName(QStringLiteral("PitchBendBox"));
  pitch_bend_box->setGeometry(kPitchBendBox);
  pitch_bend_box->setChecked(false);
  // toggled: the user's clicks and LoadSelections's change alike, but only when the state changes.
  connect(pitch_bend_box, &QCheckBox::toggled, this, [this] { PitchBendToggled(); });

  volume_label = MakeLabel(this, kVolumeName);
  // Right-aligned against the slider: the number grows to the left.
  volume_value_label = MakeLabel(this, kVolumeValue);
  volume_value_label->setText(QStringLiteral("0"));
  volume_value_label->setObjectName(QStringLiteral("VolumeValueLabel"));
  volume_value_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  volume_slider = new QSlider(Qt::Horizontal, this);
  volume_slider->setObjectName(QStringLiteral("VolumeSlider"));
  volume_slider->setGeometry(kVolumeSlider);
  volume_slider->setRange(0, 127);
  volume_slider->setSingleStep(1);
  volume_slider->setPageStep(kVolumeTickInterval);
  volume_slider->setTickInterval(kVolumeTickInterval);
  volume_slider->setTickPosition(QSlider::TicksAbove);
  // valueChanged: moves by the user and by LoadSelections alike, but only when the position changes.
  connect(volume_slider, &QSlider::valueChanged, this, [this] { VolumeMoved(); });

  scale_label = MakeLabel(this, kScaleLabelPlace);
  scale_list = MakeList(this, "ScaleList", kScaleComboPlace);
  scale_label->setBuddy(scale_list);
  connect(scale_list, &QComboBox::activated, this, [this] { ScaleChosen(); });
  key_label = MakeLabel(this, kKeyLabelPlace);
  key_list = MakeList(this, "KeyList", kKeyComboPlace);
  key_label->setBuddy(key_list);
  connect(key_list, &QComboBox::activated, this, [this] { KeyChosen(); });

  tempo_label = MakeLabel(this, kTempoLabelPlace);
  tempo_box = new QDoubleSpinBox(this);
  tempo_box->setObjectName(QStringLiteral("TempoBox"));
  tempo_box->setGeometry(kTempoBoxPlace);
  tempo_box->setDecimals(2);
  tempo_box->setRange(TempoBpm(kLowestTempoCenti), TempoBpm(kHighestTempoCenti));
  tempo_box->setSingleStep(1.0);
  tempo_box->setValue(TempoBpm(kDefaultTempoCenti));
  tempo_box->setSuffix(QStringLiteral(" BPM"));
  // A tempo typed in counts once it is complete (Enter, or leaving the box), not at every digit.
  tempo_box->setKeyboardTracking(false);
  tempo_label->setBuddy(tempo_box);
  connect(tempo_box, &QDoubleSpinBox::valueChanged, this, [this] { TempoSet(); });

  send_clock_box = new QCheckBox(this);
  send_clock_box->setObjectName(QStringLiteral("SendClockBox"));
  send_clock_box->setGeometry(kSendClockPlace);
  connect(send_clock_box, &QCheckBox::toggled, this, [this] { SendClockToggled(); });

  input_label = MakeLabel(this, kInputLabelPlace);
  input_list = MakeList(this, "InputList", kInputListPlace);
  input_label->setBuddy(input_list);
  connect(input_list, &QComboBox::activated, this, [this] { InputChosen(); });
  connect(input_list, &QComboBox::currentTextChanged, input_list, &QComboBox::setToolTip);

  follow_box = new QCheckBox(this);
  follow_box->setObjectName(QStringLiteral("FollowClockBox"));
  follow_box->setGeometry(kFollowPlace);
  connect(follow_box, &QCheckBox::toggled, this, [this] { FollowToggled(); });
  clock_status_label = MakeLabel(this, kClockStatusPlace);
  clock_status_label->setObjectName(QStringLiteral("ClockStatusLabel"));
  clock_status_label->hide();
  status_timer_ = new QTimer(this);
  status_timer_->setInterval(kClockStatusMs);
  connect(status_timer_, &QTimer::timeout, this, [this] { ShowClockStatus(); });

  setFixedSize(kClientWidth, kClientHeight);
  FillLists();
  RetranslateUi();
}

void SoundWindow::RetranslateUi() {
  setWindowTitle(tr("サウンド設定"));
  device_label->setText(tr("MIDIデバイス(&D)"));
  instruments_group->setTitle(tr("音色(&T)"));
  long_instrument_label->setText(tr("伸びた時"));
  short_instrument_label->setText(tr("縮んだ時"));
  pitch_bend_box->setText(tr("ひょろひょろ"));
  volume_label->setText(tr("音量"));
  scale_label->setText(tr("スケール(&S)"));
  key_label->setText(tr("キー(&K)"));
  tempo_label->setText(tr("テンポ"));
  send_clock_box->setText(tr("MIDIクロックを送る"));
  input_label->setText(tr("MIDI入力"));
  follow_box->setText(tr("外部クロックに従う"));
  for (int i = 0; i < input_list->count(); ++i) {
    const std::string name = input_list->itemData(i).toString().toStdString();
    input_list->setItemText(i, name.empty()
                                   ? tr("なし")
                                   : OwnInputCaption(name).value_or(QString::fromStdString(name)));
  }
  if (clock_status_label->isVisible()) ShowClockStatus();
  for (int scale = 0; scale < kScaleCount; ++scale) {
    scale_list->setItemText(scale,
                            QCoreApplication::translate("SoundWindow", kScaleCaptions[scale]));
  }
  // The program's own devices are named in the interface's language, the system's as it names
  // them; each item keeps the name its device had when the list was built.
  for (int d = 0; d < device_list->count(); ++d) {
    device_list->setItemText(d, DeviceCaption(device_list->itemData(d)));
  }
  FitDropDownToItems(device_list);
  LayOutWidths();
}

QString SoundWindow::DeviceCaption(const QVariant& device_name) {
  if (!device_name.isValid()) return tr("<none>");
  const QString name = device_name.toString();
  return OwnDeviceCaption(name.toStdString()).value_or(name);
}

void SoundWindow::LayOutWidths() {
  int width = kClientWidth;
  // The instrument lists start after the wider row name and keep their right edge.
  const int names = FittingWidth(*short_instrument_label,
                                 FittingWidth(*long_instrument_label, kRowLabel2.width()));
  const int list_shift = names - kRowLabel2.width();
  width += std::max(0, kLeastListWidth - (kProgramList2.width() - list_shift));
  const int list_width = std::max(kLeastListWidth, kProgramList2.width() - list_shift);
  long_instrument_label->resize(names, kRowLabel2.height());
  short_instrument_label->resize(names, kRowLabel3.height());
  long_instrument_list->setGeometry(kProgramList2.left() + list_shift, kProgramList2.top(),
                                    list_width, kProgramList2.height());
  short_instrument_list->setGeometry(kProgramList3.left() + list_shift, kProgramList3.top(),
                                     list_width, kProgramList3.height());

  pitch_bend_box->resize(FittingWidth(*pitch_bend_box, kPitchBendBox.width()),
                         kPitchBendBox.height());
  width = std::max(width, pitch_bend_box->geometry().right() + 1 + kPitchBendBox.left());
  for (QCheckBox* box : {send_clock_box, follow_box}) {
    box->resize(FittingWidth(*box, kSendClockPlace.width()), kSendClockPlace.height());
    width = std::max(width, box->geometry().right() + 1 + kSendClockPlace.left());
  }

  // The tempo box follows its name to the right.
  const int tempo_name = FittingWidth(*tempo_label, kTempoLabelPlace.width());
  tempo_label->resize(tempo_name, kTempoLabelPlace.height());
  tempo_box->move(kTempoBoxPlace.left() + tempo_name - kTempoLabelPlace.width(),
                  kTempoBoxPlace.top());
  width = std::max(width, tempo_box->geometry().right() + 1 + kTempoLabelPlace.left());

  // The volume's number and slider move right by what its name needs; the slider keeps its right
  // edge.
  const int volume_name = FittingWidth(*volume_label, kVolumeName.width());
  const int volume_shift = volume_name - kVolumeName.width();
  width += std::max(0, kLeastSliderWidth - (kVolumeSlider.width() - volume_shift));
  volume_label->resize(volume_name, kVolumeName.height());
  volume_value_label->move(kVolumeValue.left() + volume_shift, kVolumeValue.top());
  volume_slider->setGeometry(kVolumeSlider.left() + volume_shift, kVolumeSlider.top(),
                             std::max(kLeastSliderWidth, kVolumeSlider.width() - volume_shift),
                             kVolumeSlider.height());

  // The device list shows the program's own devices' names whole, in the interface's language (a
  // system port's name may be longer than any window: its tip and the list that drops down show
  // it whole).
  int device_width = kDeviceListWidth;
  for (int d = 0; d < device_list->count(); ++d) {
    const QVariant name = device_list->itemData(d);
    if (name.isValid() && OwnDeviceCaption(name.toString().toStdString())) {
      device_width = std::max(device_width, CaptionWidth(*device_list, device_list->itemText(d)));
    }
  }
  width = std::max(width, kClientWidth + device_width - kDeviceListWidth);

  // Only when something could not fit does the window grow, and the device list and the
  // instrument group with it.
  const int grown = width - kClientWidth;
  device_list->resize(kDeviceListWidth + grown, device_list->height());
  instruments_group->resize(kDeviceListWidth + grown, instruments_group->height());
  scale_list->resize(kScaleComboPlace.width() + grown, kScaleComboPlace.height());
  input_list->resize(kInputListPlace.width() + grown, kInputListPlace.height());
  clock_status_label->resize(kClockStatusPlace.width() + grown, kClockStatusPlace.height());
  setFixedSize(width, kClientHeight);
}

void SoundWindow::FillLists() {
  auto edit = main_.Edit();
  const MidiPort& port = edit.port();
  // The device count is asked again before every device, as the list may change meanwhile.
  for (unsigned d = 0; d < port.DeviceCount(); ++d) {
    // The device's own name stays with its item; the caption shown follows the language.
    std::string name;
    const QVariant device_name =
        port.DeviceName(d, &name) == kMidiOk ? QVariant(QString::fromStdString(name)) : QVariant();
    device_list->addItem(DeviceCaption(device_name), device_name);
  }
  FitDropDownToItems(device_list);
  for (int k = 0; k < kInstrumentCount; ++k) {
    const QString name = QString::fromLatin1(InstrumentNames[k]);
    long_instrument_list->addItem(name);
    short_instrument_list->addItem(name);
  }
  for (int scale = 0; scale < kScaleCount; ++scale) scale_list->addItem(QString());
  for (int key = 0; key < kKeyCount; ++key) key_list->addItem(QString::fromLatin1(KeyName(key)));
  // Nothing is picked until the first show.
  device_list->setCurrentIndex(-1);
  long_instrument_list->setCurrentIndex(-1);
  short_instrument_list->setCurrentIndex(-1);
}

void SoundWindow::showEvent(QShowEvent* event) {
  // A window coming back from being minimised is not a new showing.
  if (!event->spontaneous()) {
    LoadSelections();
    LoadClockSelections();
  }
  ToolWindow::showEvent(event);
}

void SoundWindow::hideEvent(QHideEvent* event) {
  status_timer_->stop();
  ToolWindow::hideEvent(event);
}

void SoundWindow::LoadSelections() {
  // Setting the controls runs their handlers, which take the lock again on this thread.
  auto edit = main_.Edit();
  const MidiPort& port = edit.port();
  const Structure& model = edit.model();
  // An index outside a list selects nothing (-1 included).
  auto select = [](QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  };
  select(device_list, port.device_id);
  select(long_instrument_list, port.programs[0]);
  select(short_instrument_list, port.programs[1]);
  // Only 1 switches pitch bend on; any other value leaves the box as it is.
  if (model.pitch_bend == 1) pitch_bend_box->setChecked(true);
  volume_value_label->setText(QString::number(model.Volume));
  // The slider clamps a volume outside 0..127 and, when it moves, VolumeMoved writes it back.
  volume_slider->setValue(model.Volume);
  select(scale_list, static_cast<int>(model.scale));
  select(key_list, ((model.scale_key % kKeyCount) + kKeyCount) % kKeyCount);
  key_list->setEnabled(model.scale != Scale::kNone);
}

void SoundWindow::LoadClockSelections() {
  // Each control's handler runs only when its state changes, and changes nothing the clock does
  // not already have.
  const ClockSettings clock = main_.ClockChoices();
  tempo_box->setValue(TempoBpm(clock.tempo_centi));
  send_clock_box->setChecked(clock.send_clock);
  FillInputs(main_.MidiInputOpen() ? clock.midi_input : std::string());
  follow_box->setChecked(clock.follow_clock);
  ShowFollowing(clock.follow_clock);
}

void SoundWindow::FillInputs(const std::string& chosen) {
  input_list->clear();
  input_list->addItem(tr("なし"), QString());
  for (const std::string& name : main_.MidiInputNames()) {
    input_list->addItem(OwnInputCaption(name).value_or(QString::fromStdString(name)),
                        QString::fromStdString(name));
  }
  const int index = input_list->findData(QString::fromStdString(chosen));
  // An input that is not there reads as none.
  input_list->setCurrentIndex(index >= 0 ? index : 0);
  FitDropDownToItems(input_list);
}

void SoundWindow::TempoSet() { main_.SetTempo(TempoCentiOf(tempo_box->value())); }

void SoundWindow::SendClockToggled() { main_.SetSendClock(send_clock_box->isChecked()); }

void SoundWindow::FollowToggled() {
  main_.SetFollowClock(follow_box->isChecked());
  ShowFollowing(follow_box->isChecked());
}

void SoundWindow::ShowFollowing(bool following) {
  // While following, the tempo is the other clock's.
  tempo_box->setEnabled(!following);
  clock_status_label->setVisible(following);
  if (following) {
    ShowClockStatus();
    if (isVisible()) status_timer_->start();
  } else {
    status_timer_->stop();
  }
}

void SoundWindow::InputChosen() {
  const QString name = input_list->currentData().toString();
  const QString caption = input_list->currentText();
  if (main_.ChooseMidiInput(name.toStdString())) return;
  input_list->setCurrentIndex(0);
  Prompts().ShowMessage(this, tr("MIDI入力「%1」を開けません。").arg(caption));
}

void SoundWindow::ShowClockStatus() {
  const ModelClock::FollowerStatus status = main_.IncomingClock();
  if (!status.pulses_coming || status.tempo_centi == 0) {
    clock_status_label->setText(tr("MIDIクロックを待っています"));
  } else {
    const QString tempo = QString::number(TempoBpm(status.tempo_centi), 'f', 2);
    clock_status_label->setText(status.running ? tr("受信中: %1 BPM").arg(tempo)
                                               : tr("停止中: %1 BPM").arg(tempo));
  }
}

void SoundWindow::DeviceChosen() {
  const int device = device_list->currentIndex();
  // The old device's notes end and the port closes under the lock; the device itself closes, and
  // the new one opens, without it, as either may take a while. Meanwhile the port is closed and
  // the steps' notes go nowhere. Whoever followed the clock through the old device stops.
  main_.MidiDeviceChanging();
  std::unique_ptr<MidiOutput> old_device = main_.Edit().port().Detach();
  old_device.reset();
  std::unique_ptr<MidiOutput> new_device = main_.OpenMidiDevice(device);
  auto edit = main_.Edit();
  edit.port().Attach(device, std::move(new_device));
  // A device that did not open drops these quietly.
  edit.port().ResendChannels(edit.model().Volume);
  // A clock that is sent starts the new device at the next tick.
  main_.MidiDeviceChanged();
}

void SoundWindow::InstrumentChosen(QObject* sender) {
  auto* list = qobject_cast<QComboBox*>(sender);
  if (!list || list->currentIndex() < 0) return;
  bool ok = false;
  const int channel = list->property("Tag").toInt(&ok);
  if (!ok) return;
  main_.Edit().port().ProgramChange(channel, list->currentIndex());
}

void SoundWindow::PitchBendToggled() {
  main_.Edit().model().pitch_bend = pitch_bend_box->isChecked() ? 1 : 0;
}

void SoundWindow::VolumeMoved() {
  const int volume = volume_slider->value();
  volume_value_label->setText(QString::number(volume));
  auto edit = main_.Edit();
  edit.model().Volume = volume;
  edit.port().SetVolumeOfAllChannels(volume);
}

void SoundWindow::ScaleChosen() {
  const int index = scale_list->currentIndex();
  if (index < 0 || index >= kScaleCount) return;
  main_.Edit().model().scale = static_cast<Scale>(index);
  // The key means nothing without a scale.
  key_list->setEnabled(index != static_cast<int>(Scale::kNone));
}

void SoundWindow::KeyChosen() {
  const int index = key_list->currentIndex();
  if (index < 0 || index >= kKeyCount) return;
  main_.Edit().model().scale_key = index;
}

void SoundWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && pitch_bend_box->hasFocus()) {
    ShowHelpContext(kCheckBoxHelp);
    return;
  }
  ToolWindow::keyPressEvent(event);
}

}  // namespace tamble
