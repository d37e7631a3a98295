// The font the dialogs' fixed layouts were drawn for: a Japanese Gothic at 12 pixels. With a larger
// platform font the captions would no longer fit their places.
#pragma once

#include <QFont>

namespace tamble {

// The Gothic of the layouts, with the one that Linux desktops with CJK fonts have as fallback.
inline QFont DialogFont(int pixel_size = 12) {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(pixel_size);
  return font;
}

}  // namespace tamble
