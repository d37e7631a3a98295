#include "ui/dialogs/AboutBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "TambleVersion.h"
#include "ui/dialogs/AppIcon.h"
#include "ui/dialogs/DialogFont.h"
#include "ui/help/Help.h"

namespace tamble {

namespace {

QFont TitleFont() {
  QFont font = DialogFont(21);
  font.setBold(true);
  font.setItalic(true);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& place, Qt::Alignment align) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  label->setAlignment(align);
  return label;
}

}  // namespace

QString VersionCaption(const std::optional<ProductVersion>& version) {
  if (!version) return QString();
  return AboutBox::tr("Version %1.%2.%3")
      .arg(QString::number(version->major), QString::number(version->minor),
           QString::number(version->build));
}

std::optional<ProductVersion> ProgramVersion() {
#if TAMBLE_HAS_VERSION
  return ProductVersion{TAMBLE_VERSION_MAJOR, TAMBLE_VERSION_MINOR, TAMBLE_VERSION_PATCH,
                        TAMBLE_VERSION_TWEAK};
#else
  return std::nullopt;
#endif
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setFont(DialogFont());
  setFixedSize(256, 145);
  // Modal to the program's windows (the main window and its tool windows), not to the help window
  // that F1 opens from here.
  setWindowModality(Qt::WindowModal);

  panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setGeometry(8, 8, 240, 97);
  // A lowered outer bevel around a raised inner one: a groove.
  panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  panel->setLineWidth(1);

  // The texts are centred on the panel's middle. Their boxes are wider than the proportional Gothic
  // they were drawn with needs, so that a fallback with full-width kana still fits.
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
  product_name_label = MakeLabel(panel, QStringLiteral("Tamble"), QRect(52, 8, 136, 21), centred);
  product_name_label->setObjectName(QStringLiteral("ProductNameLabel"));
  katakana_name_label = MakeLabel(panel, QString(), QRect(66, 32, 108, 21), centred);
  katakana_name_label->setObjectName(QStringLiteral("KatakanaNameLabel"));
  // In the window's text colour, which is black on a light desktop and stays readable on a dark one.
  for (QLabel* title : {product_name_label, katakana_name_label}) title->setFont(TitleFont());

  icon_label = new QLabel(panel);
  icon_label->setObjectName(QStringLiteral("IconLabel"));
  icon_label->setGeometry(24, 40, 32, 32);
  icon_label->setPixmap(TambleIcon().pixmap(QSize(32, 32), devicePixelRatioF()));

  // The label reads the product version the build was given.
  version_label = MakeLabel(panel, QString(), QRect(71, 56, 97, 12), centred);
  version_label->setObjectName(QStringLiteral("VersionLabel"));
  notice_label = MakeLabel(panel, QString(), QRect(60, 75, 120, 13), centred);

  ok_button = new QPushButton(this);
  ok_button->setObjectName(QStringLiteral("OkButton"));
  ok_button->setGeometry(87, 116, 75, 25);
  ok_button->setDefault(true);
  connect(ok_button, &QPushButton::clicked, this, [this] { OkClicked(); });
  RetranslateUi();
}

void AboutBox::RetranslateUi() {
  setWindowTitle(tr("ﾊﾞｰｼﾞｮﾝ情報"));
  katakana_name_label->setText(
      tr("タンブル", "the program's name in katakana, under its name in Latin letters"));
  // Written in Latin letters the second name would only repeat the first.
  katakana_name_label->setVisible(katakana_name_label->text() != product_name_label->text());
  version_label->setText(VersionCaption(ProgramVersion()));
  notice_label->setText(tr("フリーソフトウェア"));
  ok_button->setText(tr("OK"));
}

void AboutBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void AboutBox::OkClicked() { done(QDialog::Accepted); }

void AboutBox::setVisible(bool visible) {
  if (visible) {
    // Centred on the screen at every showing, not on the window that opened the box.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      // The frame is known only once the box has been on screen; until then the client area is
      // centred, and the frame is off by its own thickness.
      QRect frame(QPoint(0, 0), frameGeometry().size());
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::setVisible(visible);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpContext(kHelpAbout);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tamble
