// The main window: owns the model, the MIDI port, the lock over both and the settings file; drives
// the simulation from its clock, which ticks on a thread of its own at the tempo (50 ms at the
// default), sends or follows MIDI clock, and pauses; opens the MIDI input; offers every command in
// its main menu and its popup menu; turns presses and moves on the bare background into model
// calls; loads and saves model files. Its components are its own: each carries its name as its
// object name, by which tests find it, and only the window itself sets them.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "clock/ClockSettings.h"
#include "clock/ModelClock.h"
#include "clock/ModelLock.h"
#include "language/Translations.h"
#include "model/file/ModelFile.h"
#include "settings/BackgroundState.h"
#include "settings/SettingsTable.h"
#include "sound/MidiBindings.h"
#include "ui/scene/SceneView.h"
#include "ui/tool_windows/MainWindowAccess.h"
#include "ui/undo/UndoHistory.h"

class QAction;
class QMenu;

namespace tamble {

class ExportCommand;
class RecoveryKeeper;
class MidiCapture;
class MidiInput;
class MidiInService;
class MidiOutService;
class TickCaptureClock;
class Structure;
class MidiPort;
class IniFile;
class SoundWindow;
class ParameterWindow;
class DesignWindow;
class AboutBox;
class MidiControlInbox;
class MidiLearn;

class MainWindow : public QMainWindow,
                   public MainWindowAccess,
                   public SceneEvents,
                   private UndoHistory::Window {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 50;           // Timer1's interval at the default tempo
  static constexpr int kSettingsVersion = 86;  // "Version" is raised to this
  static constexpr int kOpenRetryMs = 250;     // an open request waits for a dialog box this long

  // Runs SetUpModelAndPort. `midi` (borrowed, outliving the window) stands in for the system's MIDI
  // devices when given; tests pass a recorder.
  explicit MainWindow(MidiOutService* midi = nullptr, QWidget* parent = nullptr);
  // Runs TearDown.
  ~MainWindow() override;

  // The windows created after this one (borrowed; any may be null). Must be set before the window
  // is first shown, which places and shows them.
  void SetToolWindows(SoundWindow* sound, ParameterWindow* param, DesignWindow* design,
                      AboutBox* about);

  // The clock that steps the model, on a thread of its own; off until the first showing.
  ModelClock& Clock() { return *clock_; }
  // The MIDI inputs to list and open (borrowed, outliving the window) in place of the system's;
  // tests pass their own. Set before the first showing. Without it, a window given its own MIDI
  // devices has no inputs.
  void SetMidiInputs(MidiInService* inputs) { inputs_ = inputs; }
  // The tempo, MIDI clock and input settings as the user chose them (read at creation, written
  // at closing).
  ClockSettings& Clocking() { return clock_settings_; }
  // Runs `observer` at every tick, on the clock's thread under the lock, just before the step
  // (measuring aids use it). Set before the window is first shown.
  void SetTickObserver(std::function<void()> observer) { tick_observer_ = std::move(observer); }

  // The controls played from the MIDI input: their bindings (read at creation, written at closing)
  // and what learns and applies them; the controls are known from SetToolWindows on.
  MidiBindings& MidiControlBindings() { return midi_bindings_; }
  MidiLearn& MidiControls() { return *midi_learn_; }

  // Everything the port has sent lately, which the file menu's export writes.
  MidiCapture& Capture() { return *capture_; }

  // MainWindowAccess
  ModelEdit Edit() override;
  std::unique_ptr<MidiOutput> OpenMidiDevice(int id) override;
  BackgroundState& Background() override { return background_; }
  void RepaintBackground() override;
  void SetWindowColour(Colour colour) override;
  // Every edit of the hand (a command, a tool window's push) goes through here: one undo step.
  void UndoableEdit(const QString& name, const std::function<void(ModelEdit&)>& edit) override;
  ClockSettings ClockChoices() override { return clock_settings_; }
  void SetTempo(int tempo_centi) override;
  void SetSendClock(bool on) override;
  void SetFollowClock(bool on) override;
  std::vector<std::string> MidiInputNames() override;
  bool ChooseMidiInput(const std::string& name) override;
  bool MidiInputOpen() const override { return midi_input_ != nullptr; }
  ModelClock::FollowerStatus IncomingClock() override;
  void MidiDeviceChanging() override;
  void MidiDeviceChanged() override;

  // The lock over the model and the port, for a test that holds the model still (the windows
  // reach both through Edit).
  ModelLock& Lock() { return lock_; }

  // The model file the window shows in its title and saves to (also the history's).
  QString ModelFile() const override { return model_file_; }
  // The window's own settings as read at its first showing.
  const StartupSettings& Startup() const { return startup_; }

  // --- Handlers ----------------------------------------------------------------------------------
  // One tick: a step of the model under the lock. Timer1 runs it on the clock's thread; a test may
  // run it on its own.
  void Tick();
  // The clock's tick: the capture keeps its messages at the tick's time, and marks where a new
  // beat grid begins; then Tick.
  void ClockTick(const ModelClock::TickInfo& info);
  // Ends every sounding note (the clock's pause, an incoming Stop); the lock is held.
  void SilenceAllStrings();
  // The file menu's pause: no ticks until it is unchecked again.
  void TogglePause();
  void OpenFile();
  // Opens the model file at `path` (the open command after its dialog): one step of the history.
  // A file that cannot be read or is no model file is reported, and nothing changes.
  void OpenPath(const QString& path);
  // Another copy of the program, started with `path`, asks this one to open it: the window comes
  // to the front and, once no dialog box of its own is open, asks about unsaved edits and opens
  // the file, which must exist.
  void OpenRequested(const QString& path);
  // The model file to open at the first showing instead of the last one (the command line's).
  void SetFileToOpen(const QString& path) { file_to_open_ = path; }
  void Save();
  void SaveAs();
  void ExportPerformance();
  void Exit();
  void OpenHelpContents();
  void ShowAboutBox();
  void AddBall();
  void DeleteBall();
  void RestoreSize();
  // The settings menu's language items: the interface in `language` at once, and at later starts.
  void ChooseLanguage(InterfaceLanguage language);
  void PreparePopupMenu();
  // Every action's update rule: check marks and enabled states from the present state.
  void UpdateActions();
  void ToggleSoundWindow();
  void ToggleParameterWindow();
  void ToggleDesignWindow();
  void ToggleAllowJoin();
  void ToggleAllowCut();
  void Toggle3D();
  void CutString();
  void Undo();
  void Redo();
  // SceneEvents: the background's mouse handlers and the popup menu.
  void BackgroundMouseDown(MouseButton button, int x, int y) override;
  void BackgroundMouseMove(int x, int y) override;
  void PopupMenuAtScreen(const QPoint& screen) override;
  void BallGestureBegins() override;
  void BallGestureEnds() override;

  // Closes the window without asking about unsaved edits, and ends any dialog box it has open: a
  // termination signal closes it so, and nothing may keep the program from ending then.
  void CloseWithoutAsking();

  // --- The frame ---------------------------------------------------------------------------------
  // Maximises; with HideTitlebar on, the window covers its whole screen with no title bar and no
  // menu bar (full-screen), until RestoreNormal.
  void Maximise();
  // The normal window, with its title bar and menu bar.
  void RestoreNormal();
  // Maximised, with or without the title bar.
  bool IsMaximised() const;
  // In the maximised mode without title bar and menu bar.
  bool TitlebarHidden() const { return titlebar_hidden_; }
  // The window's bounds in its normal state (left and top of the frame, inner size).
  QRect NormalBounds() const;
  // At the request of a copy started later: restored if minimised (to the state it had before),
  // raised and activated.
  void BringToFront();

  // The rows of the two tables the menus are built from (MainWindowMenus.cpp).
  struct MenuAction;
  struct MenuLayout;

 signals:
  // The window has closed (FinishClosing has run): the program ends.
  void Closed();

 public:
  // Runs PrepareFirstShowing when the window is shown for the first time, before it reaches the screen.
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The window's life: creation (from the constructor), first showing, closing, destruction.
  void SetUpModelAndPort();
  void PrepareFirstShowing();
  void FinishClosing();
  void TearDown();

  // The menus, from two tables (MainWindowMenus.cpp): the actions, and which menus hold them.
  static const std::vector<MenuAction>& MenuActions();
  static const std::vector<MenuLayout>& MenuLayouts();
  // Builds them in stages: every action; each menu with its items and submenus; the language
  // items; then their captions, and what keeps them up to date and answers F1.
  void BuildMenus();
  void CreateActions();
  void FillMenu(const MenuLayout& layout, QMenu* menu);
  void AddLanguageItems();
  void WatchMenus();
  // Every caption of the menus, in the interface's language.
  void RetranslateMenus();
  void WriteClosingSettings();
  void RestorePlacements();
  void SavePlacements();
  // Hands the clock its settings and opens the MIDI input they name, before the clock first
  // starts; an input that is not there is told in a message.
  void ApplyClockSettings();
  // Opens the MIDI input named `name` (empty: none) in place of the one open; false when it does
  // not open.
  bool OpenMidiInput(const std::string& name);
  // Tells the controls played from the MIDI input which widget and menu item each key names
  // (MainWindowMidiControls.cpp).
  void SetUpMidiControls();
  // Builds the start ring and saves it as "Default.DAT"; false (the error shown) when that fails.
  bool BuildStartRing();
  // "Tamble  - <path>", with "*" before the "<" while the model has unsaved edits.
  void SetTitle();
  // The file dialogs' entry for model files.
  QString ModelFileFilter() const;
  // Where the model files' dialogs start: the folder last chosen in one, else the model file's,
  // else the folder the settings live in.
  QString ModelFolder() const;
  // Reads `path` at the first showing into the model; false (the error shown) when it cannot.
  bool LoadAtStart(const QString& path);
  // Writes the model to its file; false (the error shown) when it cannot be written.
  bool SaveToModelFile();
  // Unsaved edits: asks whether to save them. False when the window is to stay open.
  bool MayClose();
  // The undo history and the two actions that walk it.
  void SetUpHistory();
  // The recovery copy of unsaved edits, kept as the history changes.
  void SetUpRecovery();
  // At the first showing, when a recovery copy was left: asks whether to restore its edits.
  void OfferRecovery();
  // UndoHistory::Window
  void SetModelFile(const QString& path) override;
  bool MouseHoldsBall() const override;
  void ModelRestored() override;
  // Shows a model file error (path and reason).
  void ShowFileError(const std::exception& error);
  // Writes the model to `path` (compacting it first); the writing itself holds no lock. Throws
  // FileError.
  void WriteModelTo(const QString& path);
  void ToggleToolWindow(QWidget* window);
  // The parameter window's X and Y rotation buttons work only in 3D mode.
  void EnableXYRotation();
  void RememberFrameOffset();
  // Before the first showing: the stored place is that of the frame, whoever made the window.
  void KeepFramePlace();

  // Guards the model and the port, which the clock's thread steps and sends through; made first,
  // so that it outlives both.
  ModelLock lock_;
  std::unique_ptr<MidiOutService> own_midi_;  // the system's devices, when none was given
  MidiOutService* midi_service_ = nullptr;
  // The capture's time: a tick's own while its messages go out.
  std::unique_ptr<TickCaptureClock> capture_clock_;
  std::unique_ptr<MidiCapture> capture_;  // hears every message of the port
  std::unique_ptr<MidiPort> midi_port_;
  std::unique_ptr<Structure> model_;
  std::unique_ptr<ModelClock> clock_;  // on its own thread; made after the model it steps
  ClockSettings clock_settings_;
  std::unique_ptr<MidiInService> own_inputs_;  // the system's inputs, when none were given
  MidiInService* inputs_ = nullptr;
  // The open input, handing clock messages to the clock and the others to the controls.
  std::unique_ptr<MidiInput> midi_input_;
  MidiBindings midi_bindings_;                 // which message drives which control
  MidiControlInbox* control_inbox_ = nullptr;  // owned as a child object, made at creation
  MidiLearn* midi_learn_ = nullptr;            // owned as a child object, made at creation
  std::function<void()> tick_observer_;
  ExportCommand* export_ = nullptr;  // owned as a child object
  QAction* export_item_ = nullptr;   // "演奏を書き出す(&E)...", off while an export runs
  QAction* pause_item_ = nullptr;    // "一時停止(&P)", checked while paused
  BackgroundState background_;
  bool shown_once_ = false;
  bool frame_placed_ = false;  // KeepFramePlace has run
  bool closed_ = false;
  bool close_unasked_ = false;          // the next close asks nothing (a termination signal's)
  UndoHistory* history_ = nullptr;      // the model's undo history, from creation on
  RecoveryKeeper* recovery_ = nullptr;  // the copy of its unsaved edits, from creation on
  bool edits_thrown_away_ = false;      // the question before closing was answered "don't save"
  bool titlebar_hidden_ = false;
  QPoint frame_offset_;  // inner top-left minus frame top-left, measured in the normal state
  StartupSettings startup_;

  // --- Components --------------------------------------------------------------------------------
  SceneView* scene_view_ = nullptr;  // the client area; repainting it wipes and redraws the scene
  QMenu* file_menu_ = nullptr;
  QMenu* settings_menu_ = nullptr;
  QMenu* mouse_menu_ = nullptr;
  QMenu* language_menu_ = nullptr;  // "言語 (Language)(&L)": one item per language
  QMenu* help_menu_ = nullptr;
  QMenu* popup_menu_ = nullptr;
  QMenu* popup_mouse_menu_ = nullptr;
  QAction* open_item_ = nullptr;
  QAction* save_item_ = nullptr;
  QAction* save_as_item_ = nullptr;
  QAction* exit_item_ = nullptr;
  QAction* contents_item_ = nullptr;
  QAction* about_item_ = nullptr;
  QAction* add_ball_item_ = nullptr;
  QAction* delete_ball_item_ = nullptr;
  QAction* restore_size_item_ = nullptr;
  QAction* popup_exit_item_ = nullptr;
  // The actions, each shared by the items of both menus.
  QAction* sound_window_action_ = nullptr;
  QAction* parameter_window_action_ = nullptr;
  QAction* design_window_action_ = nullptr;
  QAction* allow_join_action_ = nullptr;
  QAction* allow_cut_action_ = nullptr;
  QAction* three_d_action_ = nullptr;
  QAction* cut_string_action_ = nullptr;
  struct LanguageItemEntry {
    InterfaceLanguage language;
    QAction* item;  // "Language_<code>_Item", checked for the interface's language
  };
  std::vector<LanguageItemEntry> language_items_;
  // Undo and redo, at the top of the popup menu and on the keyboard in every window.
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;

  // --- Fields ------------------------------------------------------------------------------------
  std::unique_ptr<IniFile> settings_file_;  // the settings file, from creation to destruction
  QString model_file_;    // full path of the current model file; shown in the title; Save's target
  QString file_to_open_;  // the command line's model file, for the first showing
  QString last_model_folder_;  // the folder of the file last chosen in a model file dialog

  // The tool windows and the About box (borrowed; null until SetToolWindows).
  QPointer<SoundWindow> sound_window_;
  QPointer<ParameterWindow> parameter_window_;
  QPointer<DesignWindow> design_window_;
  QPointer<AboutBox> about_box_;
};

}  // namespace tamble
