// The controls played from the MIDI input: which control each key of the bindings names, and how a
// message moves or presses it, through the control itself, as the mouse does.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <cmath>

#include "settings/SettingsTable.h"
#include "sound/MidiBindings.h"
#include "ui/main_window/MainWindow.h"
#include "ui/midi_learn/MidiControlInbox.h"
#include "ui/midi_learn/MidiLearn.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

namespace tamble {

namespace {

// A bar or a slider: the data byte is a position across its whole range.
MidiLearn::Apply Positioned(QAbstractSlider* slider) {
  return [slider](const MidiAction& action) {
    slider->setValue(MidiRangePosition(action.value, slider->minimum(), slider->maximum()));
  };
}

// A list: the data byte picks an item across the whole list, as picking it by hand does; an item
// already picked is not picked again, so that a knob sends the instrument only when it changes.
MidiLearn::Apply Picked(QComboBox* list) {
  return [list](const MidiAction& action) {
    if (list->count() == 0) return;
    const int index = MidiRangePosition(action.value, 0, list->count() - 1);
    if (index == list->currentIndex()) return;
    list->setCurrentIndex(index);
    emit list->activated(index);
  };
}

// The tempo: whole beats per minute across its range.
MidiLearn::Apply Tempo(QDoubleSpinBox* box) {
  return [box](const MidiAction& action) {
    const int lowest = static_cast<int>(std::ceil(box->minimum()));
    const int highest = static_cast<int>(std::floor(box->maximum()));
    box->setValue(MidiRangePosition(action.value, lowest, highest));
  };
}

// A check box: a controller sets it, a note flips it.
MidiLearn::Apply Switched(QCheckBox* box) {
  return [box](const MidiAction& action) {
    if (action.kind == MidiAction::Kind::kPress) {
      box->click();
    } else {
      box->setChecked(action.value >= kMidiSwitchOn);
    }
  };
}

MidiLearn::Apply Clicked(QAbstractButton* button) {
  return [button](const MidiAction&) { button->click(); };
}

MidiLearn::Apply Triggered(QAction* item) {
  return [item](const MidiAction&) { item->trigger(); };
}

}  // namespace

void MainWindow::SetUpMidiControls() {
  if (ParameterWindow* param = parameter_window_) {
    const std::vector<const SettingRow*> bars = ParamBarRows();
    for (int tag = 0; tag < param->BarCount(); ++tag) {
      const QByteArray key = bars[static_cast<size_t>(tag)]->key.toLatin1();
      midi_learn_->AddWidget(key.constData(), param->Bar(tag), Positioned(param->Bar(tag)));
    }
    const std::pair<const char*, QPushButton*> buttons[] = {
        {"zero_gravity", param->zero_gravity_button},
        {"stop", param->stop_button},
        {"shake_low", param->shake_low_button},
        {"shake_medium", param->shake_medium_button},
        {"shake_high", param->shake_high_button},
        {"stretch", param->stretch_button},
        {"shrink", param->shrink_button},
        {"rotate_x_plus", param->rotate_x_plus_button},
        {"rotate_x_minus", param->rotate_x_minus_button},
        {"rotate_y_plus", param->rotate_y_plus_button},
        {"rotate_y_minus", param->rotate_y_minus_button},
        {"rotate_z_plus", param->rotate_z_plus_button},
        {"rotate_z_minus", param->rotate_z_minus_button},
    };
    for (const auto& [key, button] : buttons) midi_learn_->AddWidget(key, button, Clicked(button));
  }
  if (SoundWindow* sound = sound_window_) {
    midi_learn_->AddWidget("Volume", sound->volume_slider, Positioned(sound->volume_slider));
    midi_learn_->AddWidget("pitch_bend", sound->pitch_bend_box, Switched(sound->pitch_bend_box));
    midi_learn_->AddWidget("prg_00", sound->long_instrument_list,
                           Picked(sound->long_instrument_list));
    midi_learn_->AddWidget("prg_01", sound->short_instrument_list,
                           Picked(sound->short_instrument_list));
    midi_learn_->AddWidget("scale", sound->scale_list, Picked(sound->scale_list));
    midi_learn_->AddWidget("scale_key", sound->key_list, Picked(sound->key_list));
    midi_learn_->AddWidget("tempo", sound->tempo_box, Tempo(sound->tempo_box));
  }
  midi_learn_->AddAction("pause", pause_item_, Triggered(pause_item_));
  midi_learn_->AddAction("undo", undo_action_, Triggered(undo_action_));
  midi_learn_->AddAction("redo", redo_action_, Triggered(redo_action_));
  for (QMenu* menu : {file_menu_, popup_menu_}) midi_learn_->WatchMenu(menu);
}

}  // namespace tamble
