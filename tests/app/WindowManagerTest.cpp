// The program under a real window manager (openbox on its own Xvfb display), as a user meets it:
// the tool windows stay above the main window, also when it covers the screen without title bar,
// and below the program's dialogs and message boxes; the main window keeps its place after a
// message box at start and comes back reachable when it was larger than the screen; starting the
// program again brings the running copy to the front, and has it open the file it was given; and
// switching the language leaves every tool window where it is.
//
// Needs Xvfb, openbox, xdotool, xprop and xwininfo (scripts/setup-deps installs them); skipped when
// one is missing. The display is the first free one of TAMBLE_XVFB_DISPLAYS ("first-last",
// default 90-199). With TAMBLE_WM_SCREENSHOTS naming a folder, a picture of the screen is saved
// there at every check (ImageMagick's import).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "language/Translations.h"
#include "tests/sound/devices/ChildProcess.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kWaitMs = 15000;

// A window as the X server and the window manager see it.
struct XWindow {
  QRect client;  // the inside, in screen pixels
  QRect frame;   // with the window manager's decorations
};

// One run of the real program on the test's display, in its own home and runtime folders.
class Copy {
 public:
  Copy(const QString& display, const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TAMBLE_HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("TAMBLE_AUDIO_DRIVER", "none");
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(TAMBLE_EXE));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  ~Copy() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  void Start() { process.start(); }
  QString Pid() const { return QString::number(process.processId()); }
  // Closes the program the way a desktop's log-out does; its settings are written.
  void Terminate() { ::kill(static_cast<pid_t>(process.processId()), SIGTERM); }
  // Whether the program has ended, waiting for it a while.
  bool Ended(int timeout_ms) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeout_ms);
  }

  QProcess process;
};

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void ADialogLiesAboveTheParameterWindow_data();
  void ADialogLiesAboveTheParameterWindow();
  void TheColourDialogLiesAboveTheToolWindows();
  void AMessageBoxAtClosingLiesAboveTheParameterWindow();
  void WithoutTitleBarTheToolWindowsStayAboveTheMainWindow_data();
  void WithoutTitleBarTheToolWindowsStayAboveTheMainWindow();
  void TheMainWindowKeepsItsPlaceAfterAMessageBoxAtStart();
  void AWindowLargerThanTheScreenComesBackReachable();
  void StartingAgainBringsTheRunningCopyToTheFront();
  void StartingAgainWithAFileOpensItInTheRunningCopy();
  void ALanguageSwitchLeavesTheToolWindowsWhereTheyAre();

 private:
  // --- The display and its tools -----------------------------------------------------------------
  QString Tool(const QString& program, const QStringList& arguments);
  QList<quint32> Stacking();
  // The visible windows of `pid` whose title matches `title` (a regular expression), waited for.
  quint32 WaitForWindow(const QString& pid, const QString& title);
  bool IsAbove(quint32 upper, quint32 lower);
  XWindow Geometry(quint32 window);
  QString Property(quint32 window, const QString& name);
  quint32 ActiveWindow();
  void Activate(quint32 window);
  void Keys(const QStringList& keys);
  void Click(const QPoint& at);
  void Screenshot(const QString& name);
  // The screen as it shows now.
  QImage Screen();

  // --- The program -------------------------------------------------------------------------------
  QString Home() const { return home_->path(); }
  void WriteSettings(const QByteArray& text);
  QString Setting(const QString& key);
  std::unique_ptr<Copy> NewCopy();
  // Starts a copy and waits for its main window and parameter window.
  std::unique_ptr<Copy> StartWithParameterWindow(quint32* main, quint32* param);

  QString display_;
  std::unique_ptr<tamble::testing::ChildProcess> xvfb_;
  std::unique_ptr<tamble::testing::ChildProcess> openbox_;
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QTemporaryDir> runtime_;
  QString screenshots_;
};

// --- Set-up --------------------------------------------------------------------------------------

