// The help window: the HTML help pages shown inside the program, so that help opens the same way on
// every machine, with or without a browser. Back, forward, the table of contents, and a way to open
// the same page in the desktop's browser.
#pragma once

#include <QWidget>
#include <memory>

#include "ui/help/Help.h"

class QLabel;
class QTextBrowser;
class QToolButton;

namespace tamble {

class HelpWindow : public QWidget, public HelpViewer {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the page at `url`, scrolled to its anchor, and brings the window to the front.
  void ShowHelpPage(const QUrl& url) override;
  // The page shown now (a local file URL, without the anchor).
  QUrl CurrentPage() const;
  // Opens the page shown now in the desktop's browser, at the same section; says so in the window
  // when that fails.
  bool OpenInBrowser();

  QToolButton* back_button;
  QToolButton* forward_button;
  QToolButton* contents_button;
  QToolButton* browser_button;  // "open in the browser"
  QTextBrowser* browser;
  QLabel* message_label;  // hidden until something goes wrong: a missing page, no browser

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ShowMessage(const QString& text);
  // Sets every text in the interface's language.
  void RetranslateUi();
  // After a change of language, the page shown is shown again in the help's language.
  void ShowPageInHelpLanguage();
};

// Shows the help in one HelpWindow, made at the first request. Installed as the program's help
// viewer for as long as it lives.
class HelpWindowViewer : public HelpViewer {
 public:
  HelpWindowViewer();
  ~HelpWindowViewer() override;
  HelpWindowViewer(const HelpWindowViewer&) = delete;
  HelpWindowViewer& operator=(const HelpWindowViewer&) = delete;

  void ShowHelpPage(const QUrl& url) override;
  // The window, or null before the first page was asked for.
  HelpWindow* Window() const { return window_.get(); }

 private:
  std::unique_ptr<HelpWindow> window_;
};

}  // namespace tamble
