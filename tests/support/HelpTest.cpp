// The help: every help context opens its own section of a page that exists and carries the anchor;
// the table of contents opens the index; the build puts the pages beside the program.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "TambleInstallDirs.h"
#include "support/Help.h"
#include "tests/support/UrlRecorder.h"

using namespace tamble;
using tamble::testing::UrlRecorder;


class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Nothing here touches files; the folder is set all the same, as in every test.
    QVERIFY(home_.isValid());
    qputenv("TAMBLE_HOME", home_.path().toUtf8());
  }
  void init() {
    recorder_.opened.clear();
    QDesktopServices::setUrlHandler("file", &recorder_, "Open");
  }
  void cleanup() { QDesktopServices::unsetUrlHandler("file"); }

  void EachContextOpensItsSection_data() {
    QTest::addColumn<int>("context");
    for (int context : {1, 2, 3, 4, 5, 7, 8}) {
      QTest::newRow(qPrintable(QString::number(context))) << context;
    }
  }
  void EachContextOpensItsSection() {
    QFETCH(int, context);
    ShowHelpContext(context);
    QCOMPARE(recorder_.opened.size(), 1);
    const QUrl url = recorder_.opened.first();
    QCOMPARE(url.fragment(), QStringLiteral("context-%1").arg(context));
    // The page exists in the help sources and holds that anchor.
    const QString page = url.fileName();
    QFile source(QStringLiteral(TAMBLE_SOURCE_DIR "/docs/help/") + page);
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(page));
    const QString html = QString::fromUtf8(source.readAll());
    QVERIFY2(html.contains(QStringLiteral("id=\"context-%1\"").arg(context)), qPrintable(page));
  }

  void ContentsAndUnknownContextsOpenTheIndex() {
    ShowHelpContents();
    ShowHelpContext(6);
    QCOMPARE(recorder_.opened.size(), 2);
    for (const QUrl& url : recorder_.opened) {
      QCOMPARE(url.fileName(), QStringLiteral("index.html"));
      QVERIFY(url.fragment().isEmpty());
    }
  }

  void EveryPageIsCopiedBesideTheProgram() {
    const QDir sources(QStringLiteral(TAMBLE_SOURCE_DIR "/docs/help"));
    const QStringList pages = sources.entryList({"*.html"}, QDir::Files);
    QVERIFY(pages.contains("index.html"));
    for (const QString& page : pages) {
      QVERIFY2(QFile::exists(QStringLiteral(TAMBLE_BINARY_DIR "/help/") + page), qPrintable(page));
    }
  }

  // The one place that knows where the pages are: beside the program in a build tree or a
  // portable copy, in the data folder of an installation, found from the executable's folder.
  void TheHelpFolderIsFoundFromTheExecutable_data() {
    QTest::addColumn<QStringList>("indexes");  // where index.html exists, under a scratch root
    QTest::addColumn<QString>("executable");   // the executable's folder, under the root
    QTest::addColumn<QString>("want");         // the help folder, under the root
    QTest::newRow("build tree") << QStringList{"build/help"} << "build" << "build/help";
    QTest::newRow("installed in /usr") << QStringList{"usr/share/tamble/help"} << "usr/bin"
                                       << "usr/share/tamble/help";
    QTest::newRow("installed in /opt/tamble")
        << QStringList{"opt/tamble/share/tamble/help"} << "opt/tamble/bin"
        << "opt/tamble/share/tamble/help";
    QTest::newRow("beside first") << QStringList{"x/bin/help", "x/share/tamble/help"} << "x/bin"
                                  << "x/bin/help";
    QTest::newRow("a folder without its index is passed over")
        << QStringList{"y/share/tamble/help"} << "y/bin" << "y/share/tamble/help";
    QTest::newRow("none: beside") << QStringList{} << "z/bin" << "z/bin/help";
  }
  void TheHelpFolderIsFoundFromTheExecutable() {
    QFETCH(QStringList, indexes);
    QFETCH(QString, executable);
    QFETCH(QString, want);
    if (QStringLiteral(TAMBLE_DATA_FROM_BIN) != "../share/tamble") QSKIP("not bin/ and share/");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& folder : indexes) {
      QVERIFY(QDir().mkpath(root.filePath(folder)));
      QFile index(root.filePath(folder + "/index.html"));
      QVERIFY(index.open(QIODevice::WriteOnly));
    }
    // An empty help folder beside the program does not count.
    QVERIFY(QDir().mkpath(root.filePath("y/bin/help")));
    QCOMPARE(HelpFolderFor(root.filePath(executable)), root.filePath(want));
  }

  void TheOpenedPagesLieInTheHelpFolder() {
    ShowHelpContext(kHelpSound);
    QCOMPARE(recorder_.opened.size(), 1);
    QCOMPARE(QFileInfo(recorder_.opened.first().toLocalFile()).absolutePath(), HelpFolder());
  }

  void IndexLinksToEverySection() {
    QFile index(QStringLiteral(TAMBLE_SOURCE_DIR "/docs/help/index.html"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    for (int context : {1, 2, 3, 4, 5, 7, 8}) {
      QVERIFY2(html.contains(QStringLiteral("#context-%1\"").arg(context)),
               qPrintable(QString::number(context)));
    }
  }

 private:
  UrlRecorder recorder_;
  QTemporaryDir home_;
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
