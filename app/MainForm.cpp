// The main window's life: creation, first showing, closing and destruction; the clock; the frame
// (maximised with or without title bar) and the placements of the windows.
#include "app/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "app/DataFolder.h"
#include "app/ExportCommand.h"
#include "app/IniFile.h"
#include "app/ProgramSettings.h"
#include "app/SimulationTimer.h"
#include "app/StartupProbe.h"
#include "app/TimingProbe.h"
#include "app/UserMessages.h"
#include "dialogs/About.h"
#include "dialogs/AppIcon.h"
#include "dialogs/DsgnDlg.h"
#include "dialogs/PrmDlg.h"
#include "dialogs/SndDlg.h"
#include "dialogs/UserPrompts.h"
#include "model/NodeBond.h"
#include "model/Random.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "support/Help.h"
#include "support/Usr_env.h"

namespace tamble {

namespace {

// A tool window as placement sees it: its frame's position and its inner size.
class ToolWindowPlacement : public PlacedWindow {
 public:
  explicit ToolWindowPlacement(QWidget& window) : window_(window) {}
  QString Name() const override { return window_.objectName(); }
  QRect NormalBounds() const override { return QRect(window_.pos(), window_.size()); }
  void SetBounds(const QRect& bounds) override {
    window_.move(bounds.topLeft());
    window_.resize(bounds.size());
  }
  int State() const override { return kStateNormal; }
  void SetState(int) override {}

 private:
  QWidget& window_;
};

// The main window as placement sees it: maximised also means maximised without title bar.
class MainWindowPlacement : public PlacedWindow {
 public:
  explicit MainWindowPlacement(TTambleMainForm& window) : window_(window) {}
  QString Name() const override { return window_.objectName(); }
  QRect NormalBounds() const override { return window_.NormalBounds(); }
  void SetBounds(const QRect& bounds) override {
    window_.move(bounds.topLeft());
    window_.resize(bounds.size());
  }
  int State() const override {
    if (window_.windowState().testFlag(Qt::WindowMinimized)) return kStateMinimised;
    return window_.IsMaximised() ? kStateMaximised : kStateNormal;
  }
  void SetState(int state) override {
    if (state == kStateMaximised) {
      window_.Maximise();
    } else {
      window_.RestoreNormal();
    }
  }

