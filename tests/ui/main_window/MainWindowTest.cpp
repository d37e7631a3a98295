// The main window's life: the first start, the settings it reads and writes, closing, the frame,
// the placement of the windows, the tool windows and their check marks.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <functional>

#include "settings/IniFile.h"
#include "sound/MidiPort.h"
#include "tests/helpers/FileSizeLimit.h"
#include "tests/helpers/LanguageScope.h"
#include "tests/helpers/ProgramFixture.h"
#include "tests/settings/SettingsKeys.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/help/Help.h"
#include "ui/help/HelpWindow.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

// Every key of a new settings file, in the order of first creation.
QList<QPair<QString, QString>> KeysOfANewFile() {
  QList<QPair<QString, QString>> keys;
  for (const SettingRow& row : SettingsTable()) {
    // A key written only once the user chooses a value (the language) or changes it (the clock's
    // settings) is not in a new file.
    if (row.write == WriteStep::kChosen || row.write == WriteStep::kChanged) continue;
    keys.append(qMakePair(row.section, row.key));
  }
  return keys;
}

// Where the running program's settings live.
SettingsPlaces PlacesOf(MainWindow& main) {
  SettingsPlaces places;
  places.port = &main.Edit().port();
  places.model = &main.Edit().model();
  places.background = &main.Background();
  places.clock = &main.Clocking();
  return places;
}

// A model field, or a port setting, by the name of its settings key.
QString Live(Program& p, const QString& name) {
  if (name == "program 0") return QString::number(p.Main().Edit().port().programs[0]);
  if (name == "program 2") return QString::number(p.Main().Edit().port().programs[2]);
  if (name == "sound width") return QString::number(p.windows->sound_window->width());
  for (const SettingRow& row : SettingsTable()) {
    if (row.key == name && row.read != ReadStep::kShowing) {
      return HeldSetting(row, PlacesOf(p.Main()));
    }
  }
  return QStringLiteral("?");
}

using Expectations = QMap<QString, QString>;

}  // namespace

// Calls `on_show` whenever `window` is shown.
class ShowWatcher : public QObject {
 public:
  ShowWatcher(QWidget* window, std::function<void()> on_show) : on_show_(std::move(on_show)) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) on_show_();
    return false;
  }

 private:
  std::function<void()> on_show_;
};

// Notes `name` in `blocked` when a modal window blocks `window`.
class BlockWatcher : public QObject {
 public:
  BlockWatcher(QWidget* window, QString name, QStringList* blocked)
      : name_(std::move(name)), blocked_(blocked) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) *blocked_ << name_;
    return false;
  }

 private:
  QString name_;
  QStringList* blocked_;
};

