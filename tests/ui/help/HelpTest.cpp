// The help: every help context opens its own section of a page that exists and carries the anchor;
// the table of contents opens the index; the build puts the pages beside the program.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "TambleInstallDirs.h"
#include "tests/helpers/LanguageScope.h"
#include "tests/helpers/UrlRecorder.h"
#include "ui/help/Help.h"

using namespace tamble;
using tamble::testing::LanguageOfRow;
using tamble::testing::LanguageScope;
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
    QTest::addColumn<QString>("language");
    for (const char* language : {"ja", "en"}) {
      for (int context : {1, 2, 3, 4, 5, 7, 8}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(language).arg(context)))
            << context << language;
      }
    }
  }
  void EachContextOpensItsSection() {
    QFETCH(int, context);
    QFETCH(QString, language);
    {
      LanguageScope scope(LanguageOfRow(language));
      ShowHelpContext(context);
    }
    QCOMPARE(recorder_.opened.size(), 1);
    const QUrl url = recorder_.opened.first();
    QCOMPARE(url.fragment(), QStringLiteral("context-%1").arg(context));
    // The page of the help's language: Japanese in the help folder, another in its subfolder.
    const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
    QCOMPARE(folder, language == "ja"
                         ? HelpFolderFor(QCoreApplication::applicationDirPath())
                         : HelpFolderFor(QCoreApplication::applicationDirPath()) + "/" + language);
    // The page exists in the help sources and holds that anchor.
    const QString page = (language == "ja" ? QString() : language + "/") + url.fileName();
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
    for (const QString& language : {QString(), QStringLiteral("en/")}) {
      const QDir sources(QStringLiteral(TAMBLE_SOURCE_DIR "/docs/help/") + language);
      const QStringList pages = sources.entryList({"*.html"}, QDir::Files);
      QVERIFY(pages.contains("index.html"));
      for (const QString& page : pages) {
        QVERIFY2(QFile::exists(QStringLiteral(TAMBLE_BINARY_DIR "/help/") + language + page),
                 qPrintable(language + page));
      }
    }
  }

  // Every Japanese page has its English page, with the same sections, so that a link or a help
  // context leads to the same place in either language; the English pages are in English.
  void TheEnglishPagesMirrorTheJapaneseOnes() {
    const QDir japanese(QStringLiteral(TAMBLE_SOURCE_DIR "/docs/help"));
    const QDir english(QStringLiteral(TAMBLE_SOURCE_DIR "/docs/help/en"));
    QCOMPARE(english.entryList({"*.html"}, QDir::Files),
             japanese.entryList({"*.html"}, QDir::Files));
    const QRegularExpression anchor(QStringLiteral("id=\"([^\"]+)\""));
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    auto all = [](const QRegularExpression& pattern, const QString& html) {
      QStringList found;
      for (auto it = pattern.globalMatch(html); it.hasNext();) found << it.next().captured(1);
      found.sort();
      return found;
    };
    for (const QString& page : japanese.entryList({"*.html"}, QDir::Files)) {
      QFile ja(japanese.filePath(page));
      QFile en(english.filePath(page));
      QVERIFY(ja.open(QIODevice::ReadOnly) && en.open(QIODevice::ReadOnly));
      const QString ja_html = QString::fromUtf8(ja.readAll());
      const QString en_html = QString::fromUtf8(en.readAll());
      QCOMPARE(all(anchor, en_html), all(anchor, ja_html));
      // The same links, but for the style sheet, which the English pages share from above.
      QStringList ja_links = all(link, ja_html);
      QStringList en_links = all(link, en_html);
      ja_links.removeAll("style.css");
      en_links.removeAll("../style.css");
      QCOMPARE(en_links, ja_links);
      QVERIFY2(en_html.contains("lang=\"en\""), qPrintable(page));
      for (const QChar c : en_html) {
        QVERIFY2(c.unicode() < 0x3000 || c.unicode() > 0x9FFF, qPrintable(page));
      }
    }
  }

  // Captions are written as the menus and windows show them: "開く(O)...", "Open...", never with the
  // marker of their access key ("開く(&O)...", "&Open...").
  void CaptionsAreWrittenAsTheMenusShowThem() {
    const QRegularExpression marker(QStringLiteral("&amp;[A-Za-z0-9]|\\(&[A-Za-z0-9]\\)"));
    int pages = 0;
    for (const QString& folder : {QStringLiteral(""), QStringLiteral("en/")}) {
      const QDir dir(QStringLiteral(TAMBLE_SOURCE_DIR "/docs/help/") + folder);
      for (const QString& page : dir.entryList({"*.html"}, QDir::Files)) {
        QFile file(dir.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch found = marker.match(html);
        QVERIFY2(!found.hasMatch(),
                 qPrintable(folder + page + ": " + html.mid(found.capturedStart() - 20, 40)));
        ++pages;
      }
    }
    QVERIFY(pages >= 18);
  }

  // A language without pages of its own opens the Japanese ones rather than nothing.
  void ALanguageWithoutPagesFallsBackToJapanese() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath("help/en")));
    QCOMPARE(HelpPagesFolder(root.filePath("help"), "ja"), root.filePath("help"));
    QCOMPARE(HelpPagesFolder(root.filePath("help"), "en"), root.filePath("help"));
    QFile index(root.filePath("help/en/index.html"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.close();
    QCOMPARE(HelpPagesFolder(root.filePath("help"), "en"), root.filePath("help/en"));
  }

  // The one place that knows where the pages are: beside the program in a build tree or a
  // portable copy, in the data folder of an installation, found from the executable's folder.
  void TheHelpFolderIsFoundFromTheExecutable_data() {
    QTest::addColumn<QStringList>("indexes");  // where index.html exists, under a scratch root
    QTest::addColumn<QString>("executable");   // the executable's folder, under the root
    QTest::addColumn<QString>("want");         // the help folder, under the root
    QTest::newRow("build tree") << QStringList{"build/help"} << "build"
                                << "build/help";
    QTest::newRow("installed in /usr") << QStringList{"usr/share/tamble/help"} << "usr/bin"
                                       << "usr/share/tamble/help";
    QTest::newRow("installed in /opt/tamble")
        << QStringList{"opt/tamble/share/tamble/help"} << "opt/tamble/bin"
        << "opt/tamble/share/tamble/help";
    QTest::newRow("beside first") << QStringList{"x/bin/help", "x/share/tamble/help"} << "x/bin"
                                  << "x/bin/help";
    QTest::newRow("a folder without its index is passed over")
        << QStringList{"y/share/tamble/help"} << "y/bin"
        << "y/share/tamble/help";
    QTest::newRow("none: beside") << QStringList{} << "z/bin"
                                  << "z/bin/help";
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
    for (const char* index_page : {"/docs/help/index.html", "/docs/help/en/index.html"}) {
      QFile index(QStringLiteral(TAMBLE_SOURCE_DIR) + QLatin1String(index_page));
      QVERIFY(index.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(index.readAll());
      for (int context : {1, 2, 3, 4, 5, 7, 8}) {
        QVERIFY2(html.contains(QStringLiteral("#context-%1\"").arg(context)),
                 qPrintable(QString::number(context)));
      }
    }
  }

 private:
  UrlRecorder recorder_;
  QTemporaryDir home_;
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
