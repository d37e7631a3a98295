// The About box: the program's name, icon and version.
#pragma once

#include <QDialog>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;

namespace tamble {

// A product version's four parts, as a Windows version resource or CMake's project() gives them.
struct ProductVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
  unsigned revision = 0;  // not shown
};

// The text of the About box's version line: "Version %u.%u.%u" of major, minor and build (1.0.1.0
// reads "Version 1.0.1", as `tamble --version` and the package tell it; without the second dot
// 1.2.10 and 1.21.0 would read alike), in the interface's language; empty when there is no
// version.
QString VersionCaption(const std::optional<ProductVersion>& version);

// The program's own product version, as the build gave it; none when the build named none.
std::optional<ProductVersion> ProgramVersion();

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  QFrame* panel;
  QLabel* product_name_label;
  QLabel*
      katakana_name_label;  // the name in katakana; hidden where the translation writes it as product_name_label
  QLabel* icon_label;
  QLabel* version_label;  // set once, when the box is created
  QLabel* notice_label;
  QPushButton* ok_button;  // the default button: Enter presses it

  // Ends the modal showing with the result OK.
  void OkClicked();

  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Sets every text in the interface's language.
  void RetranslateUi();
};

}  // namespace tamble
