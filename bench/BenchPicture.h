// A 24-bit picture as the picture loader delivers it, with detail in every pixel so that scaling
// does real work. For the painting benchmarks.
#pragma once

#include <QImage>

namespace tamble {

inline QImage DetailedPicture(int width, int height) {
  QImage image(width, height, QImage::Format_BGR888);
  for (int y = 0; y < height; ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = uchar(x * 7 + y);
      row[3 * x + 1] = uchar(y * 5);
      row[3 * x + 2] = uchar(x ^ y);
    }
  }
  return image;
}

}  // namespace tamble
