// The main window's life: creation, first showing, closing and destruction; the clock; the frame
// (maximised with or without title bar) and the placements of the windows.
#include "ui/main_window/MainWindow.h"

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
#include <cerrno>

#include "clock/ModelClock.h"
#include "language/UserMessages.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "model/file/ReplacingFile.h"
#include "model/file/TextFile.h"
#include "settings/DataFolder.h"
#include "settings/IniFile.h"
#include "settings/ProgramSettings.h"
#include "settings/WindowPlacement.h"
#include "sound/MidiCapture.h"
#include "sound/MidiInDevice.h"
#include "sound/MidiPort.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/AppIcon.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/help/Help.h"
#include "ui/main_window/ExportCommand.h"
#include "ui/main_window/RecoveryKeeper.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

namespace tamble {

namespace {

// A tool window as placement sees it: its frame's position and its inner size, under the keys the
// settings table gives it.
class ToolWindowPlacement : public PlacedWindow {
 public:
  ToolWindowPlacement(QWidget& window, QString key_prefix)
      : window_(window), key_prefix_(std::move(key_prefix)) {}
  QString KeyPrefix() const override { return key_prefix_; }
  QRect NormalBounds() const override { return QRect(window_.pos(), window_.size()); }
  void SetBounds(const QRect& bounds) override {
    window_.move(bounds.topLeft());
    window_.resize(bounds.size());
  }
  int State() const override { return kStateNormal; }
  void SetState(int) override {}

 private:
  QWidget& window_;
  QString key_prefix_;
};

// The main window as placement sees it: maximised also means maximised without title bar.
class MainWindowPlacement : public PlacedWindow {
 public:
  explicit MainWindowPlacement(MainWindow& window) : window_(window) {}
  QString KeyPrefix() const override { return QString(); }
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
  MainWindow& window_;
};

}  // namespace

MainWindow::MainWindow(MidiOutService* midi, QWidget* parent)
    : QMainWindow(parent), midi_service_(midi) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Tamble"));
  setWindowIcon(TambleIcon());

  scene_view_ = new SceneView(this);
  scene_view_->setObjectName(QStringLiteral("SceneView"));
  scene_view_->SetEvents(this);
  scene_view_->SetBackground(&background_);
  scene_view_->SetLock(&lock_);
  setCentralWidget(scene_view_);
  // The size as designed; the stored placement replaces it at the first showing.
  resize(632, 491);

  BuildMenus();

  // F1 opens the help of this window; the tool windows answer F1 themselves.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [] { ShowHelpContext(kHelpMainWindow); });

  SetUpModelAndPort();
  SetUpHistory();
}

MainWindow::~MainWindow() { TearDown(); }

void MainWindow::SetToolWindows(SoundWindow* sound, ParameterWindow* param, DesignWindow* design,
                                AboutBox* about) {
  sound_window_ = sound;
  parameter_window_ = param;
  design_window_ = design;
  about_box_ = about;
  SetUpMidiControls();
}

void MainWindow::TearDown() {
  // The input hands its messages to the clock: it closes first. From here on no other thread
  // touches the model or the port.
  midi_input_.reset();
  clock_->Stop();
  // An export still being written is cancelled: its thread ends before anything goes.
  delete export_;
  export_ = nullptr;
  // The history's steps put the model back; they go before it.
  delete history_;
  history_ = nullptr;
  // The model goes before the port it borrows; the scene view must not paint a freed model.
  scene_view_->SetModel(nullptr);
  model_.reset();
  midi_port_.reset();
  settings_file_.reset();
  background_.picture = QImage();
}

void MainWindow::setVisible(bool visible) {
  // The first showing runs before the window reaches the screen, so that it appears where and as
  // large as it was last time.
  const bool first_showing = visible && !shown_once_;
  if (first_showing) {
    shown_once_ = true;
    PrepareFirstShowing();
  }
  QMainWindow::setVisible(visible);
  // The parameter window PrepareFirstShowing asked for goes up only now. A window manager learns that a tool
  // window belongs to the main window only when the main window is on screen first; one shown
  // earlier is taken for a window of its own, and ends up above the program's dialogs, or hidden
  // behind the main window once that covers the screen.
  if (first_showing && startup_.ShowParamDlg && parameter_window_) parameter_window_->show();
}

