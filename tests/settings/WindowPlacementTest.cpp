// Window placement: defaults on a fresh settings file, the screen fit, maximised and minimised
// windows at closing, the tool windows' sizes.
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <map>

#include "settings/WindowPlacement.h"

using namespace tamble;

namespace {

// Checks how window positions, sizes and states pass between a settings store and a window, with
// no real screen or file involved. An in-memory store and a plain window object take the place of
// both, and a fixed screen layout is handed to each load. A load test seeds the store, runs the
// load and compares the window's resulting bounds or state; a save test sets up the window, saves
// it and compares the keys written and their values. One test saves from one window and loads into
// another through the same store.
class FakeSettings : public PlacementSettings {
 public:
  std::map<QString, int> values;  // "Section/Key" -> value
  QStringList writes;             // keys in the order written

  // A missing key gives back the caller's default, so an empty store behaves like a fresh settings
  // file. Reads are not recorded; only writes are.
  int ReadInteger(const QString& section, const QString& key, int default_value) override {
    auto it = values.find(section + '/' + key);
    return it == values.end() ? default_value : it->second;
  }
  // The value is stored under "Section/Key", so a later load on the same object reads it back,
  // while the log takes the bare key. A key written twice would appear twice in the log, which
  // lets the tests compare exact order and number of writes.
  void WriteInteger(const QString& section, const QString& key, int value) override {
    values[section + '/' + key] = value;
    writes << key;
  }
  // Looks only in "General", so a value saved under another section is not found. A missing key
  // throws instead of inserting a zero, as operator[] would, so a forgotten write cannot pass for
  // a stored 0.
  int At(const QString& key) const { return values.at("General/" + key); }
};

// A window reduced to its bounds, a state and a fixed-size flag. Changing the state does not touch
// the bounds, so NormalBounds answers the same for a maximised or minimised window.
class FakeWindow : public PlacedWindow {
 public:
  FakeWindow(QString name, QRect bounds) : name_(std::move(name)), bounds_(bounds) {}
  QString KeyPrefix() const override { return name_; }
  QRect NormalBounds() const override { return bounds_; }
  // Takes the place and width as given but holds the height within the window's own limits, as a
  // real window with size constraints may. The bounds after a call can therefore differ from those
  // asked for: with a maximum of 320, a request for 500 ends as 320 with the top unchanged.
  void SetBounds(const QRect& bounds) override {
    bounds_ = bounds;
    bounds_.setHeight(std::clamp(bounds.height(), min_height, max_height));
  }
  int State() const override { return state; }
  void SetState(int s) override { state = s; }
  bool IsFixedDialog() const override { return fixed; }

  int state = kStateNormal;
  bool fixed = false;
  // The default limits are wide enough to leave ordinary heights alone, and they let a zero or
  // negative height through, so a test sees it. A test that narrows them must keep min_height no
  // greater than max_height, which std::clamp requires.
  int min_height = -1000000;
  int max_height = 1000000;

