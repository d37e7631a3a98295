#include "dialogs/HelpWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tamble {

namespace {

constexpr int kDefaultWidth = 760;
constexpr int kDefaultHeight = 600;

QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap icon, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

QString NativePath(const QUrl& url) {
  return QDir::toNativeSeparators(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));

  BackButton = MakeButton(this, QStyle::SP_ArrowBack, "BackButton");
  ForwardButton = MakeButton(this, QStyle::SP_ArrowForward, "ForwardButton");
  ContentsButton = MakeButton(this, QStyle::SP_DirHomeIcon, "ContentsButton");
  BrowserButton = MakeButton(this, QStyle::SP_DesktopIcon, "BrowserButton");
  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);

  MessageLabel = new QLabel(this);
  MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
  MessageLabel->setWordWrap(true);
  // The path in a message can be selected and copied into a browser by hand.
  MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  MessageLabel->hide();

  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  // Pages of the help open here; addresses on the web go to the desktop's browser.
  Browser->setOpenExternalLinks(true);

  auto* buttons = new QHBoxLayout;
  for (QToolButton* button : {BackButton, ForwardButton, ContentsButton, BrowserButton}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(MessageLabel);
  layout->addWidget(Browser, 1);

  connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
  connect(ContentsButton, &QToolButton::clicked, this, [this] { ShowHelpPage(HelpContentsUrl()); });
  connect(BrowserButton, &QToolButton::clicked, this, [this] { OpenInBrowser(); });
  // A message belongs to the page it was about.
  connect(Browser, &QTextBrowser::sourceChanged, MessageLabel, &QLabel::hide);

  QSize size(kDefaultWidth, kDefaultHeight);
  if (const QScreen* screen = this->screen()) {
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    size = size.boundedTo(room);
  }
  resize(size);
  RetranslateUi();
}

void THelpWindow::RetranslateUi() {
  setWindowTitle(tr("タンブル ヘルプ"));
  BackButton->setText(tr("戻る"));
  ForwardButton->setText(tr("進む"));
  ContentsButton->setText(tr("目次"));
  BrowserButton->setText(tr("ブラウザで開く(&B)"));
  // A button's text replaces the shortcut that a mnemonic may have set: set them after the texts.
  BackButton->setShortcut(QKeySequence::Back);
  ForwardButton->setShortcut(QKeySequence::Forward);
}

void THelpWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    RetranslateUi();
    ShowPageInHelpLanguage();
  }
  QWidget::changeEvent(event);
}

void THelpWindow::ShowPageInHelpLanguage() {
  const QUrl shown = Browser->source();
  if (shown.isEmpty() || !shown.isLocalFile()) return;
  // The same page and section among the pages of the help's language now. Pages of the other
  // language stay out of the history, where back and forward would mix the two.
  const QString page = QFileInfo(shown.toLocalFile()).fileName();
  QUrl same = QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/') + page);
  same.setFragment(shown.fragment());
  if (same == shown) return;
  Browser->setSource(same);
  Browser->clearHistory();
}

void THelpWindow::ShowHelpPage(const QUrl& url) {
  if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile()) {
    ShowMessage(tr("ヘルプのページが見つかりません: %1").arg(NativePath(url)));
  } else {
    MessageLabel->hide();
    Browser->setSource(url);
  }
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
}

QUrl THelpWindow::CurrentPage() const { return Browser->source().adjusted(QUrl::RemoveFragment); }

bool THelpWindow::OpenInBrowser() {
  // The section shown, not only its page.
  QUrl page = Browser->source();
  if (page.isEmpty()) page = HelpContentsUrl();
  if (QDesktopServices::openUrl(page)) return true;
  ShowMessage(tr("ブラウザを開けませんでした。このページのファイル: %1").arg(NativePath(page)));
  return false;
}

void THelpWindow::ShowMessage(const QString& text) {
  MessageLabel->setText(text);
  MessageLabel->show();
}

HelpWindowViewer::HelpWindowViewer() { SetHelpViewer(this); }

HelpWindowViewer::~HelpWindowViewer() {
  SetHelpViewer(nullptr);
  window_.reset();
}

void HelpWindowViewer::ShowHelpPage(const QUrl& url) {
  if (!window_) window_ = std::make_unique<THelpWindow>();
  window_->ShowHelpPage(url);
}

}  // namespace tamble