void MainWindow::PrepareFirstShowing() {
  // The clock starts at the end: until then this thread is the only one on the model and the port.
  RestorePlacements();
  EnableXYRotation();
  // The parameter window goes up right after the main window (see setVisible).
  ReadShowingSettings(*settings_file_, startup_);
  SetWindowColour(Edit().model().background);
  if (!QFileInfo(startup_.LastFile).isFile()) startup_.LastFile.clear();

  // The file named on the command line comes first; one that cannot be opened is reported, and
  // the start goes on as without it.
  bool loaded = false;
  if (!file_to_open_.isEmpty()) {
    if (QFileInfo(file_to_open_).isFile()) {
      loaded = LoadAtStart(QFileInfo(file_to_open_).absoluteFilePath());
    } else {
      ShowFileError(
          FileError(FileError::Action::kRead, file_to_open_.toStdString(), ErrnoReason(ENOENT)));
    }
  }
  if (!loaded && !startup_.LastFile.isEmpty()) loaded = LoadAtStart(startup_.LastFile);
  // The model starts as its file holds it, unless the ring could not be written.
  if (loaded || BuildStartRing()) {
    history_->MarkSaved();
  } else {
    history_->MarkUnsaved();
  }
  SetTitle();
  ApplyClockSettings();
  // Edits a recovery copy kept from a run that ended without saving them: restored on request.
  OfferRecovery();
  clock_->Start();
}

bool MainWindow::LoadAtStart(const QString& path) {
  try {
    const std::optional<ModelFileContents> contents = ReadModelFile(path.toStdString());
    if (contents) ApplyModelFile(Edit().model(), *contents);
  } catch (const std::exception& error) {
    // The file is there but cannot be read, or is no model file: say so, and start with the ring
    // (or the last file) instead of an empty window. The file is left as it is.
    ShowFileError(error);
    return false;
  }
  model_file_ = path;
  return true;
}

bool MainWindow::BuildStartRing() {
  // The client area must have its size before the balls are spread over it.
  if (layout()) layout()->activate();
  const int width = scene_view_->ClientWidth();
  const int height = scene_view_->ClientHeight();
  {
    auto edit = Edit();
    Structure& model = edit.model();
    // The ring's strings join balls 0 to 11: start from an empty model whatever a failed load
    // left.
    model.Clear();
    RandomSource& random = SharedRandom();
    for (int i = 0; i < 12; ++i) {
      const int y = 10 + random.Below(height - 20);
      const int x = 10 + random.Below(width - 20);
      model.AddBall(x, y, kMiddleDepth);
    }
    for (int i = 0; i < 11; ++i) model.JoinBalls(i, i + 1);
    model.JoinBalls(11, 0);
  }
  model_file_ = DefaultModelPath();
  try {
    WriteModelTo(model_file_);
    return true;
  } catch (const std::exception& error) {
    ShowFileError(error);
    return false;
  }
}

void MainWindow::SetTitle() {
  // The mark stands outside the angle brackets, which hold the path and nothing else.
  const bool modified = history_ && history_->Modified();
  setWindowTitle(
      QStringLiteral("Tamble  - %1<%2>")
          .arg(modified ? QStringLiteral("*") : QString(), QDir::toNativeSeparators(model_file_)));
}

void MainWindow::ShowFileError(const std::exception& error) {
  Prompts().ShowError(this, FileErrorMessage(error));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The user's close (menu, close box) asks about unsaved edits; a signal's, or the session's end,
  // asks nothing. A signal that comes while the question is open closes the window even so.
  const bool asks = !closed_ && !close_unasked_ && !qApp->isSavingSession();
  if (asks && !MayClose() && !close_unasked_) {
    event->ignore();
    return;
  }
  if (!closed_) {
    closed_ = true;
    FinishClosing();
  }
  QMainWindow::closeEvent(event);
  emit Closed();
}

void MainWindow::CloseWithoutAsking() {
  close_unasked_ = true;
  // A dialog box open now (a question, a file picker) would hold the program in its own loop.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  close();
}

void MainWindow::FinishClosing() {
  // The last tick ends here; the settings below read the model as it stands still. Whoever
  // followed this clock stops with it, and no input hands the clock anything more.
  midi_input_.reset();
  clock_->Stop();
  clock_->SendStopIfStarted();
  // Edits closed away without a question (a termination signal, the session's end) are kept for
  // the next start; saved or thrown away, their copy goes.
  if (history_ && history_->Modified() && !edits_thrown_away_) {
    recovery_->KeepNow();
  } else {
    recovery_->Remove();
  }
  try {
    WriteClosingSettings();
  } catch (const IniWriteError& error) {
    // The keys after the failing one are not written; the program still closes.
    Prompts().ShowError(this, QString::fromStdString(error.what()));
  }
  Edit().port().Close();
}

void MainWindow::EnableXYRotation() {
  const bool is3D = Edit().model().is3D;
  if (parameter_window_) parameter_window_->EnableXYRotation(is3D);
}

