/*
 * Shows help pages in a text browser under a row of buttons, with a line for messages between
 * them. Requests reach the window through HelpWindowViewer, which makes it when the first page is
 * asked for; ShowHelpPage then either loads the page or puts up a message, and brings the window
 * forward in both cases. The browser's own signals keep the back and forward buttons in step with
 * its history and hide a message once another page is shown. A change of language sets the texts
 * anew and moves the page shown to its counterpart in the help's language.
 */
#include "ui/help/HelpWindow.h"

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

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));

  back_button = MakeButton(this, QStyle::SP_ArrowBack, "BackButton");
  forward_button = MakeButton(this, QStyle::SP_ArrowForward, "ForwardButton");
  contents_button = MakeButton(this, QStyle::SP_DirHomeIcon, "ContentsButton");
  browser_button = MakeButton(this, QStyle::SP_DesktopIcon, "BrowserButton");
  // The history is empty at first; from then on the browser's backwardAvailable and
  // forwardAvailable signals, connected below, switch these two.
  back_button->setEnabled(false);
  forward_button->setEnabled(false);

  message_label = new QLabel(this);
  message_label->setObjectName(QStringLiteral("MessageLabel"));
  message_label->setWordWrap(true);
  // The path in a message can be selected and copied into a browser by hand.
  message_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  message_label->hide();

  browser = new QTextBrowser(this);
  browser->setObjectName(QStringLiteral("Browser"));
  // Pages of the help open here; addresses on the web go to the desktop's browser.
  browser->setOpenExternalLinks(true);

  auto* buttons = new QHBoxLayout;
  for (QToolButton* button : {back_button, forward_button, contents_button, browser_button}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(message_label);
  layout->addWidget(browser, 1);

  connect(back_button, &QToolButton::clicked, browser, &QTextBrowser::backward);
  connect(forward_button, &QToolButton::clicked, browser, &QTextBrowser::forward);
  connect(browser, &QTextBrowser::backwardAvailable, back_button, &QToolButton::setEnabled);
  connect(browser, &QTextBrowser::forwardAvailable, forward_button, &QToolButton::setEnabled);
  connect(contents_button, &QToolButton::clicked, this,
          [this] { ShowHelpPage(HelpContentsUrl()); });
  connect(browser_button, &QToolButton::clicked, this, [this] { OpenInBrowser(); });
  // A message belongs to the page it was about.
  connect(browser, &QTextBrowser::sourceChanged, message_label, &QLabel::hide);

  QSize size(kDefaultWidth, kDefaultHeight);
  if (const QScreen* screen = this->screen()) {
    // At most nine tenths of the free screen area: with 800 x 600 free, the window opens at 720 x
    // 540 instead of 760 x 600.
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    size = size.boundedTo(room);
  }
  resize(size);
  RetranslateUi();
}

void HelpWindow::RetranslateUi() {
  setWindowTitle(tr("タンブル ヘルプ"));
  back_button->setText(tr("戻る"));
  forward_button->setText(tr("進む"));
  contents_button->setText(tr("目次"));
  browser_button->setText(tr("ブラウザで開く(&B)"));
  // A button's text replaces the shortcut that a mnemonic may have set: set them after the texts.
  back_button->setShortcut(QKeySequence::Back);
  forward_button->setShortcut(QKeySequence::Forward);
}

void HelpWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    RetranslateUi();
    // HelpFolder asks for the current language, so that must already be the new one when this
    // event arrives.
    ShowPageInHelpLanguage();
  }
  QWidget::changeEvent(event);
}

void HelpWindow::ShowPageInHelpLanguage() {
  const QUrl shown = browser->source();
  if (shown.isEmpty() || !shown.isLocalFile()) return;
  // The same page and section among the pages of the help's language now. Pages of the other
  // language stay out of the history, where back and forward would mix the two.
  const QString page = QFileInfo(shown.toLocalFile()).fileName();
  QUrl same = QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/') + page);
  same.setFragment(shown.fragment());
  // With the help's folder unchanged there is nothing to load, and the history is kept.
  if (same == shown) return;
  browser->setSource(same);
  // After setSource, so that the page just left, which setSource put into the history, goes too.
  browser->clearHistory();
}

void HelpWindow::ShowHelpPage(const QUrl& url) {
  // A missing file is caught before setSource, so the browser keeps the page it had.
  if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile()) {
    ShowMessage(tr("ヘルプのページが見つかりません: %1").arg(NativePath(url)));
  } else {
    message_label->hide();
    browser->setSource(url);
  }
  // show() alone would leave a minimised window minimised.
  if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
}

QUrl HelpWindow::CurrentPage() const { return browser->source().adjusted(QUrl::RemoveFragment); }

bool HelpWindow::OpenInBrowser() {
  // The section shown, not only its page.
  QUrl page = browser->source();
  // Empty when no page has been loaded yet, as when the first one asked for was missing.
  if (page.isEmpty()) page = HelpContentsUrl();
  if (QDesktopServices::openUrl(page)) return true;
  ShowMessage(tr("ブラウザを開けませんでした。このページのファイル: %1").arg(NativePath(page)));
  return false;
}

void HelpWindow::ShowMessage(const QString& text) {
  message_label->setText(text);
  message_label->show();
}

HelpWindowViewer::HelpWindowViewer() { SetHelpViewer(this); }

HelpWindowViewer::~HelpWindowViewer() {
  // Uninstalled first, so that no help request can reach this viewer while its window is going.
  SetHelpViewer(nullptr);
  window_.reset();
}

void HelpWindowViewer::ShowHelpPage(const QUrl& url) {
  // The window has no parent, so window_ alone owns it. Closing it merely hides it, and the next
  // request finds it with its history.
  if (!window_) window_ = std::make_unique<HelpWindow>();
  window_->ShowHelpPage(url);
}

}  // namespace tamble
