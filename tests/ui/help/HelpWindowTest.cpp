// The help window: every help context opens its page at its anchor inside the program, with no
// browser; back, forward and the table of contents; the same page in the desktop's browser, and
// what the window says when that or a page is missing.
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "tests/helpers/UrlRecorder.h"
#include "ui/help/HelpWindow.h"

using namespace tamble;
using tamble::testing::UrlRecorder;

namespace {

// Whether the document shown holds an anchor of that name, where a link or a scroll can reach it.
bool HasAnchor(const QTextDocument& document, const QString& name) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.charFormat().anchorNames().contains(name)) return true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().anchorNames().contains(name)) return true;
    }
  }
  return false;
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    qputenv("TAMBLE_HOME", home_.path().toUtf8());
    // The pages are found beside the program, as the installed program finds them.
    QVERIFY2(QFileInfo::exists(HelpFolder() + "/index.html"), qPrintable(HelpFolder()));
    // No test may start the desktop's browser.
    QDesktopServices::setUrlHandler("file", &browser_, "Open");
  }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }
  void init() { browser_.opened.clear(); }

  void EachContextOpensItsPageAtItsAnchor_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    QTest::newRow("main window") << 1 << "main.html";
    QTest::newRow("settings menu and mouse") << 2 << "settings.html";
    QTest::newRow("sound") << 3 << "sound.html";
    QTest::newRow("parameters") << 4 << "parameters.html";
    QTest::newRow("design") << 5 << "design.html";
    QTest::newRow("about") << 7 << "about.html";
    QTest::newRow("file menu") << 8 << "file.html";
  }
  void EachContextOpensItsPageAtItsAnchor() {
    QFETCH(int, context);
    QFETCH(QString, page);
    HelpWindowViewer viewer;
    ShowHelpContext(context);
    HelpWindow* window = viewer.Window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->CurrentPage(), QUrl::fromLocalFile(HelpFolder() + "/" + page));
    const QString anchor = QStringLiteral("context-%1").arg(context);
    QCOMPARE(window->browser->source().fragment(), anchor);
    QVERIFY2(HasAnchor(*window->browser->document(), anchor), qPrintable(anchor));
    QVERIFY(!window->message_label->isVisible());
    // Nothing went to a browser.
    QVERIFY(browser_.opened.isEmpty());
  }

  void AnAnchorFurtherDownIsScrolledTo() {
    HelpWindowViewer viewer;
    ShowHelpContents();
    HelpWindow* window = viewer.Window();
    window->resize(400, 250);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QUrl url = QUrl::fromLocalFile(HelpFolder() + "/main.html");
    url.setFragment("help-menu");
    ShowHelpContext(kHelpMainWindow);
    const int at_title = window->browser->verticalScrollBar()->value();
    window->ShowHelpPage(url);
    QVERIFY(HasAnchor(*window->browser->document(), "help-menu"));
    // The section near the page's end lies far below its title.
    QVERIFY2(window->browser->verticalScrollBar()->value() > at_title + 200,
             qPrintable(QString::number(window->browser->verticalScrollBar()->value())));
  }

  void TheContentsButtonShowsTheIndexAndItsLinksLeadOn() {
    HelpWindowViewer viewer;
    ShowHelpContext(kHelpSound);
    HelpWindow* window = viewer.Window();
    window->contents_button->click();
    QCOMPARE(window->CurrentPage().fileName(), QStringLiteral("index.html"));
    // The contents link to every section, and a link opens in the same window.
    for (int context : {1, 2, 3, 4, 5, 7, 8}) {
      QVERIFY2(window->browser->toHtml().contains(QStringLiteral("#context-%1").arg(context)),
               qPrintable(QString::number(context)));
    }
    window->browser->setSource(QUrl("design.html#context-5"));
    QCOMPARE(window->CurrentPage().fileName(), QStringLiteral("design.html"));
    QVERIFY(browser_.opened.isEmpty());
  }

  void BackAndForwardWalkThePagesShown() {
    HelpWindowViewer viewer;
    ShowHelpContext(kHelpSound);
    HelpWindow* window = viewer.Window();
    QVERIFY(!window->back_button->isEnabled());
    QVERIFY(!window->forward_button->isEnabled());
    ShowHelpContext(kHelpParameters);
    QVERIFY(window->back_button->isEnabled());
    window->back_button->click();
    QCOMPARE(window->CurrentPage().fileName(), QStringLiteral("sound.html"));
    QVERIFY(window->forward_button->isEnabled());
    window->forward_button->click();
    QCOMPARE(window->CurrentPage().fileName(), QStringLiteral("parameters.html"));
    QVERIFY(!window->forward_button->isEnabled());
  }

  void OneWindowServesEveryRequestAndComesBack() {
    HelpWindowViewer viewer;
    ShowHelpContext(kHelpDesign);
    HelpWindow* window = viewer.Window();
    window->close();
    ShowHelpContext(kHelpAbout);
    QCOMPARE(viewer.Window(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->CurrentPage().fileName(), QStringLiteral("about.html"));
  }

  void TheSamePageOpensInTheBrowser() {
    HelpWindowViewer viewer;
    ShowHelpContext(kHelpParameters);
    HelpWindow* window = viewer.Window();
    window->browser_button->click();
    QCOMPARE(browser_.opened.size(), 1);
    QCOMPARE(browser_.opened[0], HelpContextUrl(kHelpParameters));
    QVERIFY(!window->message_label->isVisible());
  }

  void NoBrowserIsSaidInTheWindow() {
    HelpWindowViewer viewer;
    ShowHelpContext(kHelpParameters);
    HelpWindow* window = viewer.Window();
    // A handler that cannot be called: opening fails, as it does where no browser is installed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
    QDesktopServices::setUrlHandler("file", &browser_, "NoSuchSlot");
    const bool opened = window->OpenInBrowser();
    QDesktopServices::setUrlHandler("file", &browser_, "Open");
    QVERIFY(!opened);
    QVERIFY(window->message_label->isVisible());
    QVERIFY2(window->message_label->text().contains(
                 QDir::toNativeSeparators(window->CurrentPage().toLocalFile())),
             qPrintable(window->message_label->text()));
    // The page stays readable in the window, and the message goes with the next page.
    QCOMPARE(window->CurrentPage().fileName(), QStringLiteral("parameters.html"));
    ShowHelpContext(kHelpSound);
    QVERIFY(!window->message_label->isVisible());
  }

  void AMissingPageIsNamed() {
    HelpWindowViewer viewer;
    const QString missing = home_.filePath("nowhere/main.html");
    viewer.ShowHelpPage(QUrl::fromLocalFile(missing));
    HelpWindow* window = viewer.Window();
    QVERIFY(window->isVisible());
    QVERIFY(window->message_label->isVisible());
    QVERIFY2(window->message_label->text().contains(QDir::toNativeSeparators(missing)),
             qPrintable(window->message_label->text()));
  }

  void WithoutTheWindowTheHelpGoesToTheBrowser() {
    { HelpWindowViewer viewer; }
    ShowHelpContext(kHelpDesign);
    QCOMPARE(browser_.opened.size(), 1);
    QCOMPARE(browser_.opened[0], HelpContextUrl(kHelpDesign));
  }

 private:
  QTemporaryDir home_;
  UrlRecorder browser_;
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
