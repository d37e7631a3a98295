// The sound stage of a full step: the rules that turn string lengths into notes and pitch bend.
#include "model/NodeBond.h"

namespace tamble {

void NodeBond::SoundStage() {
  // Filled in with the string sound triggers.
}

}  // namespace tamble
