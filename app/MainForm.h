// The main window: owns the model, the MIDI port, the lock over both and the settings file; drives
// the simulation from its 50 ms clock, which ticks on a thread of its own; offers every command in its main menu and its popup menu; turns presses and moves
// on the bare background into model calls; loads and saves model files. Its components are its
// own: each carries its name as its object name, by which tests find it, and only the window
// itself sets them.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "app/ModelHistory.h"
#include "app/SceneView.h"
#include "app/SettingsTable.h"
#include "app/Translations.h"
#include "dialogs/MainWindowAccess.h"
#include "model/ModelLock.h"
#include "support/BackgroundState.h"

class QAction;
class QMenu;

namespace tamble {

class ExportCommand;
class MidiCapture;
class MidiOutService;
class NodeBond;
class SimulationTimer;
class TMidiPort;
class TIniFile;
class TSoundDlg;
class TParamDlg;
class TDesignDlg;
class TAboutBox;

class TTambleMainForm : public QMainWindow,
                        public MainWindowAccess,
                        public SceneEvents,
                        private ModelHistory::Window {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 50;           // Timer1's interval
  static constexpr int kSettingsVersion = 86;  // "Version" is raised to this

  // Runs FormCreate. `midi` (borrowed, outliving the window) stands in for the system's MIDI
  // devices when given; tests pass a recorder.
  explicit TTambleMainForm(MidiOutService* midi = nullptr, QWidget* parent = nullptr);
  // Runs FormDestroy.
  ~TTambleMainForm() override;

  // The windows created after this one (borrowed; any may be null). Must be set before the window
  // is first shown, which places and shows them.
  void SetToolWindows(TSoundDlg* sound, TParamDlg* param, TDesignDlg* design, TAboutBox* about);

  // Everything the port has sent lately, which the file menu's export writes.
  MidiCapture& Capture() { return *capture_; }

  // MainWindowAccess
  NodeBond& Model() override { return *model_; }
  TMidiPort& MidiPort() override { return *midi_port_; }
  ModelLock& Lock() override { return lock_; }
  BackgroundState& Background() override { return background_; }
  void RepaintBackground() override;
  void SetWindowColour(TColor colour) override;
  // Every edit of the hand (a command, a tool window's push) goes through here: one undo step.
  void UndoableEdit(const QString& name, const std::function<void()>& edit) override;

  // The model file the window shows in its title and saves to.
  const QString& DataFile() const { return DataFileName; }
  // The window's own settings as read at its first showing.
  const StartupSettings& Startup() const { return startup_; }

  // --- Handlers ----------------------------------------------------------------------------------
  // One tick: a step of the model under the lock. Timer1 runs it on the clock's thread; a test may
  // run it on its own.
  void Timer1Timer();
  void FileOpenItemClick();
  void FileSaveItemClick();
  void FileSaveAsItemClick();
  void FileExportItemClick();
  void ExitItemClick();
  void ContentsItemClick();
  void AboutItemClick();
  void EditAddItemClick();
  void PopDelItemClick();
  void PopRestoreItemClick();
  // The settings menu's language items: the interface in `language` at once, and at later starts.
  void LanguageItemClick(InterfaceLanguage language);
  void PopupMenu1Popup();
  // Every action's update rule: check marks and enabled states from the present state.
  void UpdateActions();
  void ShowSndDlgActionExecute();
  void ShowPrmDlgActionExecute();
  void ShowDsgnActionExecute();
  void AllowJoinActionExecute();
  void AllowCutActionExecute();
  void Show3DActionExecute();
  void DelBondActionExecute();
  void UndoActionExecute();
  void RedoActionExecute();
  // SceneEvents: the background's mouse handlers and the popup menu.
  void FormMouseDown(MouseButton button, int x, int y) override;
  void FormMouseMove(int x, int y) override;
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

 signals:
  // The window has closed (FormClose has run): the program ends.
  void Closed();

 public:
  // Runs FormShow when the window is shown for the first time, before it reaches the screen.
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The window's life: creation (from the constructor), first showing, closing, destruction.
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();

  void BuildMenus();
  // Every caption of the menus, in the interface's language.
  void RetranslateMenus();
  void WriteClosingSettings();
  void RestorePlacements();
  void SavePlacements();
  // Builds the start ring and saves it as "Default.DAT"; false (the error shown) when that fails.
  bool BuildStartRing();
  // "Tamble  - <path>", with "*" before the "<" while the model has unsaved edits.
  void SetTitle();
  // The file dialogs' entry for model files.
  QString ModelFileFilter() const;
  // Writes the model to its file; false (the error shown) when it cannot be written.
  bool SaveModelFile();
  // Unsaved edits: asks whether to save them. False when the window is to stay open.
  bool MayClose();
  // The undo history and the two actions that walk it.
  void SetUpHistory();
  // ModelHistory::Window
  QString ModelFile() const override { return DataFileName; }
  void SetModelFile(const QString& path) override;
  bool MouseHoldsBall() const override;
  void ModelRestored() override;
  // Shows a model file error (path and reason).
  void ShowFileError(const std::exception& error);
  // Writes the model to `path` (compacting it first); the writing itself holds no lock. Throws
  // FileError.
  void SaveModel(const QString& path);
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
  std::unique_ptr<MidiCapture> capture_;  // hears every message of the port
  std::unique_ptr<TMidiPort> midi_port_;
  std::unique_ptr<NodeBond> model_;
  ExportCommand* export_ = nullptr;          // owned as a child object
  QAction* file_export_item_ = nullptr;     // "演奏を書き出す(&E)...", off while an export runs
  BackgroundState background_;
  bool shown_once_ = false;
  bool frame_placed_ = false;  // KeepFramePlace has run
  bool closed_ = false;
  bool close_unasked_ = false;  // the next close asks nothing (a termination signal's)
  ModelHistory* history_ = nullptr;  // the model's undo history, from creation on
  bool titlebar_hidden_ = false;
  QPoint frame_offset_;  // inner top-left minus frame top-left, measured in the normal state
  StartupSettings startup_;

  // --- Components --------------------------------------------------------------------------------
  SceneView* BackShape = nullptr;  // the client area; repainting it wipes and redraws the scene
  SimulationTimer* Timer1 = nullptr;  // 50 ms on its own thread; off until the first showing
  QMenu* File1 = nullptr;
  QMenu* Setup1 = nullptr;
  QMenu* MouseOpeItem = nullptr;
  QMenu* LanguageItem = nullptr;  // "言語 (Language)(&L)": one item per language
  QMenu* Help1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopMoseOpeItem = nullptr;
  QAction* FileOpenItem = nullptr;
  QAction* FileSaveItem = nullptr;
  QAction* FileSaveAsItem = nullptr;
  QAction* ExitItem = nullptr;
  QAction* ContentsItem = nullptr;
  QAction* AboutItem = nullptr;
  QAction* PopAddItem = nullptr;
  QAction* PopDelItem = nullptr;
  QAction* PopRestoreItem = nullptr;
  QAction* PopExitItem = nullptr;
  // The actions, each shared by the items of both menus.
  QAction* ShowSndDlgAction = nullptr;
  QAction* ShowPrmDlgAction = nullptr;
  QAction* ShowDsgnAction = nullptr;
  QAction* AllowJoinAction = nullptr;
  QAction* AllowCutAction = nullptr;
  QAction* Show3DAction = nullptr;
  QAction* DelBondAction = nullptr;
  struct LanguageItemEntry {
    InterfaceLanguage language;
    QAction* item;  // "Language_<code>_Item", checked for the interface's language
  };
  std::vector<LanguageItemEntry> language_items_;
  // Undo and redo, at the top of the popup menu and on the keyboard in every window.
  QAction* UndoAction = nullptr;
  QAction* RedoAction = nullptr;

  // --- Fields ------------------------------------------------------------------------------------
  std::unique_ptr<TIniFile> IniFile;  // the settings file, from creation to destruction
  QString DataFileName;  // full path of the current model file; shown in the title; Save's target

  // The tool windows and the About box (borrowed; null until SetToolWindows).
  QPointer<TSoundDlg> SoundDlg;
  QPointer<TParamDlg> ParamDlg;
  QPointer<TDesignDlg> DesignDlg;
  QPointer<TAboutBox> AboutBox;
};

}  // namespace tamble