void WindowManagerTest::initTestCase() {
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
  }
  // Titles of Qt's own dialogs, as the program shows them.
  QVERIFY(tamble::InstallQtTranslation(*QCoreApplication::instance(), tamble::kInterfaceLanguage));

  const QStringList range = qEnvironmentVariable("TAMBLE_XVFB_DISPLAYS", "90-199").split('-');
  const int first = range.value(0).toInt();
  const int last = range.value(1, range.value(0)).toInt();
  for (int n = first; n <= last && !xvfb_; ++n) {
    // Another server's lock file or socket means taken.
    if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
        QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
      continue;
    }
    auto xvfb = std::make_unique<tamble::testing::ChildProcess>(std::vector<std::string>{
        "Xvfb", ":" + std::to_string(n), "-screen", "0",
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
        "tcp", "-noreset"});
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
    QElapsedTimer clock;
    clock.start();
    while (xvfb->Running() && !QFile::exists(socket) && clock.elapsed() < 5000) QTest::qWait(50);
    if (xvfb->Running() && QFile::exists(socket)) {
      display_ = QStringLiteral(":%1").arg(n);
      xvfb_ = std::move(xvfb);
    }
  }
  QVERIFY2(xvfb_, "no free X display to start Xvfb on");
  // openbox and the tools reach the display through the environment.
  qputenv("DISPLAY", display_.toUtf8());
  openbox_ = std::make_unique<tamble::testing::ChildProcess>(std::vector<std::string>{"openbox"});
  QTRY_VERIFY_WITH_TIMEOUT(
      Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"), kWaitMs);

  screenshots_ = qEnvironmentVariable("TAMBLE_WM_SCREENSHOTS");
  if (!screenshots_.isEmpty()) QDir().mkpath(screenshots_);
}

void WindowManagerTest::cleanupTestCase() {
  if (openbox_) openbox_->Stop();
  if (xvfb_) xvfb_->Stop();
}

void WindowManagerTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  runtime_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
  QVERIFY(runtime_->isValid());
  QFile::setPermissions(runtime_->path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("TAMBLE_HOME", Home().toUtf8());
}

// --- Tools ---------------------------------------------------------------------------------------

QString WindowManagerTest::Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display_);
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QList<quint32> WindowManagerTest::Stacking() {
  // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x600004, 0x40000d", bottom to top.
  QList<quint32> order;
  const QString text = Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
  for (auto it = id.globalMatch(text.section('#', 1)); it.hasNext();) {
    order << it.next().captured().toUInt(nullptr, 16);
  }
  return order;
}

quint32 WindowManagerTest::WaitForWindow(const QString& pid, const QString& title) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kWaitMs) {
    const QString found =
        Tool("xdotool", {"search", "--all", "--onlyvisible", "--pid", pid, "--name", title});
    if (!found.isEmpty()) {
      // Managed by the window manager, not only mapped.
      const quint32 window = found.split('\n').constLast().toUInt();
      if (Stacking().contains(window)) return window;
    }
    QTest::qWait(100);
  }
  return 0;
}

bool WindowManagerTest::IsAbove(quint32 upper, quint32 lower) {
  const QList<quint32> order = Stacking();
  return order.contains(upper) && order.contains(lower) &&
         order.indexOf(upper) > order.indexOf(lower);
}

XWindow WindowManagerTest::Geometry(quint32 window) {
  const QString info = Tool("xwininfo", {"-id", QString::number(window)});
  auto number = [&info](const char* label) {
    const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)));
    return re.match(info).captured(1).toInt();
  };
  XWindow geometry;
  geometry.client = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                          number("Width"), number("Height"));
  const QString extents = Property(window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  const QStringList parts = extents.section('=', 1).split(',');
  const QMargins margins(parts.value(0).trimmed().toInt(), parts.value(2).trimmed().toInt(),
                         parts.value(1).trimmed().toInt(), parts.value(3).trimmed().toInt());
  geometry.frame = geometry.client.marginsAdded(margins);
  return geometry;
}