// Stands in for the help window while it lives: records the pages asked for.
class HelpSink : public HelpViewer {
 public:
  HelpSink() { SetHelpViewer(this); }
  ~HelpSink() override { SetHelpViewer(nullptr); }
  void ShowHelpPage(const QUrl& url) override { opened << url; }
  QList<QUrl> opened;
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QLocale::setDefault(QLocale::c()); }

  void FirstStartBuildsAndSavesTheRing() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    Structure& m = p.Model();

    // Twelve balls inside the 10-pixel margin, joined in a ring.
    QCOMPARE(m.balls.size(), size_t(12));
    const int width = Scene(main)->width();
    const int height = Scene(main)->height();
    for (const auto& ball : m.balls) {
      QVERIFY(ball->x >= 10 && ball->x < width - 10);
      QVERIFY(ball->y >= 10 && ball->y < height - 10);
      QCOMPARE(ball->z, 500.0);
    }
    QCOMPARE(m.strings.size(), size_t(12));
    for (int i = 0; i < 12; ++i) {
      QCOMPARE(m.strings[i]->ball1, i);
      QCOMPARE(m.strings[i]->ball2, (i + 1) % 12);
    }

    const QString dat = p.home.path() + "/Default.DAT";
    QVERIFY(QFile::exists(dat));
    QCOMPARE(main.ModelFile(), dat);
    QCOMPARE(main.windowTitle(), "Tamble  - <" + QDir::toNativeSeparators(dat) + ">");
    QVERIFY(main.Clock().Running());
    QVERIFY(main.Clock().Timing().Period() == std::chrono::milliseconds(50));
    QVERIFY(p.windows->parameter_window->isVisible());

    // The other four windows were made after the main window, in the program's order.
    QStringList order;
    for (QObject* child : main.children()) {
      if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow() &&
          !qobject_cast<QMenu*>(child)) {
        order << child->objectName();
      }
    }
    QCOMPARE(order, QStringList({"SoundWindow", "ParameterWindow", "DesignWindow", "AboutBox"}));

    // The device got the sixteen programs, then the sixteen volumes.
    const auto messages = p.midi.Messages();
    QVERIFY(messages.size() >= 32);
    QCOMPARE(messages[0], (std::vector<uint8_t>{0xC0, 11}));
    QCOMPARE(messages[1], (std::vector<uint8_t>{0xC1, 39}));
    for (int ch = 2; ch < 16; ++ch)
      QCOMPARE(messages[ch], (std::vector<uint8_t>{uint8_t(0xC0 + ch), 0}));
    for (int ch = 0; ch < 16; ++ch) {
      QCOMPARE(messages[16 + ch], (std::vector<uint8_t>{uint8_t(0xB0 + ch), 7, 90}));
    }

    p.Stop();
    const QList<IniEntry> entries = ReadIniEntries(p.IniPath());
    QList<QPair<QString, QString>> keys;
    for (const IniEntry& e : entries) keys.append(qMakePair(e.section, e.key));
    QCOMPARE(keys, KeysOfANewFile());
    QCOMPARE(entries.first().value, QStringLiteral("86"));
    QCOMPARE(p.IniValue("General", "ShowParamDlg"), QStringLiteral("1"));
    QCOMPARE(p.IniValue("General", "LastFile"), dat);
    QCOMPARE(p.IniValue("Parameters", "decay"), QStringLiteral("0.5"));
    QCOMPARE(p.IniValue("Color", "col_ball_pen"), QStringLiteral("16777215"));

    // The port closed with all notes off on every channel.
    QCOMPARE(p.midi.OpenCount(), 0);
  }

  // A first start and closing write every key of the table but the language, which nobody chose,
  // each with its default but for the version and the file name; the parameter window's bars and
  // labels show those values.
  void TheTableTheClosingFileAndTheParameterWindowAgree() {
    Program p;
    p.Start();
    QVERIFY(p.windows->parameter_window->isVisible());
    p.Stop();
    QCOMPARE(ReadIniEntries(p.IniPath()).size(), KeysOfANewFile().size());
    for (const SettingRow& row : SettingsTable()) {
      const QString written = p.IniValue(row.section, row.key);
      if (row.write == WriteStep::kChosen || row.write == WriteStep::kChanged) {
        // Nothing was chosen or changed: nothing is written.
        QVERIFY2(written.isNull(), qPrintable(row.key));
        continue;
      }
      QVERIFY2(!written.isNull(), qPrintable(row.key));
      if (row.kind == SettingKind::kPlacement || row.key == "Version" || row.key == "LastFile") {
        continue;
      }
      QVERIFY2(written == row.default_text, qPrintable(row.key + ": " + written));
    }

    p.Start();
    const ParameterWindow& param = *p.windows->parameter_window;
    QCOMPARE(param.BarCount(), int(ParamBarRows().size()));
    for (const SettingRow* row : ParamBarRows()) {
      const ParamBar& bar = *row->bar;
      const double written = p.IniValue(row->section, row->key).toDouble();
      QCOMPARE(param.Bar(bar.tag)->objectName(), QString(bar.bar_name));
      QCOMPARE(param.Bar(bar.tag)->value(), bar.scale->position_of(written));
      QCOMPARE(param.ValueLabel(bar.tag)->text(), bar.scale->label_of(written));
    }
  }

  void SecondStartLoadsTheLastFile() {
    Program p;
    p.Start();
    const QString dat = p.Main().ModelFile();
    QList<QPoint> ring;
    for (const auto& ball : p.Model().balls) ring << QPoint(int(ball->x), int(ball->y));
    p.Stop();

    p.Start();
    QCOMPARE(p.Main().ModelFile(), dat);
    QCOMPARE(p.Model().balls.size(), size_t(12));
    for (int i = 0; i < 12; ++i) {
      QCOMPARE(QPoint(int(p.Model().balls[i]->x), int(p.Model().balls[i]->y)), ring[i]);
    }
  }

  void LastFileThatIsGoneGivesANewRing() {
    Program p;
    p.WriteIni("[General]\nLastFile=" + p.home.path() + "/gone.DAT\n");
    p.Start();
    QCOMPARE(p.Main().ModelFile(), p.home.path() + "/Default.DAT");
    QCOMPARE(p.Model().balls.size(), size_t(12));
    QVERIFY(p.prompts.errors.empty());
  }

  // A file with lines but no "[Node]" line is some other kind of file: opening it, from the menu or
  // as the last file of the settings, says so by its name and leaves the file alone, and the model
  // and its name stay as they were (at the start: the ring, saved as Default.DAT).
  void AFileThatIsNoModelIsRefusedByName_data() {
    QTest::addColumn<bool>("at_start");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("opened: a text") << false << QByteArray("dear diary\r\n");
    QTest::newRow("opened: random bytes") << false << QByteArray("\x89PNG\r\n\x1A\n\0\0\xFF", 10);
    QTest::newRow("last file: a text") << true << QByteArray("dear diary\r\n");
  }
  void AFileThatIsNoModelIsRefusedByName() {
    QFETCH(bool, at_start);
    QFETCH(QByteArray, bytes);
    Program p;
    const QString other = p.home.path() + "/notes.dat";
    {
      QFile file(other);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    if (at_start) p.WriteIni("[General]\nLastFile=" + other + "\n");
    p.Start();
    MainWindow& main = p.Main();
    const QString message = QDir::toNativeSeparators(other) + " はモデルファイルではありません";
    if (at_start) {
      QCOMPARE(p.prompts.errors, std::vector<QString>{message});
      QCOMPARE(main.ModelFile(), p.home.path() + "/Default.DAT");
      QCOMPARE(p.Model().balls.size(), size_t(12));
    } else {
      QVERIFY(p.prompts.errors.empty());
      const QString title = main.windowTitle();
      const QString file = main.ModelFile();
      p.prompts.file_answers.push_back(other);
      OpenItem(main)->trigger();
      QCOMPARE(p.prompts.errors, std::vector<QString>{message});
      QCOMPARE(main.ModelFile(), file);
      QCOMPARE(main.windowTitle(), title);
      QCOMPARE(p.Model().balls.size(), size_t(12));
      QCOMPARE(History(main)->Steps(), 0);
      SaveItem(main)->trigger();
    }
    p.Stop();
    QFile file(other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
  }

  // A settings file far larger than one can be is not read: the program starts on the defaults,
  // says so naming the file, and leaves the file exactly as it was when it closes.
  void AHugeSettingsFileIsLeftAloneAndSaidSo() {
    Program p;
    QByteArray text = "[General]\nWinWidth=900\nShowParamDlg=0\n[Junk]\n";
    while (text.size() <= IniFile::kLargestFile) {
      text += "junk" + QByteArray::number(text.size()) + "=1\n";
    }
    {
      QFile file(p.IniPath());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    }
    p.Start();
    QCOMPARE(int(p.prompts.errors.size()), 1);
    QVERIFY2(
        p.prompts.errors[0].contains(p.IniPath()) && p.prompts.errors[0].contains("大きすぎる"),
        qPrintable(p.prompts.errors[0]));
    // The defaults: the parameter window shows, the ring is the start model.
    QVERIFY(p.windows->parameter_window->isVisible());
    QCOMPARE(p.Model().balls.size(), size_t(12));
    p.Stop();
    QFile file(p.IniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == text);
  }

  void SettingsEdgeCases_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<Expectations>("live");     // model and port right after the start
    QTest::addColumn<Expectations>("written");  // "Section/Key" -> value after closing
    QTest::newRow("Version 90 stays") << "[General]\nVersion=90\n"
                                      << Expectations{} << Expectations{{"General/Version", "90"}};
    QTest::newRow("Version 85 is raised")
        << "[General]\nVersion=85\n"
        << Expectations{} << Expectations{{"General/Version", "86"}};
    QTest::newRow("prg_00 1 is program 0")
        << "[Sound]\nprg_00=1\n"
        << Expectations{{"program 0", "0"}, {"program 2", "0"}}
        << Expectations{{"Sound/prg_00", "1"}, {"Sound/prg_02", "1"}, {"Sound/prg_0f", "1"}};
    QTest::newRow("reals written back")
        << "[Parameters]\ndecay=0.5\nhardness=1.0\ngravity=-0.25\n"
        << Expectations{{"decay", "0.5"}, {"hardness", "1"}, {"gravity", "-0.25"}}
        << Expectations{{"Parameters/decay", "0.5"},
                        {"Parameters/hardness", "1"},
                        {"Parameters/gravity", "-0.25"}};
    QTest::newRow("allow_join 0") << "[Parameters]\nallow_join=0\n"
                                  << Expectations{{"allow_join", "0"}}
                                  << Expectations{{"Parameters/allow_join", "0"}};
    QTest::newRow("allow_join 7") << "[Parameters]\nallow_join=7\n"
                                  << Expectations{{"allow_join", "1"}}
                                  << Expectations{{"Parameters/allow_join", "1"}};
    QTest::newRow("col_selected in hexadecimal")
        << "[Color]\ncol_selected=0xFF\n"
        << Expectations{{"col_selected", "255"}} << Expectations{{"Color/col_selected", "255"}};
    QTest::newRow("a missing picture")
        << "[Design]\nBgImage=/no/such/picture.png\nEnableBgImage=1\n"
        << Expectations{{"BgImage", ""}, {"EnableBgImage", "1"}}
        << Expectations{{"Design/BgImage", ""}, {"Design/EnableBgImage", "1"}};
    QTest::newRow("tool window sizes are written but not read")
        << "[General]\nSoundDlgWidth=999\nSoundDlgHeight=999\n"
        << Expectations{{"sound width", "214"}} << Expectations{{"General/SoundDlgWidth", "214"}};
  }
  void SettingsEdgeCases() {
    QFETCH(QString, file);
    QFETCH(Expectations, live);
    QFETCH(Expectations, written);
    Program p;
    p.WriteIni(file);
    p.Start();
    for (auto it = live.cbegin(); it != live.cend(); ++it) {
      QCOMPARE(Live(p, it.key()), it.value());
    }
    p.Stop();
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
      const QStringList where = it.key().split('/');
      QCOMPARE(p.IniValue(where[0], where[1]), it.value());
    }
    QVERIFY(p.prompts.errors.empty());
  }

  void VersionIsRaisedAtCreation() {
    Program p;
    p.WriteIni("[General]\nVersion=85\n");
    p.Start(false);
    QCOMPARE(p.IniValue("General", "Version"), QStringLiteral("86"));
  }

  void RealsUseTheUsersSeparatorOrAPoint() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Program p;
    p.WriteIni("[Parameters]\ndecay=0,25\nhardness=1.5\n");
    p.Start();
    QCOMPARE(p.Model().decay, 0.25);
    QCOMPARE(p.Model().hardness, 1.5);
    p.Stop();
    // Written with a point whatever the locale.
    QCOMPARE(p.IniValue("Parameters", "decay"), QStringLiteral("0.25"));
    QCOMPARE(p.IniValue("Parameters", "hardness"), QStringLiteral("1.5"));
    QVERIFY(p.prompts.errors.empty());
  }

  // One unreadable value must not cost the user the settings after it: it alone takes its
  // default, and what the closing writes back keeps every other choice.
  void AnUnreadableRealIsReportedAndOnlyItTakesItsDefault() {
    Program p;
    p.WriteIni(
        "[Parameters]\nVolume=50\ndecay=abc\nmax_speed=30\nhardness=zz\n"
        "[Color]\ncol_ball_pen=0\n[Design]\nStretchBgImage=0\n");
    p.Start();
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    for (const char* named : {"decay", "abc", "hardness", "zz"}) {
      QVERIFY2(p.prompts.errors[0].contains(named), qPrintable(p.prompts.errors[0]));
    }
    QCOMPARE(p.Model().Volume, 50);
    QCOMPARE(p.Model().decay, 0.5);
    QCOMPARE(p.Model().max_speed, 30);
    QCOMPARE(p.Model().hardness, 1.0);
    QCOMPARE(p.Model().col_ball_pen, Colour(0));
    // The window opened and runs.
    QVERIFY(p.Main().Clock().Running());
    p.Stop();
    QCOMPARE(p.IniValue("Parameters", "max_speed"), QStringLiteral("30"));
    QCOMPARE(p.IniValue("Color", "col_ball_pen"), QStringLiteral("0"));
    QCOMPARE(p.IniValue("Design", "StretchBgImage"), QStringLiteral("0"));
    QCOMPARE(p.IniValue("Parameters", "decay"), QStringLiteral("0.5"));
  }

  void AFailedSettingsWriteAtClosingIsShownAndTheProgramStillCloses() {
    Program p;
    p.Start();
    // The settings file's place is taken by a folder: no write can replace it.
    QVERIFY(QFile::remove(p.IniPath()));
    QVERIFY(QDir().mkpath(p.IniPath()));
    p.midi.events.clear();
    p.Main().close();
    QVERIFY(!p.Main().isVisible());
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    QVERIFY2(p.prompts.errors[0].startsWith(p.IniPath() + " に書き込めません"),
             qPrintable(p.prompts.errors[0]));
    // The port was still closed, with all notes off on every channel.
    QCOMPARE(p.midi.OpenCount(), 0);
    int all_notes_off = 0;
    for (const auto& message : p.midi.Messages())
      all_notes_off += message.size() == 3 && message[1] == 123;
    QCOMPARE(all_notes_off, 16);
    p.Destroy();
  }

