// The look of one ball on the window: a circle the window paints and hit-tests. The model owns it;
// the scene view only reads it.
#pragma once

#include <cstdint>

#include "model/Colour.h"

namespace tamble {

struct BallShape {
  int left = 0;   // client pixels
  int top = 0;    // client pixels
  int width = 0;  // pixels; a shape of width or height 0 or less paints nothing and takes no clicks
  int height = 0;
  Colour pen = 0;    // outline
  Colour brush = 0;  // fill
  bool visible = true;
  int Tag = 0;  // the ball's index in the model's ball list
  // Place in the stacking order: a larger value lies above a smaller one.
  uint64_t stack_order = 0;

  bool Contains(int x, int y) const {
    return visible && x >= left && y >= top && x - left < width && y - top < height;
  }
};

}  // namespace tamble
