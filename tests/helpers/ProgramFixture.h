// The whole program in a test: a fresh TAMBLE_HOME, a MIDI recorder in place of the devices and
// scripted inputs in place of the system's,
// prompts answered in advance, and the five windows created as the program creates them. The test
// holds the model's lock, as the window's handlers do while they run: the clock, which ticks on
// its own thread from the first showing, steps only while the test lets go of it (LetTicksRun),
// so that what the test reads of the model and the recorder holds still.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "app/TambleApplication.h"
#include "clock/ModelClock.h"
#include "model/Structure.h"
#include "settings/DataFolder.h"
#include "sound/devices/MidiRecorder.h"
#include "sound/devices/ScriptedMidiInputs.h"
#include "tests/helpers/ScriptedPrompts.h"
#include "ui/main_window/MainWindow.h"

namespace tamble::testing {

// A component of the main window, found by its name: the window keeps its components to itself
// and gives each its name as its object name.
template <typename T>
T* Component(const MainWindow& main, const char* name) {
  T* found = main.findChild<T*>(QLatin1String(name));
  if (!found) qFatal("the main window has no %s", name);
  return found;
}

// Component lookups under the components' own names: SettingsMenu(main)->actions(), ...
#define TAMBLE_MAIN_WINDOW_COMPONENT(Type, Name) \
  inline Type* Name(const MainWindow& main) { return Component<Type>(main, #Name); }
inline SceneView* Scene(const MainWindow& main) { return Component<SceneView>(main, "SceneView"); }
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, FileMenu)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, SettingsMenu)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, MouseMenu)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, HelpMenu)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, PopupMenu)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, PopupMouseMenu)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, OpenItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, SaveItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, SaveAsItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, ContentsItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, AboutItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, AddBallItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, DeleteBallItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, RestoreSizeItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, SoundWindowAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, ParameterWindowAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, DesignWindowAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, AllowJoinAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, AllowCutAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, ThreeDAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, CutStringAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, UndoAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, RedoAction)
TAMBLE_MAIN_WINDOW_COMPONENT(UndoHistory, History)
#undef TAMBLE_MAIN_WINDOW_COMPONENT

// One entry of a settings file, in file order.
struct IniEntry {
  QString section;
  QString key;
  QString value;
  bool operator==(const IniEntry& o) const {
    return section == o.section && key == o.key && value == o.value;
  }
};

// Reads a settings file into its entries, in order (comments and blank lines left out).
inline QList<IniEntry> ReadIniEntries(const QString& path) {
  QList<IniEntry> entries;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return entries;
  QString section;
  for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    entries.append({section, line.left(eq), line.mid(eq + 1)});
  }
  return entries;
}

class Program {
 public:
  Program() {
    home_ok = home.isValid();
    qputenv("TAMBLE_HOME", home.path().toUtf8());
  }
  ~Program() { Destroy(); }

  // Creates the five windows; `show` also shows the main window (its first showing).
  void Start(bool show = true) {
    windows = std::make_unique<TambleWindows>(&midi, &inputs);
    hold.emplace(Main().Lock());
    if (show) {
      Main().show();
      QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    }
  }
  // Closes the main window and destroys the windows.
  void Stop() {
    if (!windows) return;
    Main().close();
    Destroy();
  }
  // Destroys the windows, closed or not.
  void Destroy() {
    hold.reset();  // the lock goes with the main window
    windows.reset();
  }
  // Runs the event loop for `ms` milliseconds with the lock given up: the clock ticks meanwhile.
  void LetTicksRun(int ms) {
    ModelUnlocked let_go(Main().Lock());
    QTest::qWait(ms);
  }

  MainWindow& Main() { return *windows->main_window; }
  Structure& Model() { return Main().Edit().model(); }

  QString IniPath() const { return home.path() + '/' + QLatin1String(kSettingsFileName); }
  void WriteIni(const QString& text) {
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
  }
  QList<IniEntry> Ini() const { return ReadIniEntries(IniPath()); }
  // The value of a key, or a null string when the key is missing.
  QString IniValue(const QString& section, const QString& key) const {
    for (const IniEntry& e : Ini()) {
      if (e.section.compare(section, Qt::CaseInsensitive) == 0 &&
          e.key.compare(key, Qt::CaseInsensitive) == 0) {
        return e.value;
      }
    }
    return QString();
  }

  // Stops the clock and replaces the balls and strings, so that a test acts on a scene it knows.
  // Balls are given as top-left corners; strings as index pairs. Strings that ticks before it set
  // sounding (the clock runs from the first showing) end their notes first, as every replacement
  // in the program does, so that the port counts no holder of a key that no string holds.
  void Scene(const QList<QPoint>& balls, const QList<QPair<int, int>>& strings) {
    Main().Clock().Stop();
    Structure& m = Model();
    for (auto& string : m.strings) m.SilenceString(*string);
    m.Clear();
    for (const QPoint& p : balls) m.AddBall(p.x(), p.y(), 500);
    for (const auto& s : strings) m.JoinBalls(s.first, s.second);
    for (auto& ball : m.balls) {
      ball->shape->width = m.ball_d;
      ball->shape->height = m.ball_d;
    }
  }

  bool home_ok = false;
  QTemporaryDir home;
  MidiRecorder midi;
  ScriptedMidiInputs inputs;
  ScriptedPrompts prompts;
  std::unique_ptr<TambleWindows> windows;
  std::optional<ModelLockGuard> hold;  // the test's hold on the lock, from Start to Destroy
};

// Synthesised mouse events on the scene, delivered at once and in order.
inline void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons,
                    modifiers);
  QCoreApplication::sendEvent(target, &event);
}
inline void Press(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::MouseButtons also_held = {}) {
  SendMouse(target, QEvent::MouseButtonPress, at, button, also_held | button);
}
inline void Release(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::MouseButtons still_held = {}) {
  SendMouse(target, QEvent::MouseButtonRelease, at, button, still_held);
}
inline void Move(QWidget* target, QPoint at, Qt::MouseButtons held = {},
                 Qt::KeyboardModifiers modifiers = {}) {
  SendMouse(target, QEvent::MouseMove, at, Qt::NoButton, held, modifiers);
}

}  // namespace tamble::testing
