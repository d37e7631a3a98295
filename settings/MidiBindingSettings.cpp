/*
 * Carries control bindings between the settings file and a MidiBindings object. Reading and
 * writing walk the same list of controls, so both use the same keys.
 */
#include "settings/MidiBindingSettings.h"

#include <optional>

#include "settings/IniFile.h"
#include "sound/MidiBindings.h"

namespace tamble {

const QString kMidiSection = QStringLiteral("MIDI");

void ReadMidiBindings(IniFile& ini, MidiBindings& bindings) {
  for (const MidiControl& control : MidiControls()) {
    const QString key = QString::fromLatin1(control.key);
    // A control without a key keeps whatever binding it already has; nothing is unbound here.
    if (!ini.HasKey(kMidiSection, key)) continue;
    const std::optional<MidiTrigger> trigger =
        ParseMidiTrigger(ini.ReadString(kMidiSection, key, QString()).toStdString());
    if (trigger) bindings.Bind(control.key, *trigger);
  }
}

void WriteMidiBindings(IniFile& ini, const MidiBindings& bindings) {
  for (const MidiControl& control : MidiControls()) {
    const QString key = QString::fromLatin1(control.key);
    const std::optional<MidiTrigger> trigger = bindings.TriggerOf(control.key);
    if (trigger) {
      ini.WriteString(kMidiSection, key, QString::fromStdString(MidiTriggerText(*trigger)));
    } else if (ini.HasKey(kMidiSection, key)) {
      // IniFile has no call that removes a key, so an unbound control's key is emptied instead.
      ini.WriteString(kMidiSection, key, QString());
    }
  }
}

}  // namespace tamble
