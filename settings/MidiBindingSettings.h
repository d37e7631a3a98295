// The controls played from a MIDI input, kept in the settings file's own section [MIDI]: one key
// per bound control, its message as text ("decay=cc 1 74", "shake_high=note 10 36"). The section
// is written only once a control is bound, so that a file without bindings stays as it was. It
// stands beside the settings table: its keys come from the list of controls (sound/MidiBindings.h),
// and a key holds either a message or nothing.
#pragma once

#include <QString>

namespace tamble {

class IniFile;
class MidiBindings;

extern const QString kMidiSection;  // "MIDI"

// Binds every control whose key holds a message; a key that holds anything else binds nothing, and
// a message that two keys hold drives the later control in the order of the controls.
void ReadMidiBindings(IniFile& ini, MidiBindings& bindings);
// Writes every bound control's message, and empties the key of a control the file held but that is
// bound no more. Writes nothing while no control is bound and the file holds none. Throws
// IniWriteError, as IniFile's writes do.
void WriteMidiBindings(IniFile& ini, const MidiBindings& bindings);

}  // namespace tamble