void MainWindow::Tick() {
  // The step, its notes and the frame it hands to the scene view, all under the lock: an edit from
  // the window lands between two steps, never inside one.
  auto edit = Edit();
  if (tick_observer_) tick_observer_();
  edit.model().Step(true);
  edit.model().Draw();
}

void MainWindow::ClockTick(const ModelClock::TickInfo& info) {
  auto edit = Edit();
  // The tick's messages are kept at the tick's own time, on the beat grid.
  capture_clock_->EnterTick(
      std::chrono::duration_cast<std::chrono::microseconds>(info.due.time_since_epoch()).count());
  if (info.new_grid) capture_->MarkGrid(info.index, info.tempo_centi);
  Tick();
  capture_clock_->LeaveTick();
}

void MainWindow::SilenceAllStrings() {
  auto edit = Edit();
  Structure& model = edit.model();
  for (auto& string : model.strings) model.SilenceString(*string);
}

ModelEdit MainWindow::Edit() { return ModelEdit(lock_, *model_, *midi_port_); }

std::unique_ptr<MidiOutput> MainWindow::OpenMidiDevice(int id) {
  // Opening touches only the service behind the port, which no other thread uses.
  return midi_port_->OpenDevice(id);
}

void MainWindow::RepaintBackground() { scene_view_->update(); }

void MainWindow::SetWindowColour(Colour colour) { scene_view_->SetWindowColour(colour); }

// --- Placement ----------------------------------------------------------------------------------

void MainWindow::RestorePlacements() {
  MainWindowPlacement main(*this);
  LoadWindowPlacement(main, *settings_file_,
                      DefaultInteger(kGeneralSection, QStringLiteral("WinWidth")),
                      DefaultInteger(kGeneralSection, QStringLiteral("WinHeight")));
  const QPoint origin = NormalBounds().topLeft();
  const int l = origin.x();
  const int t = origin.y();
  if (sound_window_) {
    ToolWindowPlacement sound(*sound_window_, kSoundWindowKeys);
    LoadToolWindowPlacement(sound, *settings_file_, l + 50, t + 50, 0, 0);
  }
  if (design_window_) {
    ToolWindowPlacement design(*design_window_, kDesignWindowKeys);
    LoadToolWindowPlacement(design, *settings_file_, l + 150, t + 150, 0, 0);
  }
  if (parameter_window_) {
    ToolWindowPlacement param(*parameter_window_, kParameterWindowKeys);
    const QSize size = parameter_window_->DefaultSize();
    LoadToolWindowPlacement(param, *settings_file_, l + 100, t + 100, size.width(), size.height());
  }
}

void MainWindow::SavePlacements() {
  MainWindowPlacement main(*this);
  SaveWindowPlacement(main, *settings_file_);
  const std::pair<QWidget*, const QString*> tool_windows[] = {
      {sound_window_, &kSoundWindowKeys},
      {design_window_, &kDesignWindowKeys},
      {parameter_window_, &kParameterWindowKeys}};
  for (const auto& [window, keys] : tool_windows) {
    if (!window) continue;
    ToolWindowPlacement placement(*window, *keys);
    SaveToolWindowPlacement(placement, *settings_file_);
  }
}

// --- Frame ----------------------------------------------------------------------------------------

bool MainWindow::IsMaximised() const {
  return titlebar_hidden_ ||
         (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != Qt::WindowNoState;
}

void MainWindow::Maximise() {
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

void MainWindow::RestoreNormal() {
  titlebar_hidden_ = false;
  menuBar()->show();
  setWindowState(windowState() &
                 ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QRect MainWindow::NormalBounds() const {
  if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) ==
      Qt::WindowNoState) {
    return QRect(pos(), size());
  }
  QRect normal = normalGeometry();
  if (!normal.isValid()) normal = geometry();
  return QRect(normal.topLeft() - frame_offset_, normal.size());
}

void MainWindow::BringToFront() {
  if (windowState().testFlag(Qt::WindowMinimized)) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  }
  show();
  raise();
  activateWindow();
}

void MainWindow::showEvent(QShowEvent* event) {
  // The last moment before the window goes on screen.
  if (!event->spontaneous() && !frame_placed_) {
    frame_placed_ = true;
    KeepFramePlace();
  }
  QMainWindow::showEvent(event);
}

void MainWindow::KeepFramePlace() {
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

void MainWindow::RememberFrameOffset() {
  if (isVisible() && windowState() == Qt::WindowNoState) {
    frame_offset_ = geometry().topLeft() - pos();
  }
}

void MainWindow::moveEvent(QMoveEvent* event) {
  RememberFrameOffset();
  QMainWindow::moveEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  RememberFrameOffset();
  QMainWindow::resizeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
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
