// The About box: the version line, its look and how it closes; the program's icon.
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <optional>

#include "tests/helpers/LanguageScope.h"
#include "tests/ui/tool_windows/ToolWindowTestSupport.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/AppIcon.h"

using tamble::AboutBox;
using tamble::ProductVersion;
using tamble::VersionCaption;

Q_DECLARE_METATYPE(std::optional<tamble::ProductVersion>)

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void CaptionOfEachVersion_data();
  void CaptionOfEachVersion();
  void ShowsTheProgramsVersion();
  void LooksAsLaidOut();
  void LayoutHoldsInEitherLanguage_data();
  void LayoutHoldsInEitherLanguage();
  void EnterClosesWithOk();
  void IsCentredOnTheScreen();
  void IconHasEveryDesktopSize();
};

void AboutBoxTest::CaptionOfEachVersion_data() {
  QTest::addColumn<std::optional<ProductVersion>>("version");
  QTest::addColumn<QString>("caption");
  QTest::newRow("1.0.1.0") << std::optional<ProductVersion>(ProductVersion{1, 0, 1, 0})
                           << "Version 1.0.1";
  QTest::newRow("2.3.4.5") << std::optional<ProductVersion>(ProductVersion{2, 3, 4, 5})
                           << "Version 2.3.4";
  QTest::newRow("1.2.10.0") << std::optional<ProductVersion>(ProductVersion{1, 2, 10, 0})
                            << "Version 1.2.10";
  QTest::newRow("1.21.0.0: told apart from 1.2.10")
      << std::optional<ProductVersion>(ProductVersion{1, 21, 0, 0}) << "Version 1.21.0";
  QTest::newRow("none") << std::optional<ProductVersion>() << "";
}

void AboutBoxTest::CaptionOfEachVersion() {
  QFETCH(std::optional<ProductVersion>, version);
  QFETCH(QString, caption);
  QCOMPARE(VersionCaption(version), caption);
}

void AboutBoxTest::ShowsTheProgramsVersion() {
  // The build names the version in project(); the box shows it once, from its creation.
  const std::optional<ProductVersion> version = tamble::ProgramVersion();
  QVERIFY(version.has_value());
  AboutBox box;
  QCOMPARE(box.version_label->text(), VersionCaption(version));
  QVERIFY(box.version_label->text().startsWith(QStringLiteral("Version ")));
}

void AboutBoxTest::LooksAsLaidOut() {
  AboutBox box;
  QCOMPARE(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  QCOMPARE(box.size(), QSize(256, 145));
  QCOMPARE(box.minimumSize(), box.maximumSize());
  QCOMPARE(box.product_name_label->text(), QStringLiteral("Tamble"));
  QCOMPARE(box.katakana_name_label->text(), QStringLiteral("タンブル"));
  QCOMPARE(box.notice_label->text(), QStringLiteral("フリーソフトウェア"));
  QCOMPARE(box.ok_button->text(), QStringLiteral("OK"));
  QVERIFY(box.ok_button->isDefault());
  const QFont title = box.product_name_label->font();
  QCOMPARE(title.families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
  QVERIFY(title.families().contains(QStringLiteral("Noto Sans CJK JP")));
  QCOMPARE(title.pixelSize(), 21);
  QVERIFY(title.bold() && title.italic());
  QCOMPARE(box.katakana_name_label->font(), title);
  QVERIFY(!box.icon_label->pixmap().isNull());
  // Nothing spills out of the panel or the box, and every text fits its place.
  QVERIFY2(tamble::testing::ClippedLabels(&box).isEmpty(),
           qPrintable(tamble::testing::ClippedLabels(&box).join(", ")));
  QVERIFY(box.rect().contains(box.childrenRect()));
  QVERIFY(box.panel->rect().contains(box.panel->childrenRect()));
}

void AboutBoxTest::LayoutHoldsInEitherLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("second_name");  // the name in katakana under the Latin one
  QTest::newRow("ja") << "ja"
                      << "ﾊﾞｰｼﾞｮﾝ情報" << true;
  QTest::newRow("en") << "en"
                      << "About Tamble" << false;
}

// The box keeps its size and every text fits in either language; in English the name is not
// written twice; a change of language while the box exists gives what a fresh start in it would.
void AboutBoxTest::LayoutHoldsInEitherLanguage() {
  QFETCH(QString, language);
  QFETCH(QString, title);
  QFETCH(bool, second_name);
  AboutBox before;
  const tamble::testing::LanguageScope scope(tamble::testing::LanguageOfRow(language));
  AboutBox box;
  QCOMPARE(box.windowTitle(), title);
  QCOMPARE(box.size(), QSize(256, 145));
  QCOMPARE(box.katakana_name_label->isVisibleTo(&box), second_name);
  QCOMPARE(box.version_label->text(), tamble::VersionCaption(tamble::ProgramVersion()));
  QVERIFY2(tamble::testing::ClippedLabels(&box).isEmpty(),
           qPrintable(tamble::testing::ClippedLabels(&box).join(", ")));
  QVERIFY(box.panel->rect().contains(box.panel->childrenRect()));
  QCOMPARE(tamble::testing::ShownTexts(before), tamble::testing::ShownTexts(box));
  QCOMPARE(tamble::testing::Geometries(before), tamble::testing::Geometries(box));
  if (language == "en") {
    for (const QString& text : tamble::testing::ShownTexts(box)) {
      if (box.katakana_name_label->text() == text.section(": ", 1) &&
          !box.katakana_name_label->isVisibleTo(&box))
        continue;
      QVERIFY2(!tamble::testing::HasJapanese(text), qPrintable(text));
    }
  }
}

void AboutBoxTest::EnterClosesWithOk() {
  AboutBox box;
  QTimer::singleShot(0, &box, [&box] {
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(&box, Qt::Key_Return);
  });
  QCOMPARE(box.exec(), int(QDialog::Accepted));
  // Shown again, the OK button closes it the same way.
  QTimer::singleShot(0, &box, [&box] { QTest::mouseClick(box.ok_button, Qt::LeftButton); });
  QCOMPARE(box.exec(), int(QDialog::Accepted));
}

void AboutBoxTest::IsCentredOnTheScreen() {
  // Centred on the screen, not on the window it was opened from, at every showing.
  QWidget owner;
  owner.setGeometry(0, 0, 200, 100);
  owner.show();
  AboutBox box(&owner);
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  for (int showing = 0; showing < 2; ++showing) {
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The first time the frame's thickness is not known yet.
    const int slack = showing == 0 ? 1 + box.frameGeometry().width() - box.width() : 1;
    const QPoint shown = box.frameGeometry().center();
    QVERIFY2((shown - centre).manhattanLength() <= 2 * slack,
             qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
    box.hide();
    owner.move(300, 300);
  }
}

void AboutBoxTest::IconHasEveryDesktopSize() {
  const QIcon icon = tamble::TambleIcon();
  QVERIFY(!icon.isNull());
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // Transparent corners, an opaque middle: a real drawing, not an empty file.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
  }
}

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