 private:
  TTambleMainForm& window_;
};

}  // namespace

TTambleMainForm::TTambleMainForm(MidiOutService* midi, QWidget* parent)
    : QMainWindow(parent), midi_service_(midi) {
  setObjectName(QStringLiteral("TambleMainForm"));
  setWindowTitle(QStringLiteral("Tamble"));
  setWindowIcon(TambleIcon());

  BackShape = new SceneView(this);
  BackShape->setObjectName(QStringLiteral("BackShape"));
  BackShape->SetEvents(this);
  BackShape->SetBackground(&background_);
  BackShape->SetLock(&lock_);
  setCentralWidget(BackShape);
  // The size as designed; the stored placement replaces it at the first showing.
  resize(632, 491);

  // The ticks run on the clock's own thread, so that nothing the window does (a slow repaint, a
  // busy display, a dialog) holds up the simulation and its sound.
  Timer1 = new SimulationTimer(kTickMs, lock_, [this] { Timer1Timer(); }, this);
  Timer1->setObjectName(QStringLiteral("Timer1"));

  BuildMenus();

  // F1 opens the help of this window; the tool windows answer F1 themselves.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [] { ShowHelpContext(kHelpMainWindow); });

  FormCreate();
  SetUpHistory();
}

TTambleMainForm::~TTambleMainForm() { FormDestroy(); }

void TTambleMainForm::SetToolWindows(TSoundDlg* sound, TParamDlg* param, TDesignDlg* design,
                                     TAboutBox* about) {
  SoundDlg = sound;
  ParamDlg = param;
  DesignDlg = design;
  AboutBox = about;
}

void TTambleMainForm::FormDestroy() {
  // From here on no other thread touches the model or the port.
  Timer1->stop();
  // An export still being written is cancelled: its thread ends before anything goes.
  delete export_;
  export_ = nullptr;
  // The history's steps put the model back; they go before it.
  delete history_;
  history_ = nullptr;
  // The model goes before the port it borrows; the scene view must not paint a freed model.
  BackShape->SetModel(nullptr);
  model_.reset();
  midi_port_.reset();
  IniFile.reset();
  background_.BgBitmap = QImage();
}

void TTambleMainForm::setVisible(bool visible) {
  // The first showing runs before the window reaches the screen, so that it appears where and as
  // large as it was last time.
  const bool first_showing = visible && !shown_once_;
  if (first_showing) {
    shown_once_ = true;
    FormShow();
  }
  QMainWindow::setVisible(visible);
  // The parameter window FormShow asked for goes up only now. A window manager learns that a tool
  // window belongs to the main window only when the main window is on screen first; one shown
  // earlier is taken for a window of its own, and ends up above the program's dialogs, or hidden
  // behind the main window once that covers the screen.
  if (first_showing && startup_.ShowParamDlg && ParamDlg) ParamDlg->show();
}

void TTambleMainForm::FormShow() {
  // The clock starts at the end: until then this thread is the only one on the model and the port.
  RestorePlacements();
  EnableXYRotation();
  // The parameter window goes up right after the main window (see setVisible).
  ReadShowingSettings(*IniFile, startup_);
  SetWindowColour(model_->background);
  if (!QFileInfo(startup_.LastFile).isFile()) startup_.LastFile.clear();

  bool loaded = false;
  if (!startup_.LastFile.isEmpty()) {
    DataFileName = startup_.LastFile;
    try {
      model_->LoadFile(DataFileName.toStdString());
      loaded = true;
    } catch (const std::exception& error) {
      // The file is there but cannot be read: say so, and start with the ring instead of an empty
      // window. The unreadable file is left as it is.
      ShowFileError(error);
    }
  }
  // The model starts as its file holds it, unless the ring could not be written.
  if (loaded || BuildStartRing()) {
    history_->MarkSaved();
  } else {
    history_->MarkUnsaved();
  }
  SetTitle();
  Timer1->start();
}

bool TTambleMainForm::BuildStartRing() {
  // The ring's strings join balls 0 to 11: start from an empty model whatever a failed load left.
  model_->Clear();
  // The client area must have its size before the balls are spread over it.
  if (layout()) layout()->activate();
  const int width = BackShape->ClientWidth();
  const int height = BackShape->ClientHeight();
  RandomSource& random = SharedRandom();
  for (int i = 0; i < 12; ++i) {
    const int y = 10 + random.Below(height - 20);
    const int x = 10 + random.Below(width - 20);
    model_->AddNode(x, y, kMiddleDepth);
  }
  for (int i = 0; i < 11; ++i) model_->JoinNodes(i, i + 1);
  model_->JoinNodes(11, 0);
  DataFileName = DefaultModelPath();
  try {
    model_->SaveFile(DataFileName.toStdString());
    return true;
  } catch (const std::exception& error) {
    ShowFileError(error);
    return false;
  }
}

void TTambleMainForm::SetTitle() {
  // The mark stands outside the angle brackets, which hold the path and nothing else.
  const bool modified = history_ && history_->Modified();
  setWindowTitle(QStringLiteral("Tamble  - %1<%2>")
                     .arg(modified ? QStringLiteral("*") : QString(),
                          QDir::toNativeSeparators(DataFileName)));
}

void TTambleMainForm::ShowFileError(const std::exception& error) {
  Prompts().ShowError(this, FileErrorMessage(error));
}

void TTambleMainForm::closeEvent(QCloseEvent* event) {
  // The user's close (menu, close box) asks about unsaved edits; a signal's, or the session's end,
  // asks nothing. A signal that comes while the question is open closes the window even so.
  const bool asks = !closed_ && !close_unasked_ && !qApp->isSavingSession();
  if (asks && !MayClose() && !close_unasked_) {
    event->ignore();
    return;
  }
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  QMainWindow::closeEvent(event);
  emit Closed();
}

void TTambleMainForm::CloseWithoutAsking() {
  close_unasked_ = true;
  // A dialog box open now (a question, a file picker) would hold the program in its own loop.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  close();
}

void TTambleMainForm::FormClose() {
  // The last tick ends here; the settings below read the model as it stands still.
  Timer1->stop();
  WriteClockReport(Timer1->Clock());
  try {
    WriteClosingSettings();
  } catch (const IniWriteError& error) {
    // The keys after the failing one are not written; the program still closes.
    Prompts().ShowError(this, QString::fromStdString(error.what()));
  }
  ModelEdit edit(lock_);
  midi_port_->Close();
}

void TTambleMainForm::EnableXYRotation() {
  bool is3D = false;
  {
    ModelEdit edit(lock_);
    is3D = model_->is3D;
  }
  if (ParamDlg) ParamDlg->EnableXYRotation(is3D);
}

void TTambleMainForm::Timer1Timer() {
  // The step, its notes and the strings it hands to the scene view, all under the lock: an edit
  // from the window lands between two steps, never inside one.
  ModelEdit tick(lock_);
  NoteTimerTick();  // start-up measuring (TAMBLE_STARTUP_PROBE); nothing after the first tick
  model_->Step(true);
}

void TTambleMainForm::RepaintBackground() { BackShape->update(); }

void TTambleMainForm::SetWindowColour(TColor colour) { BackShape->SetWindowColour(colour); }

// --- Placement ----------------------------------------------------------------------------------

void TTambleMainForm::RestorePlacements() {
  MainWindowPlacement main(*this);
  LoadWindowPlacement(main, *IniFile, DefaultInteger(kGeneralSection, QStringLiteral("WinWidth")),
                      DefaultInteger(kGeneralSection, QStringLiteral("WinHeight")));
  const QPoint origin = NormalBounds().topLeft();
  const int l = origin.x();
  const int t = origin.y();
  if (SoundDlg) {
    ToolWindowPlacement sound(*SoundDlg);
    LoadFormPlacement(sound, *IniFile, l + 50, t + 50, 0, 0);
  }
  if (DesignDlg) {
    ToolWindowPlacement design(*DesignDlg);
    LoadFormPlacement(design, *IniFile, l + 150, t + 150, 0, 0);
  }
  if (ParamDlg) {
    ToolWindowPlacement param(*ParamDlg);
    const QSize size = ParamDlg->DefaultSize();
    LoadFormPlacement(param, *IniFile, l + 100, t + 100, size.width(), size.height());
  }
}

void TTambleMainForm::SavePlacements() {
  MainWindowPlacement main(*this);
  SaveWindowPlacement(main, *IniFile);
  for (QWidget* window : {static_cast<QWidget*>(SoundDlg), static_cast<QWidget*>(DesignDlg),
                          static_cast<QWidget*>(ParamDlg)}) {
    if (!window) continue;
    ToolWindowPlacement placement(*window);
    SaveFormPlacement(placement, *IniFile);
  }
}

// --- Frame ----------------------------------------------------------------------------------------

bool TTambleMainForm::IsMaximised() const {
  return titlebar_hidden_ ||
         (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != Qt::WindowNoState;
}

void TTambleMainForm::Maximise() {
  if (background_.HideTitlebar) {
    // Full-screen is the one portable way to keep the title bar off the screen; the menu bar goes
    // too, so the scene fills the screen's whole height. The popup menu leads back.
    titlebar_hidden_ = true;
    menuBar()->hide();
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                   Qt::WindowFullScreen);
  } else {
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) |
                   Qt::WindowMaximized);
  }
}

