// The whole program in a test: a fresh TAMBLE_HOME, a MIDI recorder in place of the devices,
// prompts answered in advance, and the five windows created as the program creates them. The test
// holds the model's lock, as the window's handlers do while they run: the clock, which ticks on
// its own thread from the first showing, steps only while the test lets go of it (LetTicksRun),
// so that what the test reads of the model and the recorder holds still.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include <QAction>
#include <QMenu>

#include "app/DataFolder.h"
#include "app/MainForm.h"
#include "app/SimulationTimer.h"
#include "app/TambleApplication.h"
#include "model/NodeBond.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/support/ScriptedPrompts.h"

namespace tamble::testing {

// A component of the main window, found by its name: the window keeps its components to itself
// and gives each its name as its object name.
template <typename T>
T* Component(const TTambleMainForm& main, const char* name) {
  T* found = main.findChild<T*>(QLatin1String(name));
  if (!found) qFatal("the main window has no %s", name);
  return found;
}

// Component lookups under the components' own names: Setup1(main)->actions(), ...
#define TAMBLE_MAIN_WINDOW_COMPONENT(Type, Name) \
  inline Type* Name(const TTambleMainForm& main) { return Component<Type>(main, #Name); }
TAMBLE_MAIN_WINDOW_COMPONENT(SceneView, BackShape)
TAMBLE_MAIN_WINDOW_COMPONENT(SimulationTimer, Timer1)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, File1)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, Setup1)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, MouseOpeItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, Help1)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, PopupMenu1)
TAMBLE_MAIN_WINDOW_COMPONENT(QMenu, PopMoseOpeItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, FileOpenItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, FileSaveItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, FileSaveAsItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, ContentsItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, AboutItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, PopAddItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, PopDelItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, PopRestoreItem)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, ShowSndDlgAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, ShowPrmDlgAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, ShowDsgnAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, AllowJoinAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, AllowCutAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, Show3DAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, DelBondAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, UndoAction)
TAMBLE_MAIN_WINDOW_COMPONENT(QAction, RedoAction)
TAMBLE_MAIN_WINDOW_COMPONENT(ModelHistory, History)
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

  // Creates the five windows (running FormCreate); `show` also shows the main window (FormShow).
  void Start(bool show = true) {
    windows = std::make_unique<TambleWindows>(&midi);
    hold.emplace(Main().Lock());
    if (show) {
      Main().show();
      QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    }
  }
  // Closes the main window (FormClose) and destroys the windows (FormDestroy).
  void Stop() {
    if (!windows) return;
    Main().close();
    Destroy();
  }
  // Destroys the windows (FormDestroy), closed or not.
  void Destroy() {
    hold.reset();  // the lock goes with the main window
    windows.reset();
  }
  // Runs the event loop for `ms` milliseconds with the lock given up: the clock ticks meanwhile.
  void LetTicksRun(int ms) {
    ModelUnlocked let_go(Main().Lock());
    QTest::qWait(ms);
  }

  TTambleMainForm& Main() { return *windows->TambleMainForm; }
  NodeBond& Model() { return Main().Model(); }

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
  // Balls are given as top-left corners; strings as index pairs.
  void Scene(const QList<QPoint>& balls, const QList<QPair<int, int>>& strings) {
    Timer1(Main())->stop();
    NodeBond& m = Model();
    m.Clear();
    for (const QPoint& p : balls) m.AddNode(p.x(), p.y(), 500);
    for (const auto& s : strings) m.JoinNodes(s.first, s.second);
    for (auto& node : m.nodes) {
      node->shape->width = m.ball_d;
      node->shape->height = m.ball_d;
    }
  }

  bool home_ok = false;
  QTemporaryDir home;
  MidiRecorder midi;
  ScriptedPrompts prompts;
  std::unique_ptr<TambleWindows> windows;
  std::optional<ModelEdit> hold;  // the test's hold on the lock, from Start to Destroy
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
