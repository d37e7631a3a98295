#include "dialogs/About.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "TambleVersion.h"
#include "dialogs/AppIcon.h"
#include "dialogs/DialogFont.h"
#include "support/Help.h"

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
  return TAboutBox::tr("Version %1.%2%3")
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

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setFont(DialogFont());
  setFixedSize(256, 145);
  // Modal to the program's windows (the main window and its tool windows), not to the help window
  // that F1 opens from here.
  setWindowModality(Qt::WindowModal);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(8, 8, 240, 97);
  // A lowered outer bevel around a raised inner one: a groove.
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);

  // The texts are centred on the panel's middle. Their boxes are wider than the proportional Gothic
  // they were drawn with needs, so that a fallback with full-width kana still fits.
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
  ProductName = MakeLabel(Panel1, QStringLiteral("Tamble"), QRect(52, 8, 136, 21), centred);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  Label1 = MakeLabel(Panel1, QString(), QRect(66, 32, 108, 21), centred);
  Label1->setObjectName(QStringLiteral("Label1"));
  // In the window's text colour, which is black on a light desktop and stays readable on a dark one.
  for (QLabel* title : {ProductName, Label1}) title->setFont(TitleFont());

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(24, 40, 32, 32);
  Image1->setPixmap(TambleIcon().pixmap(QSize(32, 32), devicePixelRatioF()));

  // The label reads the product version the build was given.
  Version = MakeLabel(Panel1, QString(), QRect(71, 56, 97, 12), centred);
  Version->setObjectName(QStringLiteral("Version"));
  NoticeLabel = MakeLabel(Panel1, QString(), QRect(60, 75, 120, 13), centred);

  OKButton = new QPushButton(this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(87, 116, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  RetranslateUi();
}

void TAboutBox::RetranslateUi() {
  setWindowTitle(tr("ﾊﾞｰｼﾞｮﾝ情報"));
  Label1->setText(tr("タンブル", "the program's name in katakana, under its name in Latin letters"));
  // Written in Latin letters the second name would only repeat the first.
  Label1->setVisible(Label1->text() != ProductName->text());
  Version->setText(VersionCaption(ProgramVersion()));
  NoticeLabel->setText(tr("フリーソフトウェア"));
  OKButton->setText(tr("OK"));
}

void TAboutBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TAboutBox::OKButtonClick() { done(QDialog::Accepted); }

void TAboutBox::setVisible(bool visible) {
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

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpContext(kHelpAbout);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tamble