 private:
  QString name_;
  QRect bounds_;
};

// The fields are the primary screen, the number of screens, the whole desktop and the available
// area. With the last one left null, the tests expect the full 1920 by 1080 to bound a window's
// size.
const ScreenLayout kOneScreen{QRect(0, 0, 1920, 1080), 1, QRect(), QRect()};
const ScreenLayout kTwoScreens{QRect(0, 0, 1920, 1080), 2, QRect(), QRect()};
// A panel 40 pixels high along the bottom edge.
const ScreenLayout kOneScreenWithPanel{QRect(0, 0, 1920, 1080), 1, QRect(),
                                       QRect(0, 0, 1920, 1040)};

// The main window's bounds after a start with `stored` in the settings file.
QRect LoadedMainWindow(const QRect& stored, const ScreenLayout& screens) {
  FakeSettings ini;
  ini.values = {{"General/WinLeft", stored.left()},
                {"General/WinTop", stored.top()},
                {"General/WinWidth", stored.width()},
                {"General/WinHeight", stored.height()}};
  // The starting size differs from both the 640 by 480 default and the stored sizes used, so a
  // size that was never applied shows up in the comparison.
  FakeWindow main("MainWindow", QRect(0, 0, 632, 491));
  LoadWindowPlacement(main, ini, 640, 480, screens);
  return main.NormalBounds();
}

}  // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot of the same name without the suffix, which then runs once per row; QFETCH must use the
// column's exact name and type.
class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Nothing here touches files; the folder is set all the same, as in every test.
    QVERIFY(home_.isValid());
    qputenv("TAMBLE_HOME", home_.path().toUtf8());
  }
  void FirstStartCentresTheMainWindowAndPlacesToolWindowsBesideIt() {
    FakeSettings ini;
    FakeWindow main("MainWindow", QRect(0, 0, 632, 491));
    LoadWindowPlacement(main, ini, 640, 480, kOneScreen);
    // Centred by halving the spare room: (1920 - 640) / 2 = 640 and (1080 - 480) / 2 = 300.
    QCOMPARE(main.NormalBounds(), QRect(640, 300, 640, 480));
    QCOMPARE(main.state, int(kStateNormal));

    const int l = main.NormalBounds().left();
    const int t = main.NormalBounds().top();
    FakeWindow sound("SoundDlg", QRect(0, 0, 214, 203));
    FakeWindow design("DesignDlg", QRect(0, 0, 347, 201));
    FakeWindow param("ParamDlg", QRect(0, 0, 210, 289));
    // Default sizes of 0 leave the sound and design windows at their own size, while the parameter
    // window passes 220 by 300 and is resized to it. The places are offsets from the main window,
    // so it has to be loaded first.
    LoadToolWindowPlacement(sound, ini, l + 50, t + 50, 0, 0, kOneScreen);
    LoadToolWindowPlacement(design, ini, l + 150, t + 150, 0, 0, kOneScreen);
    LoadToolWindowPlacement(param, ini, l + 100, t + 100, 220, 300, kOneScreen);
    QCOMPARE(sound.NormalBounds(), QRect(690, 350, 214, 203));
    QCOMPARE(design.NormalBounds(), QRect(790, 450, 347, 201));
    QCOMPARE(param.NormalBounds(), QRect(740, 400, 220, 300));
    // Loading must only read: defaults used at a first start are not put into the settings.
    QVERIFY(ini.writes.isEmpty());
  }

  void StoredMainWindowIsFittedToASingleScreen_data() {
    QTest::addColumn<int>("screens");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("left of the screen")
        << 1 << QRect(-30, 100, 640, 480) << QRect(0, 100, 640, 480);
    QTest::newRow("above the screen") << 1 << QRect(100, -5, 640, 480) << QRect(100, 0, 640, 480);
    // The window is moved, not shrunk: its left edge becomes 1920 - 640 = 1280. The next row does
    // the same downwards, 1080 - 480 = 600.
    QTest::newRow("beyond the right edge")
        << 1 << QRect(1500, 100, 640, 480) << QRect(1280, 100, 640, 480);
    QTest::newRow("below the bottom edge")
        << 1 << QRect(100, 900, 640, 480) << QRect(100, 600, 640, 480);
    // Fitted as above, it would start with its title bar above the screen: it is brought down to
    // the screen's size, at its top-left corner.
    QTest::newRow("larger than the screen")
        << 1 << QRect(0, 0, 2000, 1200) << QRect(0, 0, 1920, 1080);
    // Size is limited before place: the width drops from 2500 to 1920, which leaves 0 as the only
    // left edge that fits. The top stays at 500, since 500 + 480 is within 1080.
    QTest::newRow("wider than the screen, placed low")
        << 1 << QRect(300, 500, 2500, 480) << QRect(0, 500, 1920, 480);
    QTest::newRow("taller than the screen, placed right")
        << 1 << QRect(1000, 300, 640, 1500) << QRect(1000, 0, 640, 1080);
    QTest::newRow("just the screen's size")
        << 1 << QRect(5, 5, 1920, 1080) << QRect(0, 0, 1920, 1080);
    // With more than one screen neither place nor size is fitted to the primary one, as negative
    // or large coordinates may lie on another monitor.
    QTest::newRow("two screens: larger than the first kept")
        << 2 << QRect(-100, -50, 2500, 1300) << QRect(-100, -50, 2500, 1300);
    QTest::newRow("two screens: left kept")
        << 2 << QRect(-30, 100, 640, 480) << QRect(-30, 100, 640, 480);
    QTest::newRow("two screens: second monitor kept")
        << 2 << QRect(2500, 200, 640, 480) << QRect(2500, 200, 640, 480);
  }
  void StoredMainWindowIsFittedToASingleScreen() {
    QFETCH(int, screens);
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);
    QCOMPARE(LoadedMainWindow(stored, screens == 1 ? kOneScreen : kTwoScreens), expected);
  }

  // The available area, not the whole screen, bounds the size; a window that fits it is placed as
  // on a screen without panels.
  void StoredMainWindowFitsTheAvailableArea_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("expected");
    // The area ends at 1040, so a height of 1060 is cut to that even though the full screen would
    // hold it.
    QTest::newRow("taller than the area above the panel")
        << QRect(100, 0, 800, 1060) << QRect(100, 0, 800, 1040);
    // Once the size fits the area, the place is fitted to the whole screen: the top becomes 1080 -
    // 480 = 600, not 1040 - 480 = 560, and the window may overlap the panel.
    QTest::newRow("fits above the panel, placed over it: as before")
        << QRect(100, 900, 640, 480) << QRect(100, 600, 640, 480);
    QTest::newRow("as large as the area: as before")
        << QRect(0, 0, 1920, 1040) << QRect(0, 0, 1920, 1040);
  }
  void StoredMainWindowFitsTheAvailableArea() {
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);
    QCOMPARE(LoadedMainWindow(stored, kOneScreenWithPanel), expected);
  }

  void OnlyAStoredMaximisedStateIsRestored_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("normal") << 0 << int(kStateNormal);
    // A stored 1 must not bring the program up minimised; any value but 2 gives a normal window.
    QTest::newRow("minimised starts normal") << 1 << int(kStateNormal);
    QTest::newRow("maximised") << 2 << int(kStateMaximised);
    QTest::newRow("meaningless") << 7 << int(kStateNormal);
    QTest::newRow("negative") << -1 << int(kStateNormal);
  }
  void OnlyAStoredMaximisedStateIsRestored() {
    QFETCH(int, stored);
    QFETCH(int, expected);
    FakeSettings ini;
    ini.values = {{"General/WinState", stored}};
    FakeWindow main("MainWindow", QRect(0, 0, 632, 491));
    main.state = kStateMaximised;  // whatever it was before, the setting decides
    LoadWindowPlacement(main, ini, 640, 480, kOneScreen);
    QCOMPARE(main.state, expected);
  }

  // A default size of 0 means the window's size is not restorable, so even valid stored sizes are
  // ignored.
  void DefaultSizeOfZeroLeavesTheWindowsSize() {
    FakeSettings ini;
    ini.values = {{"General/WinWidth", 900}, {"General/WinHeight", 700}};
    FakeWindow main("MainWindow", QRect(0, 0, 632, 491));
    LoadWindowPlacement(main, ini, 0, 0, kOneScreen);
    QCOMPARE(main.NormalBounds().size(), QSize(632, 491));
  }

  void ClosingStoresTheStateAndTheNormalBounds_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("written");
    QTest::newRow("normal") << int(kStateNormal) << 0;
    QTest::newRow("maximised") << int(kStateMaximised) << 2;
    // Minimised is stored as 0, the same as normal, so the next start shows the window.
    QTest::newRow("minimised") << int(kStateMinimised) << 0;
  }
  void ClosingStoresTheStateAndTheNormalBounds() {
    QFETCH(int, state);
    QFETCH(int, written);
    FakeSettings ini;
    FakeWindow main("MainWindow", QRect(120, 80, 700, 500));
    main.state = state;
    SaveWindowPlacement(main, ini);
    // The state comes first, then the bounds; the list also proves that nothing else is written.
    QCOMPARE(ini.writes, QStringList({"WinState", "WinLeft", "WinTop", "WinWidth", "WinHeight"}));
    QCOMPARE(ini.At("WinState"), written);
    QCOMPARE(ini.At("WinLeft"), 120);
    QCOMPARE(ini.At("WinTop"), 80);
    QCOMPARE(ini.At("WinWidth"), 700);
    QCOMPARE(ini.At("WinHeight"), 500);
    // Saving leaves the window itself in the normal state, whatever state it was in before.
    QCOMPARE(main.state, int(kStateNormal));
  }

  void MaximisedRoundTripRestoresBoundsThenMaximises() {
    FakeSettings ini;
    FakeWindow closing("MainWindow", QRect(300, 200, 800, 600));
    closing.state = kStateMaximised;
    SaveWindowPlacement(closing, ini);
    FakeWindow starting("MainWindow", QRect(0, 0, 632, 491));
    LoadWindowPlacement(starting, ini, 640, 480, kOneScreen);
    // The normal bounds survive beside the maximised state, so the window has a size to return to
    // when the user restores it.
    QCOMPARE(starting.NormalBounds(), QRect(300, 200, 800, 600));
    QCOMPARE(starting.state, int(kStateMaximised));
  }

  void ParameterWindowSize_data() {
    QTest::addColumn<int>("stored_height");
    QTest::addColumn<int>("expected_height");
    // Zero and negative heights count as not stored and give the default of 300. Positive ones
    // reach the window, whose limits of 210 and 320 then decide.
    QTest::newRow("zero gives the default") << 0 << 300;
    QTest::newRow("negative gives the default") << -40 << 300;
    QTest::newRow("too tall meets the window's limit") << 500 << 320;
    QTest::newRow("too short meets the window's limit") << 100 << 210;
    QTest::newRow("in range") << 250 << 250;
  }
  void ParameterWindowSize() {
    QFETCH(int, stored_height);
    QFETCH(int, expected_height);
    FakeSettings ini;
    ini.values = {{"General/ParamDlgHeight", stored_height}, {"General/ParamDlgWidth", 220}};
    FakeWindow param("ParamDlg", QRect(0, 0, 220, 289));
    param.min_height = 210;
    param.max_height = 320;
    LoadToolWindowPlacement(param, ini, 100, 100, 220, 300, kOneScreen);
    QCOMPARE(param.NormalBounds().height(), expected_height);
  }

  void ToolWindowWithoutSizeDefaultsKeepsItsSize() {
    FakeSettings ini;
    ini.values = {{"General/SoundDlgWidth", 999},
                  {"General/SoundDlgHeight", 999},
                  {"General/SoundDlgLeft", 10},
                  {"General/SoundDlgTop", 20}};
    FakeWindow sound("SoundDlg", QRect(0, 0, 214, 203));
    LoadToolWindowPlacement(sound, ini, 50, 50, 0, 0, kOneScreen);
    QCOMPARE(sound.NormalBounds(), QRect(10, 20, 214, 203));
  }

  void ToolWindowIsFittedToTheScreenWithItsFinalSize() {
    FakeSettings ini;
    ini.values = {{"General/ParamDlgLeft", 1900},
                  {"General/ParamDlgTop", 1000},
                  {"General/ParamDlgHeight", 500}};
    FakeWindow param("ParamDlg", QRect(0, 0, 220, 289));
    param.max_height = 320;
    LoadToolWindowPlacement(param, ini, 100, 100, 220, 300, kOneScreen);
    // The screen fit must use the height the window accepted, not the one stored: 1080 - 320 =
    // 760, where the stored 500 would have given 580. The left edge is 1920 - 220 = 1700.
    QCOMPARE(param.NormalBounds(), QRect(1700, 760, 220, 320));
  }

  void SavingAToolWindow_data() {
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("tool window") << false
                                 << QStringList({"SoundDlgLeft", "SoundDlgTop", "SoundDlgWidth",
                                                 "SoundDlgHeight"});
    // A fixed dialog saves only its place, as its size is not the user's to change.
    QTest::newRow("fixed dialog") << true << QStringList({"SoundDlgLeft", "SoundDlgTop"});
  }
  void SavingAToolWindow() {
    QFETCH(bool, fixed);
    QFETCH(QStringList, keys);
    FakeSettings ini;
    FakeWindow sound("SoundDlg", QRect(5, 6, 214, 203));
    sound.fixed = fixed;
    SaveToolWindowPlacement(sound, ini);
    QCOMPARE(ini.writes, keys);
    QCOMPARE(ini.At("SoundDlgLeft"), 5);
    QCOMPARE(ini.At("SoundDlgTop"), 6);
  }

  void FixedDialogSizeIsNeverRead() {
    FakeSettings ini;
    ini.values = {{"General/AboutBoxWidth", 999}, {"General/AboutBoxHeight", 999}};
    FakeWindow about("AboutBox", QRect(0, 0, 256, 145));
    about.fixed = true;
    // The 300 by 300 defaults are non-zero, so it is the fixed flag alone that keeps both the
    // stored and the default size from being applied.
    LoadToolWindowPlacement(about, ini, 10, 10, 300, 300, kOneScreen);
    QCOMPARE(about.NormalBounds().size(), QSize(256, 145));
  }
  // Hand-edited values far beyond any screen: brought into range before any arithmetic, so that
  // nothing overflows and the window system gets a place and a size it can use.
  void StoredValuesBeyondAnyScreen_data() {
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("largest ints, one screen: the screen's size, on it")
        << 1 << INT_MAX << INT_MAX << INT_MAX << INT_MAX << QRect(0, 0, 1920, 1080);
    QTest::newRow("smallest ints, one screen: the default size, fitted")
        << 1 << INT_MIN << INT_MIN << INT_MIN << INT_MIN << QRect(0, 0, 640, 480);
    // Places stop at 32767 and sizes at twice the desktop in each direction: 2 * 3840 = 7680 and 2
    // * 1080 = 2160.
    QTest::newRow("largest ints, two screens: the furthest place a window system takes")
        << 2 << INT_MAX << INT_MAX << INT_MAX << INT_MAX << QRect(32767, 32767, 7680, 2160);
    QTest::newRow("smallest ints, two screens")
        << 2 << INT_MIN << INT_MIN << 100 << 100 << QRect(-32768, -32768, 100, 100);
    QTest::newRow("zero size gives the default")
        << 2 << 10 << 20 << 0 << 0 << QRect(10, 20, 640, 480);
    QTest::newRow("negative size gives the default")
        << 2 << 10 << 20 << -5 << -5 << QRect(10, 20, 640, 480);
    // 4000 by 1200 exceeds the 3840 by 1080 desktop but stays under the doubled limit, so it is
    // left alone.
    QTest::newRow("a little larger than the desktop is kept")
        << 2 << 0 << 0 << 4000 << 1200 << QRect(0, 0, 4000, 1200);
  }
  void StoredValuesBeyondAnyScreen() {
    QFETCH(int, screens);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, expected);
    // Two screens side by side make a desktop twice as wide as the primary one.
    const ScreenLayout layout =
        screens == 1 ? kOneScreen
                     : ScreenLayout{QRect(0, 0, 1920, 1080), 2, QRect(0, 0, 3840, 1080), QRect()};
    FakeSettings ini;
    ini.values = {{"General/WinLeft", left},
                  {"General/WinTop", top},
                  {"General/WinWidth", width},
                  {"General/WinHeight", height}};
    FakeWindow main("MainWindow", QRect(0, 0, 632, 491));
    LoadWindowPlacement(main, ini, 640, 480, layout);
    QCOMPARE(main.NormalBounds(), expected);

    // A tool window takes the same limits before its own.
    ini.values = {{"General/ParamDlgLeft", left},
                  {"General/ParamDlgTop", top},
                  {"General/ParamDlgWidth", width},
                  {"General/ParamDlgHeight", height}};
    FakeWindow param("ParamDlg", QRect(0, 0, 220, 289));
    LoadToolWindowPlacement(param, ini, 100, 100, 220, 300, layout);
    const QRect r = param.NormalBounds();
    // Checked as ranges instead of exact bounds, so the same lines serve every row. The fake's own
    // height limits lie far outside these, so they cannot hide a height that was left unlimited.
    QVERIFY(r.left() >= kMinWindowCoordinate && r.left() <= kMaxWindowCoordinate);
    QVERIFY(r.top() >= kMinWindowCoordinate && r.top() <= kMaxWindowCoordinate);
    QVERIFY(r.width() > 0 && r.width() <= MaxStoredWindowSize(layout).width());
    QVERIFY(r.height() > 0 && r.height() <= MaxStoredWindowSize(layout).height());
  }

 private:
  // A member, so the folder lasts for the whole run and is removed when the test object is
  // destroyed.
  QTemporaryDir home_;
};

// Runs without a GUI application, which is enough because the windows here are plain objects.
QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
