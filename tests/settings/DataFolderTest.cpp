// Where the settings and the start model live: $TAMBLE_HOME, a build tree, a portable copy, or the
// user's configuration folder, and never an installed program's folder just because it is writable.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "TambleInstallDirs.h"
#include "settings/DataFolder.h"

using namespace tamble;

// QTest holds table values by meta type, so this declaration lets the rule type serve as a column
// in addColumn and QFETCH.
Q_DECLARE_METATYPE(tamble::DataFolderRule)

class DataFolderTest : public QObject {
  Q_OBJECT

  QTemporaryDir root_;

  QString Path(const QString& name) const { return root_.filePath(name); }
  // Creates an empty file along with its missing parent folders. QVERIFY returns only from the
  // function it stands in, so a failed open is recorded as a failure here but the caller runs on
  // to its next line.
  void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    // Points the variable into the temporary root, so a DataFolder() call in this process does not
    // land in the real user's folders.
    qputenv("TAMBLE_HOME", root_.filePath("home").toUtf8());
    // Every case's executable folder: writable, as a program run by root finds /usr/bin.
    for (const char* folder : {"plain", "built", "portable", "both", "home-set"}) {
      QVERIFY(QDir().mkpath(Path(QStringLiteral("%1/bin").arg(folder))));
    }
    // The marker and settings files are left empty: the cases below rely on their presence, not on
    // their content.
    Touch(Path(QStringLiteral("built/bin/" TAMBLE_BUILD_TREE_MARKER)));
    Touch(Path(QStringLiteral("portable/bin/Tamble.INI")));
    Touch(Path(QStringLiteral("both/bin/" TAMBLE_BUILD_TREE_MARKER)));
    Touch(Path(QStringLiteral("both/bin/Tamble.INI")));
    Touch(Path(QStringLiteral("home-set/bin/Tamble.INI")));
  }

  // Fills the table for the test function of the same name, which runs once per row. An empty home
  // or executable stands for "not known".
  void TheFirstRuleThatAppliesDecides_data() {
    QTest::addColumn<QString>("home");        // $TAMBLE_HOME, relative to the root
    QTest::addColumn<QString>("executable");  // the executable's folder, relative to the root
    QTest::addColumn<QString>("want");        // relative to the root; "config" the user's folder
    QTest::addColumn<DataFolderRule>("rule");
    QTest::newRow("installed, writable folder") << ""
                                                << "plain/bin"
                                                << "config" << DataFolderRule::UserConfiguration;
    QTest::newRow("build tree") << ""
                                << "built/bin"
                                << "built/bin" << DataFolderRule::BuildTree;
    QTest::newRow("portable copy") << ""
                                   << "portable/bin"
                                   << "portable/bin" << DataFolderRule::PortableCopy;
    // Both rules would give the same folder here, so only the rule column shows that the build
    // tree is tried before the portable copy.
    QTest::newRow("build tree with a settings file") << ""
                                                     << "both/bin"
                                                     << "both/bin" << DataFolderRule::BuildTree;
    // home-set/bin holds a settings file and would count as portable on its own. "elsewhere" is
    // never created, so the choice must not depend on the folder existing.
    QTest::newRow("TAMBLE_HOME over a portable copy") << "elsewhere"
                                                      << "home-set/bin"
                                                      << "elsewhere" << DataFolderRule::Environment;
    QTest::newRow("TAMBLE_HOME over a build tree") << "elsewhere"
                                                   << "built/bin"
                                                   << "elsewhere" << DataFolderRule::Environment;
    // initTestCase leaves missing/bin out on purpose.
    QTest::newRow("a folder that does not exist") << ""
                                                  << "missing/bin"
                                                  << "config" << DataFolderRule::UserConfiguration;
    QTest::newRow("unknown executable folder") << ""
                                               << ""
                                               << "config" << DataFolderRule::UserConfiguration;
  }
  void TheFirstRuleThatAppliesDecides() {
    QFETCH(QString, home);
    QFETCH(QString, executable);
    QFETCH(QString, want);
    QFETCH(DataFolderRule, rule);
    const QString config = Path("config");
    // Empty names stay empty strings: passing them through Path() would yield the temporary root,
    // a real folder, and the "not set" cases would no longer be tested.
    const QString home_path = home.isEmpty() ? QString() : Path(home);
    const QString executable_path = executable.isEmpty() ? QString() : Path(executable);
    const DataFolderChoice choice = ChooseDataFolder(home_path, executable_path, config);
    QCOMPARE(choice.folder, want == "config" ? config : Path(want));
    QCOMPARE(choice.rule, rule);
  }

  void FoldersComeBackAbsoluteAndClean() {
    const QString here = QDir::currentPath();
    // One case for each source of the folder: home, configuration, executable. Here "a/../b/"
    // loses the "a/.." pair and the trailing slash, and being relative it is resolved against the
    // current directory, giving here + "/b".
    QCOMPARE(ChooseDataFolder("a/../b/", QString(), "c").folder, here + "/b");
    QCOMPARE(ChooseDataFolder(QString(), QString(), Path("x/./y/")).folder, Path("x/y"));
    QCOMPARE(ChooseDataFolder(QString(), Path("built/bin/"), Path("c")).folder, Path("built/bin"));
  }

  void TheFolderIsMadeWhenMissingAndTheFilesAreNamedInIt() {
    const QString home = Path("new/nested/home");
    qputenv("TAMBLE_HOME", home.toUtf8());
    // Nothing has made new/nested/home before this call, so the isDir check after it proves that
    // DataFolder() creates the whole chain.
    QCOMPARE(DataFolder(), home);
    QVERIFY(QFileInfo(home).isDir());
    QCOMPARE(SettingsFilePath(), home + "/Tamble.INI");
    QCOMPARE(DefaultModelPath(), home + "/Default.DAT");
    // Puts back the value from initTestCase, as the environment is shared by all test functions in
    // the process.
    qputenv("TAMBLE_HOME", root_.filePath("home").toUtf8());
  }

  // `make run` starts the program in the build tree, which keeps its files beside it.
  void TheBuildMarksTheProgramsFolderAsABuildTree() {
    const QString exe_dir = QFileInfo(QStringLiteral(TAMBLE_EXE)).absolutePath();
    // The home argument is empty because a set one would win over the build tree, as the table
    // above shows.
    QCOMPARE(ChooseDataFolder(QString(), exe_dir, Path("config")).rule, DataFolderRule::BuildTree);
  }
};

QTEST_MAIN(DataFolderTest)
#include "DataFolderTest.moc"
