/*
 * Builds the shared generator on the first call, from kDefaultSeed.
 */
#include "model/Random.h"

namespace tamble {

RandomSource& SharedRandom() {
  static RandomSource source;
  return source;
}

}  // namespace tamble
