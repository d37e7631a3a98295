// The About box: the program's name, icon and version.
#pragma once

#include <QDialog>

namespace tamble {

class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace tamble