#ifndef _WIN32
  void AClosingCutOffByTheFileSizeLimitLeavesTheOldSettingsFile() {
    Program p;
    p.WriteIni("[General]\nVersion=86\n");
    p.Start();
    const QByteArray old = [&] {
      QFile file(p.IniPath());
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
      // No file of this process may grow beyond 512 bytes while the window closes: the settings
      // written then (some 900) cannot all reach the disk.
      FileSizeLimit limit(512);
      p.Main().close();
    }
    QCOMPARE(p.prompts.errors.size(), size_t(1));
    QVERIFY2(p.prompts.errors[0].startsWith(p.IniPath() + " に書き込めません\n") &&
                 p.prompts.errors[0].contains("File too large"),
             qPrintable(p.prompts.errors[0]));
    QFile file(p.IniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    p.Destroy();
  }
#endif

  void ToolWindowsAreToggledAndTheirCheckMarksFollow() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    struct Case {
      QAction* action;
      QWidget* window;
    } cases[] = {{SoundWindowAction(main), p.windows->sound_window},
                 {ParameterWindowAction(main), p.windows->parameter_window},
                 {DesignWindowAction(main), p.windows->design_window}};
    for (const Case& c : cases) {
      const bool was = c.window->isVisible();
      c.action->trigger();
      QCOMPARE(c.window->isVisible(), !was);
      emit SettingsMenu(main)->aboutToShow();
      QCOMPARE(c.action->isChecked(), !was);
      c.action->trigger();
      QCOMPARE(c.window->isVisible(), was);

      // Closed by its own close box: both menus show it unchecked.
      c.window->show();
      emit PopupMenu(main)->aboutToShow();
      QVERIFY(c.action->isChecked());
      c.window->close();
      QVERIFY(!c.window->isVisible());
      emit SettingsMenu(main)->aboutToShow();
      QVERIFY(!c.action->isChecked());
      QVERIFY(SettingsMenu(main)->actions().contains(c.action));
      QVERIFY(PopupMenu(main)->actions().contains(c.action));
    }
  }

  // A window manager keeps a tool window above the main window, and below the program's dialogs,
  // only when it knows the main window as the tool window's own; it learns that only when the main
  // window is on screen first. So the parameter window of the first showing goes up after the main
  // window, and every tool window names the main window as its parent and does not stay on top.
  void EveryToolWindowBelongsToTheMainWindowOnScreen() {
    Program p;
    p.Start(false);
    MainWindow& main = p.Main();
    QWidget* param = p.windows->parameter_window;
    bool main_was_on_screen = false;
    ShowWatcher watcher(param, [&] { main_was_on_screen = main.isVisible(); });
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(param->isVisible());
    QVERIFY(main_was_on_screen);
    p.windows->sound_window->show();
    p.windows->design_window->show();
    for (QWidget* tool : {param, static_cast<QWidget*>(p.windows->sound_window),
                          static_cast<QWidget*>(p.windows->design_window)}) {
      QVERIFY(tool->windowHandle());
      QCOMPARE(tool->windowHandle()->transientParent(), main.windowHandle());
      QVERIFY(!tool->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
  }

  void ParameterWindowVisibilityIsRemembered() {
    Program p;
    p.Start();
    ParameterWindowAction(p.Main())->trigger();
    QVERIFY(!p.windows->parameter_window->isVisible());
    p.Stop();
    QCOMPARE(p.IniValue("General", "ShowParamDlg"), QStringLiteral("0"));
    p.Start();
    QVERIFY(!p.windows->parameter_window->isVisible());
  }

  void ThreeDModeEnablesTheXAndYRotationButtons() {
    Program p;
    p.Start();
    ParameterWindow& param = *p.windows->parameter_window;
    QVERIFY(!p.Model().is3D);
    for (QPushButton* b : {param.rotate_x_plus_button, param.rotate_x_minus_button,
                           param.rotate_y_plus_button, param.rotate_y_minus_button}) {
      QVERIFY(!b->isEnabled());
    }
    ThreeDAction(p.Main())->trigger();
    QVERIFY(p.Model().is3D);
    emit SettingsMenu(p.Main())->aboutToShow();
    QVERIFY(ThreeDAction(p.Main())->isChecked());
    for (QPushButton* b : {param.rotate_x_plus_button, param.rotate_x_minus_button,
                           param.rotate_y_plus_button, param.rotate_y_minus_button}) {
      QVERIFY(b->isEnabled());
    }
  }

  void JoinAndCutSwitches() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    AllowJoinAction(main)->trigger();
    AllowCutAction(main)->trigger();
    QVERIFY(!p.Model().allow_join);
    QVERIFY(!p.Model().allow_cut);
    emit MouseMenu(main)->aboutToShow();
    QVERIFY(!AllowJoinAction(main)->isChecked());
    QVERIFY(!AllowCutAction(main)->isChecked());
    QVERIFY(PopupMouseMenu(main)->actions().contains(AllowJoinAction(main)));
    p.Stop();
    QCOMPARE(p.IniValue("Parameters", "allow_join"), QStringLiteral("0"));
    QCOMPARE(p.IniValue("Parameters", "allow_cut"), QStringLiteral("0"));
  }

  void MenusCarryTheirCaptions() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    QStringList bar;
    for (QAction* a : main.menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, QStringList({"ファイル(&F)", "設定(&S)", "ヘルプ(&H)"}));
    auto texts = [](QMenu* menu) {
      QStringList list;
      for (QAction* a : menu->actions()) list << (a->isSeparator() ? "-" : a->text());
      return list;
    };
    QCOMPARE(texts(FileMenu(main)),
             QStringList({"開く(&O)...", "上書き保存(&S)", "名前をつけて保存(&A)...",
                          "演奏を書き出す(&E)...", "-", "一時停止(&P)", "-", "終了(&X)"}));
    QCOMPARE(texts(SettingsMenu(main)),
             QStringList({"サウンド(&S)...", "デザイン(&D)...", "パラメータ(&P)...", "-",
                          "マウス操作(&M)", "-", "&3D化", "-", "言語 (Language)(&L)"}));
    QCOMPARE(texts(MouseMenu(main)), QStringList({"紐をつなぐ(&J)", "紐を切る(&C)"}));
    QCOMPARE(texts(HelpMenu(main)), QStringList({"目次(&C)", "バージョン情報(&A)"}));
    QCOMPARE(texts(PopupMenu(main)),
             QStringList({"元に戻す(&U)", "やり直し(&Y)", "-", "球を追加(&A)", "球を削除(&K)",
                          "紐を切る(&C)", "-", "マウス操作(&M)", "-", "サウンド(&S)...",
                          "デザイン(&D)...", "パラメータ(&P)...", "-", "元のサイズに戻す(&R)",
                          "終了(&X)"}));
    // Undo and redo have keys, and the file menu's standard four; no other item has one.
    const QMap<QAction*, QList<QKeySequence>> keys = {
        {UndoAction(main), {QKeySequence("Ctrl+Z")}},
        {RedoAction(main), {QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}},
        {OpenItem(main), {QKeySequence("Ctrl+O")}},
        {SaveItem(main), {QKeySequence("Ctrl+S")}},
        {SaveAsItem(main), {QKeySequence("Ctrl+Shift+S")}},
        {Component<QAction>(main, "ExitItem"), {QKeySequence("Ctrl+Q")}}};
    for (QAction* a : main.findChildren<QAction*>()) {
      QCOMPARE(a->shortcuts(), keys.value(a));
    }
    // The same keys in the other language (the menus show them beside the captions). Japanese
    // again afterwards, also when a comparison fails.
    const LanguageScope back_to_japanese(InterfaceLanguage::kJapanese);
    main.ChooseLanguage(InterfaceLanguage::kEnglish);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(OpenItem(main)->text(), QStringLiteral("&Open..."));
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
      QCOMPARE(it.key()->shortcuts(), it.value());
    }
  }

  // The file menu's keys do what their items do, from the main window and a tool window alike.
  void TheFileMenusKeysWork() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    p.prompts.file_answers.push_back(std::nullopt);
    QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(p.prompts.file_questions.size(), size_t(1));
    QCOMPARE(p.prompts.file_questions.back().title, QStringLiteral("開く"));
    p.prompts.file_answers.push_back(std::nullopt);
    QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.prompts.file_questions.size(), size_t(2));
    QCOMPARE(p.prompts.file_questions.back().title, QStringLiteral("保存"));
    // Save writes the model file at once.
    QFile::remove(main.ModelFile());
    ParameterWindow& param = *p.windows->parameter_window;
    param.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&param));
    QTest::keyClick(&param, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(main.ModelFile()));
    QTest::keyClick(&param, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!main.isVisible());
  }

  void F1OpensTheMainWindowsHelp() {
    Program p;
    p.Start();
    HelpSink sink;
    p.Main().activateWindow();
    QTest::keyClick(&p.Main(), Qt::Key_F1);
    ContentsItem(p.Main())->trigger();
    QCOMPARE(sink.opened.size(), 2);
    QCOMPARE(sink.opened[0].fragment(), QStringLiteral("context-1"));
    QCOMPARE(sink.opened[1].fileName(), QStringLiteral("index.html"));
  }

  void F1InAnOpenMenuOpensTheHelpOfTheHighlightedItem_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("file menu item") << "FileMenu"
                                    << "開く(&O)..."
                                    << "context-8";
    QTest::newRow("settings menu, sound") << "SettingsMenu"
                                          << "サウンド(&S)..."
                                          << "context-3";
    QTest::newRow("settings menu, parameters") << "SettingsMenu"
                                               << "パラメータ(&P)..."
                                               << "context-4";
    QTest::newRow("settings menu, design") << "SettingsMenu"
                                           << "デザイン(&D)..."
                                           << "context-5";
    QTest::newRow("settings menu, 3D") << "SettingsMenu"
                                       << "&3D化"
                                       << "context-2";
    QTest::newRow("mouse submenu") << "MouseMenu"
                                   << "紐をつなぐ(&J)"
                                   << "context-2";
    QTest::newRow("popup, add ball") << "PopupMenu"
                                     << "球を追加(&A)"
                                     << "context-1";
    QTest::newRow("popup, sound") << "PopupMenu"
                                  << "サウンド(&S)..."
                                  << "context-3";
  }
  void F1InAnOpenMenuOpensTheHelpOfTheHighlightedItem() {
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, anchor);
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    QMenu* m = menu == "FileMenu"       ? FileMenu(main)
               : menu == "SettingsMenu" ? SettingsMenu(main)
               : menu == "MouseMenu"    ? MouseMenu(main)
                                        : PopupMenu(main);
    QAction* target = nullptr;
    for (QAction* a : m->actions()) {
      if (a->text() == item) target = a;
    }
    QVERIFY(target);
    HelpSink sink;
    m->popup(QPoint(10, 10));
    m->setActiveAction(target);
    QTest::keyClick(m, Qt::Key_F1);
    m->hide();
    QCOMPARE(sink.opened.size(), 1);
    QCOMPARE(sink.opened[0].fragment(), anchor);
  }

  // The main window's F1 must not win over a tool window's own help while that window is active.
  void F1InAToolWindowOpensItsOwnHelp_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("sound") << "SoundWindow"
                           << "context-3";
    QTest::newRow("parameters") << "ParameterWindow"
                                << "context-4";
    QTest::newRow("design") << "DesignWindow"
                            << "context-5";
  }
  void F1InAToolWindowOpensItsOwnHelp() {
    QFETCH(QString, window);
    QFETCH(QString, anchor);
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    QWidget* tool = window == "SoundWindow" ? static_cast<QWidget*>(p.windows->sound_window)
                    : window == "ParameterWindow"
                        ? static_cast<QWidget*>(p.windows->parameter_window)
                        : static_cast<QWidget*>(p.windows->design_window);
    tool->show();
    tool->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tool));
    // Clicked inside: the first control that takes focus has it, or else the window itself.
    QWidget* focus = tool->focusWidget() ? tool->focusWidget() : tool;
    QVERIFY(focus->window() == tool);
    HelpSink sink;
    QTest::keyClick(focus, Qt::Key_F1);
    QCOMPARE(sink.opened.size(), 1);
    QCOMPARE(sink.opened[0].fragment(), anchor);
    // The main window's own F1 still opens its help once it is active again.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F1);
    QCOMPARE(sink.opened.size(), 2);
    QCOMPARE(sink.opened[1].fragment(), QStringLiteral("context-1"));
  }

  // The program's application object brings Qt's own texts (file and colour dialogs, the
  // overwrite question, standard buttons) in the interface's Japanese.
  void QtsOwnTextsAreJapanese() {
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("保存"));
    const QString overwrite = QCoreApplication::translate(
        "QFileDialog", "%1 already exists.\nDo you want to replace it?");
    QVERIFY2(!overwrite.contains(QStringLiteral("already exists")), qPrintable(overwrite));
  }

  // A later copy's request: a minimised window comes back in the state it had, and is active.
  void BringToFrontRestoresAMinimisedWindow_data() {
    QTest::addColumn<bool>("hidden_titlebar");
    QTest::newRow("normal window") << false;
    QTest::newRow("maximised without title bar") << true;
  }
  void BringToFrontRestoresAMinimisedWindow() {
    QFETCH(bool, hidden_titlebar);
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    if (hidden_titlebar) {
      main.Background().HideTitlebar = true;
      main.Maximise();
    }
    const Qt::WindowStates before = main.windowState();
    main.setWindowState(before | Qt::WindowMinimized);
    QVERIFY(main.windowState().testFlag(Qt::WindowMinimized));
    main.BringToFront();
    QCOMPARE(main.windowState() & ~Qt::WindowActive, before & ~Qt::WindowActive);
    QCOMPARE(main.TitlebarHidden(), hidden_titlebar);
    QVERIFY(main.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&main));
  }

  // The About box holds the program's windows while it is open, but not the help that F1 opens
  // from it.
  void TheHelpOpenedFromTheAboutBoxCanBeRead() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    // The help window as an earlier F1 left it: made, and closed again.
    ShowHelpContents();
    QWidget* help = p.windows->help->Window();
    QVERIFY(help);
    help->close();
    QStringList blocked;
    BlockWatcher param_watch(p.windows->parameter_window, "ParameterWindow", &blocked);
    BlockWatcher help_watch(help, "HelpWindow", &blocked);
    bool checked = false;
    QTimer::singleShot(0, p.windows->about_box, [&] {
      QVERIFY(p.windows->about_box->isVisible());
      QTest::keyClick(p.windows->about_box, Qt::Key_F1);
      QVERIFY(help->isVisible());
      p.windows->about_box->OkClicked();
      checked = true;
    });
    AboutItem(main)->trigger();
    QVERIFY(checked);
    QCOMPARE(blocked, QStringList({"ParameterWindow"}));
  }

  void MaximisedWindowStoresItsNormalBounds() {
    Program p;
    p.Start();
    MainWindow& main = p.Main();
    main.move(40, 30);
    main.resize(500, 400);
    const QRect normal = main.NormalBounds();
    QCOMPARE(normal, QRect(40, 30, 500, 400));
    main.Maximise();
    QVERIFY(main.IsMaximised());
    p.Stop();
    QCOMPARE(p.IniValue("General", "WinState"), QStringLiteral("2"));
    QCOMPARE(p.IniValue("General", "WinLeft"), QStringLiteral("40"));
    QCOMPARE(p.IniValue("General", "WinTop"), QStringLiteral("30"));
    QCOMPARE(p.IniValue("General", "WinWidth"), QStringLiteral("500"));
    QCOMPARE(p.IniValue("General", "WinHeight"), QStringLiteral("400"));

    // The next start restores those bounds, then maximises; closing again changes nothing.
    p.Start();
    QVERIFY(p.Main().IsMaximised());
    QCOMPARE(p.Main().NormalBounds(), normal);
    p.Stop();
    QCOMPARE(p.IniValue("General", "WinLeft"), QStringLiteral("40"));
    QCOMPARE(p.IniValue("General", "WinWidth"), QStringLiteral("500"));
  }

  void PlacementRoundTripNeitherMovesNorGrowsTheWindows() {
    Program p;
    p.Start();
    p.Main().move(60, 50);
    p.windows->sound_window->move(300, 200);
    p.windows->sound_window->show();
    p.Stop();
    const QList<IniEntry> first = p.Ini();
    p.Start();
    QCOMPARE(p.Main().pos(), QPoint(60, 50));
    p.Stop();
    QCOMPARE(p.Ini(), first);
  }

  void HiddenTitleBar_data() {
    QTest::addColumn<bool>("hide");
    QTest::newRow("HideTitlebar on") << true;
    QTest::newRow("HideTitlebar off") << false;
  }
  void HiddenTitleBar() {
    QFETCH(bool, hide);
    Program p;
    p.WriteIni(QStringLiteral("[Design]\nHideTitlebar=%1\n").arg(hide));
    p.Start();
    MainWindow& main = p.Main();

    main.PreparePopupMenu();
    QVERIFY(!RestoreSizeItem(main)->isVisible());

    main.Maximise();
    QVERIFY(main.IsMaximised());
    QCOMPARE(main.isFullScreen(), hide);
    QCOMPARE(main.menuBar()->isVisible(), !hide);
    if (hide) {
      // The scene covers the screen's whole height.
      QTRY_COMPARE(Scene(main)->height(), main.screen()->geometry().height());
    }
    main.PreparePopupMenu();
    QCOMPARE(RestoreSizeItem(main)->isVisible(), hide);

    if (hide) {
      RestoreSizeItem(main)->trigger();
      QVERIFY(!main.IsMaximised());
      QVERIFY(!main.isFullScreen());
      QVERIFY(main.menuBar()->isVisible());
      main.PreparePopupMenu();
      QVERIFY(!RestoreSizeItem(main)->isVisible());
    }
  }

  void MaximisedByTheDesktopHidesTheTitleBarWhenAsked() {
    Program p;
    p.WriteIni("[Design]\nHideTitlebar=1\n");
    p.Start();
    MainWindow& main = p.Main();
    main.showMaximized();
    QTRY_VERIFY(main.isFullScreen());
    QVERIFY(main.TitlebarHidden());
    QVERIFY(!main.menuBar()->isVisible());
    // Leaving full-screen by other means brings the bars back.
    main.showNormal();
    QVERIFY(!main.TitlebarHidden());
    QVERIFY(main.menuBar()->isVisible());
  }

  void ScenePaintsBackgroundBallsAndStringsInOrder() {
    Program p;
    p.WriteIni("[Color]\nbackground=255\ncol_ball_brush=65280\ncol_line_normal=16711680\n");
    p.Start();
    p.Scene({QPoint(100, 100), QPoint(200, 100)}, {{0, 1}});
    p.Model().Draw();
    const QImage frame = Scene(p.Main())->grab().toImage();
    QCOMPARE(frame.pixelColor(20, 20), QColor(255, 0, 0));    // background, red
    QCOMPARE(frame.pixelColor(103, 103), QColor(0, 255, 0));  // ball fill, green
    QCOMPARE(frame.pixelColor(150, 106), QColor(0, 0, 255));  // string, blue
    QCOMPARE(frame.pixelColor(110, 106), QColor(0, 0, 255));  // string over the ball
  }

  void WindowColourFollowsTheModelAtTheFirstShowing() {
    Program p;
    p.WriteIni("[Color]\nbackground=16711680\n");
    p.Start(false);
    QCOMPARE(Scene(p.Main())->WindowColour(), Colour(0));  // black until shown
    p.Main().show();
    QCOMPARE(Scene(p.Main())->WindowColour(), Colour(0xFF0000));
  }
};

std::unique_ptr<QObject> MakeMainFormTest() { return std::make_unique<MainWindowTest>(); }

#include "MainWindowTest.moc"