void TTambleMainForm::RestoreNormal() {
  titlebar_hidden_ = false;
  menuBar()->show();
  setWindowState(windowState() &
                 ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QRect TTambleMainForm::NormalBounds() const {
  if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) ==
      Qt::WindowNoState) {
    return QRect(pos(), size());
  }
  QRect normal = normalGeometry();
  if (!normal.isValid()) normal = geometry();
  return QRect(normal.topLeft() - frame_offset_, normal.size());
}

void TTambleMainForm::BringToFront() {
  if (windowState().testFlag(Qt::WindowMinimized)) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  }
  show();
  raise();
  activateWindow();
}

void TTambleMainForm::showEvent(QShowEvent* event) {
  // The last moment before the window goes on screen.
  if (!event->spontaneous() && !frame_placed_) {
    frame_placed_ = true;
    KeepFramePlace();
  }
  QMainWindow::showEvent(event);
}

void TTambleMainForm::KeepFramePlace() {
  // A window the window system already knows but has not shown yet (it became the parent of a
  // message box shown before it) takes its place as that of its inside, not of its frame: each
  // start after such a box would put it a title bar's height higher than it was. Its frame is
  // placed instead, as for a window that is not known yet.
  if (testAttribute(Qt::WA_WState_Created) && windowHandle() &&
      windowState() == Qt::WindowNoState) {
    // The size first, so that the showing finds the window where it is and leaves the frame's
    // place alone.
    windowHandle()->setGeometry(geometry());
    windowHandle()->setFramePosition(pos());
  }
}

void TTambleMainForm::RememberFrameOffset() {
  if (isVisible() && windowState() == Qt::WindowNoState) {
    frame_offset_ = geometry().topLeft() - pos();
  }
}

void TTambleMainForm::moveEvent(QMoveEvent* event) {
  RememberFrameOffset();
  QMainWindow::moveEvent(event);
}

void TTambleMainForm::resizeEvent(QResizeEvent* event) {
  RememberFrameOffset();
  QMainWindow::resizeEvent(event);
}

void TTambleMainForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateMenus();
  if (event->type() == QEvent::WindowStateChange) {
    // The desktop reports states late and sometimes replays an earlier one (on the way into
    // full-screen, openbox reports the normal state between two full-screen ones), so the bars
    // follow the state last reported: full-screen with HideTitlebar on is the mode without title
    // bar, a plainly normal state ends it, and a maximised one is looked at again once the events
    // of the moment are through.
    const Qt::WindowStates state = windowState();
    const Qt::WindowStates sized = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (state.testFlag(Qt::WindowFullScreen) && background_.HideTitlebar) {
      if (!titlebar_hidden_) {
        titlebar_hidden_ = true;
        menuBar()->hide();
      }
    } else if ((state & sized) == Qt::WindowNoState && titlebar_hidden_) {
      // Left full-screen by the desktop's own means: the bars come back.
      titlebar_hidden_ = false;
      menuBar()->show();
    } else if (state.testFlag(Qt::WindowMaximized) && background_.HideTitlebar) {
      // Maximised by the desktop (title bar button, double-click): go on into the mode without
      // title bar.
      QTimer::singleShot(0, this, [this] {
        const Qt::WindowStates now = windowState();
        if (now.testFlag(Qt::WindowMaximized) && !now.testFlag(Qt::WindowFullScreen) &&
            background_.HideTitlebar) {
          Maximise();
        }
      });
    }
  }
  QMainWindow::changeEvent(event);
}

}  // namespace tamble
