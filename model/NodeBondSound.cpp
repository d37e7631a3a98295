// The sound stage of a full step: the rules that turn string lengths into notes and pitch bend.
#include "model/NodeBond.h"

namespace tamble {

void NodeBond::SoundStage() {
  // Filled in with the string sound triggers.
}

void NodeBond::SilenceBond(Bond& bond) {
  if (bond.remain <= 0) return;
  if (midi_port) midi_port->NoteOn(bond.channel, bond.note, 0);
  bond.remain = 0;
}

}  // namespace tamble