QString WindowManagerTest::Property(quint32 window, const QString& name) {
  return Tool("xprop", {"-id", QString::number(window), name});
}

quint32 WindowManagerTest::ActiveWindow() {
  const QString text = Tool("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
  return text.section('#', 1).trimmed().toUInt(nullptr, 16);
}

void WindowManagerTest::Activate(quint32 window) {
  Tool("xdotool", {"windowactivate", "--sync", QString::number(window)});
}

void WindowManagerTest::Keys(const QStringList& keys) {
  for (const QString& key : keys) {
    Tool("xdotool", {"key", "--clearmodifiers", key});
    // Time for a menu the key opens to come up before the next key.
    QTest::qWait(500);
  }
}

void WindowManagerTest::Click(const QPoint& at) {
  // Not "--sync": it waits for a move, and the pointer may already be there.
  Tool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  QTest::qWait(100);
  Tool("xdotool", {"click", "1"});
}

void WindowManagerTest::Screenshot(const QString& name) {
  if (screenshots_.isEmpty()) return;
  QTest::qWait(300);  // the last repaint on screen
  Tool("import", {"-display", display_, "-window", "root",
                  QDir(screenshots_).filePath(name + QStringLiteral(".png"))});
}

QImage WindowManagerTest::Screen() {
  QTest::qWait(300);  // the last repaint on screen
  const QString file = home_->filePath(QStringLiteral("screen.png"));
  Tool("import", {"-display", display_, "-window", "root", file});
  return QImage(file);
}

// --- The program ---------------------------------------------------------------------------------

void WindowManagerTest::WriteSettings(const QByteArray& text) {
  QFile file(Home() + QStringLiteral("/Tamble.INI"));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

QString WindowManagerTest::Setting(const QString& key) {
  QFile file(Home() + QStringLiteral("/Tamble.INI"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    if (line.startsWith(key + QLatin1Char('='))) return line.section('=', 1).trimmed();
  }
  return QString();
}

std::unique_ptr<Copy> WindowManagerTest::NewCopy() {
  return std::make_unique<Copy>(display_, Home(), runtime_->path());
}

std::unique_ptr<Copy> WindowManagerTest::StartWithParameterWindow(quint32* main, quint32* param) {
  auto copy = NewCopy();
  copy->Start();
  *main = WaitForWindow(copy->Pid(), QStringLiteral("^Tamble  - <"));
  *param = WaitForWindow(copy->Pid(), QStringLiteral("^パラメータ$"));
  return copy;
}

// --- Modal dialogs and message boxes above the tool windows --------------------------------------

void WindowManagerTest::ADialogLiesAboveTheParameterWindow_data() {
  QTest::addColumn<QStringList>("keys");  // open it from the main window's menus
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("close_key");
  QTest::newRow("about-box") << QStringList{"alt+h", "a"} << "ﾊﾞｰｼﾞｮﾝ情報"
                             << "Return";
  QTest::newRow("file-dialog") << QStringList{"alt+f", "o"} << "開く"
                               << "Escape";
  QTest::newRow("save-dialog") << QStringList{"alt+f", "a"} << "保存"
                               << "Escape";
}

void WindowManagerTest::ADialogLiesAboveTheParameterWindow() {
  QFETCH(QStringList, keys);
  QFETCH(QString, title);
  QFETCH(QString, close_key);
  quint32 main = 0;
  quint32 param = 0;
  auto copy = StartWithParameterWindow(&main, &param);
  QVERIFY(main && param);
  QVERIFY(IsAbove(param, main));
  Activate(main);
  Keys(keys);
  const quint32 dialog = WaitForWindow(copy->Pid(), QLatin1Char('^') + title + QLatin1Char('$'));
  QVERIFY2(dialog, qPrintable(title));
  // The window manager stacks a new window once it has mapped it, which a busy machine delays.
  QTRY_VERIFY_WITH_TIMEOUT(IsAbove(dialog, param), 5000);
  Screenshot(QString::fromLatin1(QTest::currentDataTag()));
  // A click on the parameter window does not bring it above the dialog.
  Click(Geometry(param).client.topLeft() + QPoint(20, 10));
  QTest::qWait(300);
  QTRY_VERIFY_WITH_TIMEOUT(IsAbove(dialog, param), 5000);
  Activate(dialog);
  Keys({close_key});
}

void WindowManagerTest::TheColourDialogLiesAboveTheToolWindows() {
  quint32 main = 0;
  quint32 param = 0;
  auto copy = StartWithParameterWindow(&main, &param);
  QVERIFY(main && param);
  Activate(main);
  Keys({"alt+s", "d"});
  const quint32 design = WaitForWindow(copy->Pid(), QStringLiteral("^デザイン$"));
  QVERIFY(design);
  // The large "背景" button at the left of the colour group.
  Click(Geometry(design).client.topLeft() + QPoint(40, 50));
  const QString title = QCoreApplication::translate("QColorDialog", "Select Color");
  const quint32 colours = WaitForWindow(copy->Pid(), QLatin1Char('^') + title + QLatin1Char('$'));
  QVERIFY2(colours, qPrintable(title));
  Screenshot("colour-dialog");
  QVERIFY(IsAbove(colours, param));
  QVERIFY(IsAbove(colours, design));
  Keys({"Escape"});
}

void WindowManagerTest::AMessageBoxAtClosingLiesAboveTheParameterWindow() {
  // A folder where the settings file should be: reading finds nothing, writing at closing fails
  // for every user, the superuser included.
  QVERIFY(QDir(Home()).mkdir("Tamble.INI"));
  auto copy = NewCopy();
  copy->Start();
  // The settings version cannot be written at creation either: that box comes before any window.
  const quint32 first_box = WaitForWindow(copy->Pid(), QStringLiteral("^Tamble$"));
  QVERIFY(first_box);
  Activate(first_box);
  Keys({"Return"});
  const quint32 main = WaitForWindow(copy->Pid(), QStringLiteral("^Tamble  - <"));
  const quint32 param = WaitForWindow(copy->Pid(), QStringLiteral("^パラメータ$"));
  QVERIFY(main && param);
  copy->Terminate();
  const quint32 box = WaitForWindow(copy->Pid(), QStringLiteral("^Tamble$"));
  QVERIFY(box);
  Screenshot("message-box-at-closing");
  QVERIFY(IsAbove(box, param));
  Activate(box);
  Keys({"Return"});
  QVERIFY(copy->Ended(kWaitMs));
  QCOMPARE(copy->process.exitCode(), 0);
}

// --- The mode without title bar ------------------------------------------------------------------

void WindowManagerTest::WithoutTitleBarTheToolWindowsStayAboveTheMainWindow_data() {
  QTest::addColumn<bool>("maximised_at_start");
  QTest::newRow("maximised by the title bar's button") << false;
  QTest::newRow("maximised when closed last time") << true;
}

void WindowManagerTest::WithoutTitleBarTheToolWindowsStayAboveTheMainWindow() {
  QFETCH(bool, maximised_at_start);
  WriteSettings(maximised_at_start ? "[General]\nWinState=2\n[Design]\nHideTitlebar=1\n"
                                   : "[Design]\nHideTitlebar=1\n");
  quint32 main = 0;
  quint32 param = 0;
  auto copy = StartWithParameterWindow(&main, &param);
  QVERIFY(main && param);
  if (!maximised_at_start) {
    // The maximise button, second from the right of the title bar.
    const QRect frame = Geometry(main).frame;
    Click(QPoint(frame.right() - 26, frame.top() + 9));
  }
  QTRY_VERIFY_WITH_TIMEOUT(Property(main, "_NET_WM_STATE").contains("_NET_WM_STATE_FULLSCREEN"),
                           kWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(Geometry(main).client, QRect(0, 0, kScreenWidth, kScreenHeight),
                            kWaitMs);
  QTest::qWait(500);  // the window manager's restacking after the change
  Screenshot(maximised_at_start ? "no-title-bar-at-start" : "no-title-bar-by-button");
  QVERIFY(IsAbove(param, main));
  QVERIFY(Property(param, "WM_STATE").contains("Normal"));
  // The menu bar went with the title bar: the top of the screen is the scene's (black), not the
  // light grey of a menu bar.
  const QImage screen = Screen();
  QVERIFY(!screen.isNull());
  int menu_grey = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 300; ++x) {
      const QColor c = screen.pixelColor(x, y);
      menu_grey += c.red() >= 200 && c.red() < 255 && c.red() == c.green() && c.green() == c.blue();
    }
  }
  QVERIFY2(menu_grey < 100, qPrintable(QString::number(menu_grey)));
}

// --- Placement -----------------------------------------------------------------------------------

void WindowManagerTest::TheMainWindowKeepsItsPlaceAfterAMessageBoxAtStart() {
  WriteSettings(
      "[General]\nWinState=0\nWinLeft=100\nWinTop=50\nWinWidth=640\nWinHeight=480\n"
      "ShowParamDlg=0\n[Parameters]\ndecay=abc\n");
  // Two starts in a row, each with its message box: the place must not move by a frame's size.
  for (int start = 0; start < 2; ++start) {
    auto copy = NewCopy();
    copy->Start();
    const quint32 box = WaitForWindow(copy->Pid(), QStringLiteral("^Tamble$"));
    QVERIFY(box);
    Activate(box);
    Keys({"Return"});
    const quint32 main = WaitForWindow(copy->Pid(), QStringLiteral("^Tamble  - <"));
    QVERIFY(main);
    QTRY_COMPARE_WITH_TIMEOUT(Geometry(main).frame.topLeft(), QPoint(100, 50), kWaitMs);
    copy->Terminate();
    QVERIFY(copy->Ended(kWaitMs));
    QCOMPARE(Setting("WinLeft"), QStringLiteral("100"));
    QCOMPARE(Setting("WinTop"), QStringLiteral("50"));
    QCOMPARE(Setting("WinWidth"), QStringLiteral("640"));
    QCOMPARE(Setting("WinHeight"), QStringLiteral("480"));
    // The value that cannot be read is still there for the next start's message.
    QFile file(Home() + QStringLiteral("/Tamble.INI"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace(QByteArray("decay=0.5"), QByteArray("decay=abc"));
    WriteSettings(text);
  }
}

void WindowManagerTest::AWindowLargerThanTheScreenComesBackReachable() {
  WriteSettings(
      "[General]\nWinState=0\nWinLeft=-1279\nWinTop=-780\nWinWidth=2559\nWinHeight=1580\n");
  quint32 main = 0;
  quint32 param = 0;
  auto copy = StartWithParameterWindow(&main, &param);
  QVERIFY(main && param);
  QTest::qWait(300);
  Screenshot("larger-than-the-screen");
  const XWindow window = Geometry(main);
  // The title bar is on the screen, and the window is no larger than the screen.
  QVERIFY2(window.frame.top() >= 0 && window.frame.left() >= 0,
           qPrintable(QStringLiteral("%1,%2").arg(window.frame.left()).arg(window.frame.top())));
  QVERIFY(window.client.width() <= kScreenWidth);
  QVERIFY(window.client.height() <= kScreenHeight);
  QVERIFY(window.client.top() < kScreenHeight && window.client.left() < kScreenWidth);
}

// --- A second start ------------------------------------------------------------------------------

void WindowManagerTest::StartingAgainBringsTheRunningCopyToTheFront() {
  quint32 main = 0;
  quint32 param = 0;
  auto first = StartWithParameterWindow(&main, &param);
  QVERIFY(main && param);
  Tool("xdotool", {"windowminimize", "--sync", QString::number(main)});
  QTRY_VERIFY_WITH_TIMEOUT(Property(main, "WM_STATE").contains("Iconic"), kWaitMs);

  auto second = NewCopy();
  second->Start();
  QVERIFY(second->Ended(kWaitMs));
  QCOMPARE(second->process.exitCode(), 255);

  QTRY_VERIFY_WITH_TIMEOUT(Property(main, "WM_STATE").contains("Normal"), kWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), main, kWaitMs);
  Screenshot("brought-to-the-front");
  QCOMPARE(first->process.state(), QProcess::Running);
}

void WindowManagerTest::StartingAgainWithAFileOpensItInTheRunningCopy() {
  quint32 main = 0;
  quint32 param = 0;
  auto first = StartWithParameterWindow(&main, &param);
  QVERIFY(main && param);
  const QString model = Home() + QStringLiteral("/triangle.DAT");
  {
    QFile file(model);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "[Node]\r\n100\t120\t500\r\n160\t120\t500\r\n130\t180\t500\r\n"
        "[Bond]\r\n0\t1\r\n1\t2\r\n2\t0\r\n");
  }
  auto second = NewCopy();
  second->process.setArguments({model});
  second->process.setProcessChannelMode(QProcess::SeparateChannels);
  second->Start();
  QVERIFY(second->Ended(kWaitMs));
  QCOMPARE(second->process.exitCode(), 255);
  const QString said = QString::fromLocal8Bit(second->process.readAllStandardError());
  QCOMPARE(said.count('\n'), 1);
  QVERIFY2(said.contains(model), qPrintable(said));
  // The running copy shows the file in its title, in front.
  QTRY_VERIFY_WITH_TIMEOUT(Tool("xprop", {"-id", QString::number(main), "_NET_WM_NAME"})
                               .contains(QStringLiteral("<%1>").arg(model)),
                           kWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), main, kWaitMs);
  Screenshot("opened-by-a-second-start");
  first->Terminate();
  QVERIFY(first->Ended(kWaitMs));
  QCOMPARE(Setting("LastFile"), model);
}

void WindowManagerTest::ALanguageSwitchLeavesTheToolWindowsWhereTheyAre() {
  quint32 main = 0;
  quint32 param = 0;
  auto copy = StartWithParameterWindow(&main, &param);
  QVERIFY(main && param);
  Activate(main);
  Keys({"alt+s", "s"});
  const quint32 sound = WaitForWindow(copy->Pid(), QStringLiteral("^サウンド設定$"));
  Activate(main);
  Keys({"alt+s", "d"});
  const quint32 design = WaitForWindow(copy->Pid(), QStringLiteral("^デザイン$"));
  QVERIFY(sound && design);
  QTest::qWait(500);
  const QList<quint32> tools = {param, sound, design};
  QList<QPoint> places;
  for (quint32 window : tools) places << Geometry(window).frame.topLeft();
  Screenshot("before-the-language-switch");
  // To English and back, twice: the first switch is the one that moved them.
  for (const QString key : {"e", "j", "e", "j"}) {
    Activate(main);
    Keys({"alt+s", "l", key});
    QCOMPARE(WaitForWindow(copy->Pid(), key == "e" ? QStringLiteral("^Parameters$")
                                                   : QStringLiteral("^パラメータ$")),
             param);
    QTest::qWait(500);
    Screenshot("after-the-switch-to-" + key);
    for (int i = 0; i < tools.size(); ++i) {
      QCOMPARE(Geometry(tools[i]).frame.topLeft(), places[i]);
    }
  }
}

QTEST_MAIN(WindowManagerTest)
#include "WindowManagerTest.moc"
