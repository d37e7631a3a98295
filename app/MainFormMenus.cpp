// The main window's menus, popup menu and actions.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/ExportCommand.h"
#include "app/MainForm.h"
#include "app/MenuHelp.h"
#include "dialogs/About.h"
#include "dialogs/DsgnDlg.h"
#include "dialogs/PrmDlg.h"
#include "dialogs/SndDlg.h"
#include "model/NodeBond.h"
#include "support/Help.h"

namespace tamble {

namespace {

// Gives a component its name as its object name.
template <typename T>
T* Named(T* component, const char* name) {
  // The name is read as Latin-1 and copied, so a caller's buffer need only live for the call.
  // Returning the pointer with its own type lets a component be made, named and stored in one
  // expression.
  component->setObjectName(QLatin1String(name));
  return component;
}

// The owner becomes the action's parent and deletes it. The action starts with neither caption nor
// handler: BuildMenus connects it and RetranslateMenus gives it its text.
QAction* MakeAction(QObject* owner, const char* name, bool checkable) {
  auto* action = Named(new QAction(owner), name);
  action->setCheckable(checkable);
  return action;
}

}  // namespace

// Works in a fixed order: the shared actions first, because both menus add them; then the menus
// and their own items; then the captions; then the connections and help. It is meant to run once,
// since a second run would make a second set of components and append to language_items_ again.
void TTambleMainForm::BuildMenus() {
  // The actions, one each, shared by the main menu and the popup menu so that a check mark or a
  // disabled state shows in both. Every caption is set by RetranslateMenus.
  ShowSndDlgAction = MakeAction(this, "ShowSndDlgAction", true);
  ShowPrmDlgAction = MakeAction(this, "ShowPrmDlgAction", true);
  ShowDsgnAction = MakeAction(this, "ShowDsgnAction", true);
  AllowJoinAction = MakeAction(this, "AllowJoinAction", true);
  AllowCutAction = MakeAction(this, "AllowCutAction", true);
  Show3DAction = MakeAction(this, "Show3DAction", true);
  DelBondAction = MakeAction(this, "DelBondAction", false);
  // Qt has already flipped a checkable action's mark when it emits triggered. The handlers ignore
  // that mark: they change the real state and let UpdateActions set the mark from it.
  connect(ShowSndDlgAction, &QAction::triggered, this, &TTambleMainForm::ShowSndDlgActionExecute);
  connect(ShowPrmDlgAction, &QAction::triggered, this, &TTambleMainForm::ShowPrmDlgActionExecute);
  connect(ShowDsgnAction, &QAction::triggered, this, &TTambleMainForm::ShowDsgnActionExecute);
  connect(AllowJoinAction, &QAction::triggered, this, &TTambleMainForm::AllowJoinActionExecute);
  connect(AllowCutAction, &QAction::triggered, this, &TTambleMainForm::AllowCutActionExecute);
  connect(Show3DAction, &QAction::triggered, this, &TTambleMainForm::Show3DActionExecute);
  connect(DelBondAction, &QAction::triggered, this, &TTambleMainForm::DelBondActionExecute);
  // Undo and redo answer their keys in every window of the program, the tool windows included;
  // they are the only items with keys. Disabled until there is something to undo or redo.
  UndoAction = MakeAction(this, "UndoAction", false);
  UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  RedoAction = MakeAction(this, "RedoAction", false);
  RedoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                            QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* action : {UndoAction, RedoAction}) {
    action->setShortcutContext(Qt::ApplicationShortcut);
    action->setEnabled(false);
    addAction(action);  // the keys work while the popup menu is closed
  }
  connect(UndoAction, &QAction::triggered, this, &TTambleMainForm::UndoActionExecute);
  connect(RedoAction, &QAction::triggered, this, &TTambleMainForm::RedoActionExecute);

  // Main menu.
  QMenuBar* bar = menuBar();
  File1 = Named(bar->addMenu(QString()), "File1");
  FileOpenItem = Named(File1->addAction(QString()), "FileOpenItem");
  FileSaveItem = Named(File1->addAction(QString()), "FileSaveItem");
  FileSaveAsItem = Named(File1->addAction(QString()), "FileSaveAsItem");
  file_export_item_ = Named(File1->addAction(QString()), "FileExportItem");
  File1->addSeparator();
  ExitItem = Named(File1->addAction(QString()), "ExitItem");

  Setup1 = Named(bar->addMenu(QString()), "Setup1");
  // Adding an existing action does not hand it to the menu; it stays a child of the window, so the
  // same object can also stand in the popup menu.
  Setup1->addAction(ShowSndDlgAction);
  Setup1->addAction(ShowDsgnAction);
  Setup1->addAction(ShowPrmDlgAction);
  Setup1->addSeparator();
  MouseOpeItem = Named(Setup1->addMenu(QString()), "MouseOpeItem");
  MouseOpeItem->addAction(AllowJoinAction);
  MouseOpeItem->addAction(AllowCutAction);
  Setup1->addSeparator();
  Setup1->addAction(Show3DAction);
  // The interface's language, shown at once and kept for the next start.
  Setup1->addSeparator();
  LanguageItem = Named(Setup1->addMenu(QString()), "LanguageItem");
  // An action group is exclusive by default: checking one language unchecks the other, and
  // choosing the checked one again leaves it checked.
  auto* languages = new QActionGroup(this);
  for (InterfaceLanguage language : kInterfaceLanguages) {
    // For a code xx the object name is Language_xx_Item. The byte array is a named variable so
    // that the pointer passed on stays valid through the call.
    const QByteArray name = "Language_" + LanguageCode(language).toLatin1() + "_Item";
    QAction* item = Named(LanguageItem->addAction(QString()), name.constData());
    item->setCheckable(true);
    languages->addAction(item);
    // The language is captured by value, because the loop variable is gone by the time the item is
    // chosen.
    connect(item, &QAction::triggered, this, [this, language] { LanguageItemClick(language); });
    language_items_.push_back({language, item});
  }

  Help1 = Named(bar->addMenu(QString()), "Help1");
  ContentsItem = Named(Help1->addAction(QString()), "ContentsItem");
  AboutItem = Named(Help1->addAction(QString()), "AboutItem");

  // Popup menu, opened only by the mouse handlers.
  PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
  PopupMenu1->addAction(UndoAction);
  PopupMenu1->addAction(RedoAction);
  PopupMenu1->addSeparator();
  PopAddItem = Named(PopupMenu1->addAction(QString()), "PopAddItem");
  PopDelItem = Named(PopupMenu1->addAction(QString()), "PopDelItem");
  PopupMenu1->addAction(DelBondAction);
  PopupMenu1->addSeparator();
  PopMoseOpeItem = Named(PopupMenu1->addMenu(QString()), "PopMoseOpeItem");
  PopMoseOpeItem->addAction(AllowJoinAction);
  PopMoseOpeItem->addAction(AllowCutAction);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ShowSndDlgAction);
  PopupMenu1->addAction(ShowDsgnAction);
  PopupMenu1->addAction(ShowPrmDlgAction);
  PopupMenu1->addSeparator();
  PopRestoreItem = Named(PopupMenu1->addAction(QString()), "PopRestoreItem");
  PopExitItem = Named(PopupMenu1->addAction(QString()), "PopExitItem");
  // Must follow the last item made and the filling of language_items_: it uses each component
  // pointer without a null check.
  RetranslateMenus();

  connect(FileOpenItem, &QAction::triggered, this, &TTambleMainForm::FileOpenItemClick);
  connect(FileSaveItem, &QAction::triggered, this, &TTambleMainForm::FileSaveItemClick);
  connect(FileSaveAsItem, &QAction::triggered, this, &TTambleMainForm::FileSaveAsItemClick);
  connect(file_export_item_, &QAction::triggered, this, &TTambleMainForm::FileExportItemClick);
  connect(ExitItem, &QAction::triggered, this, &TTambleMainForm::ExitItemClick);
  connect(ContentsItem, &QAction::triggered, this, &TTambleMainForm::ContentsItemClick);
  connect(AboutItem, &QAction::triggered, this, &TTambleMainForm::AboutItemClick);
  connect(PopAddItem, &QAction::triggered, this, &TTambleMainForm::EditAddItemClick);
  connect(PopDelItem, &QAction::triggered, this, &TTambleMainForm::PopDelItemClick);
  connect(PopRestoreItem, &QAction::triggered, this, &TTambleMainForm::PopRestoreItemClick);
  // The two exit items are separate actions with one handler, so both ways of leaving behave
  // alike.
  connect(PopExitItem, &QAction::triggered, this, &TTambleMainForm::ExitItemClick);

  const QMenu* menus[] = {File1, Setup1, MouseOpeItem, LanguageItem, Help1, PopupMenu1,
                          PopMoseOpeItem};
  // Check marks and enabled states are brought up to date whenever a menu is about to show.
  for (const QMenu* menu : menus) {
    // The popup menu is refreshed here as well, but PopRestoreItem and PopDelItem are not: their
    // state is set in PopupMenu1Popup, which PopupMenuAtScreen calls.
    connect(menu, &QMenu::aboutToShow, this, &TTambleMainForm::UpdateActions);
  }

  // F1 on a highlighted item opens its help.
  SetHelpContext(ShowSndDlgAction, kHelpSound);
  SetHelpContext(ShowPrmDlgAction, kHelpParameters);
  SetHelpContext(ShowDsgnAction, kHelpDesign);
  SetHelpContext(AllowJoinAction, kHelpSettingsAndMouse);
  SetHelpContext(AllowCutAction, kHelpSettingsAndMouse);
  SetHelpContext(File1, kHelpFileMenu);
  SetHelpContext(Setup1, kHelpSettingsAndMouse);
  SetHelpContext(MouseOpeItem, kHelpSettingsAndMouse);
  SetHelpContext(LanguageItem, kHelpSettingsAndMouse);
  SetHelpContext(PopMoseOpeItem, kHelpSettingsAndMouse);
  // Help1 and PopupMenu1 are in this list although neither was given a help context of its own
  // above.
  for (QMenu* menu : {File1, Setup1, MouseOpeItem, LanguageItem, Help1, PopupMenu1,
                      PopMoseOpeItem}) {
    InstallMenuHelp(menu);
  }
}

// Only replaces texts on components that already exist, so it can run again after a language
// change without touching object names, check marks or connections. A new item needs its caption
// here, or it shows an empty one.
void TTambleMainForm::RetranslateMenus() {
  ShowSndDlgAction->setText(tr("サウンド(&S)..."));
  ShowPrmDlgAction->setText(tr("パラメータ(&P)..."));
  ShowDsgnAction->setText(tr("デザイン(&D)..."));
  AllowJoinAction->setText(tr("紐をつなぐ(&J)"));
  // The second argument keeps this entry apart from DelBondAction's, whose Japanese text is
  // identical, so that each can be translated in its own way. Changing either argument breaks the
  // match with its translation.
  AllowCutAction->setText(tr("紐を切る(&C)", "mouse submenu: whether dragging a ball tears strings"));
  Show3DAction->setText(tr("3D化"));
  DelBondAction->setText(tr("紐を切る(&C)", "popup menu: cuts the selected string"));
  UndoAction->setText(tr("元に戻す(&U)"));
  RedoAction->setText(tr("やり直し(&Y)"));

  File1->setTitle(tr("ファイル(&F)"));
  FileOpenItem->setText(tr("開く(&O)..."));
  FileSaveItem->setText(tr("上書き保存(&S)"));
  FileSaveAsItem->setText(tr("名前をつけて保存(&A)..."));
  file_export_item_->setText(tr("演奏を書き出す(&E)..."));
  ExitItem->setText(tr("終了(&X)"));

  Setup1->setTitle(tr("設定(&S)"));
  MouseOpeItem->setTitle(tr("マウス操作(&M)"));
  // Named in English too, so that whoever reads no Japanese finds it.
  LanguageItem->setTitle(tr("言語 (Language)(&L)"));
  for (const LanguageItemEntry& entry : language_items_) {
    // Whatever is not kJapanese is captioned English, so a further entry in kInterfaceLanguages
    // needs a case of its own here.
    entry.item->setText(entry.language == InterfaceLanguage::kJapanese ? tr("日本語(&J)")
                                                                       : tr("English(&E)"));
  }

  Help1->setTitle(tr("ヘルプ(&H)"));
  ContentsItem->setText(tr("目次(&C)"));
  AboutItem->setText(tr("バージョン情報(&A)"));

  PopAddItem->setText(tr("球を追加(&A)"));
  PopDelItem->setText(tr("球を削除(&K)"));
  PopMoseOpeItem->setTitle(tr("マウス操作(&M)"));
  PopRestoreItem->setText(tr("元のサイズに戻す(&R)"));
  PopExitItem->setText(tr("終了(&X)"));
}

// Copies the present state into the actions and never the other way. setChecked does not emit
// triggered, so no handler runs from here. A tool window that is null counts as hidden.
void TTambleMainForm::UpdateActions() {
  ShowSndDlgAction->setChecked(SoundDlg && SoundDlg->isVisible());
  ShowPrmDlgAction->setChecked(ParamDlg && ParamDlg->isVisible());
  ShowDsgnAction->setChecked(DesignDlg && DesignDlg->isVisible());
  // Held to the end of the method, so the model's flags, the selection and the undo state are read
  // with no tick of the clock's thread in between.
  ModelEdit edit(lock_);
  AllowJoinAction->setChecked(model_->allow_join);
  AllowCutAction->setChecked(model_->allow_cut);
  Show3DAction->setChecked(model_->is3D);
  // FormMouseDown keeps a selected string on a right press, so the popup menu can still offer to
  // cut it.
  DelBondAction->setEnabled(model_->sel_bond != nullptr);
  if (history_) {
    UndoAction->setEnabled(history_->CanUndo());
    RedoAction->setEnabled(history_->CanRedo());
  }
  // Off only while an export runs; ExportCommand::Finished calls this method again to turn it back
  // on.
  file_export_item_->setEnabled(!(export_ && export_->Running()));
  for (const LanguageItemEntry& entry : language_items_) {
    // The mark follows the language in force, not the one stored in startup_ for the next start.
    entry.item->setChecked(entry.language == CurrentInterfaceLanguage());
  }
}

// Sets the two popup items that UpdateActions leaves alone.
void TTambleMainForm::PopupMenu1Popup() {
  // Shown when there is a frameless state to leave. Maximised with HideTitlebar off, the title bar
  // is still there and the item stays hidden; with the title bar already gone it shows even if
  // HideTitlebar has since been switched off.
  PopRestoreItem->setVisible((background_.HideTitlebar && IsMaximised()) || titlebar_hidden_);
  bool marked = false;
  {
    ModelEdit edit(lock_);
    // One marked ball is enough to enable deletion; with no balls the result stays false.
    for (const auto& node : model_->nodes) marked = marked || node->marked;
  }
  PopDelItem->setEnabled(marked);
}

// Both updates come before the menu opens, so that it is laid out with the right items visible.
void TTambleMainForm::PopupMenuAtScreen(const QPoint& screen) {
  PopupMenu1Popup();
  UpdateActions();
  // Not exec(), and never with the lock held (the scene view opens it once its handler has given
  // the lock back): the simulation, and everything else, goes on while the menu is open.
  PopupMenu1->popup(screen);
}

// Does nothing for a null window, as before SetToolWindows. The closing UpdateActions reads
// visibility afresh, so the mark shows what the window really did, even if it refused to close.
void TTambleMainForm::ToggleToolWindow(QWidget* window) {
  if (!window) return;
  if (window->isVisible()) {
    window->close();
  } else {
    window->show();
  }
  UpdateActions();
}

void TTambleMainForm::ShowSndDlgActionExecute() { ToggleToolWindow(SoundDlg); }
void TTambleMainForm::ShowPrmDlgActionExecute() { ToggleToolWindow(ParamDlg); }
void TTambleMainForm::ShowDsgnActionExecute() { ToggleToolWindow(DesignDlg); }

// Flips the model's flag directly rather than through UndoableEdit, so the switch records no undo
// step. The inner block gives the lock back before UpdateActions takes it for itself.
void TTambleMainForm::AllowJoinActionExecute() {
  {
    ModelEdit edit(lock_);
    model_->allow_join = !model_->allow_join;
  }
  UpdateActions();
}

void TTambleMainForm::AllowCutActionExecute() {
  {
    ModelEdit edit(lock_);
    model_->allow_cut = !model_->allow_cut;
  }
  UpdateActions();
}

void TTambleMainForm::Show3DActionExecute() {
  {
    ModelEdit edit(lock_);
    model_->is3D = !model_->is3D;
  }
  // Comes after the flip, because the rotation buttons depend on the new value of is3D.
  EnableXYRotation();
  UpdateActions();
}

void TTambleMainForm::DelBondActionExecute() {
  // UndoableEdit takes the lock and records the cut as one step; UpdateActions then reads the
  // selection that is left.
  UndoableEdit(tr("紐を切る"), [this] { model_->DelBond(); });
  UpdateActions();
}

// Goes through the window's ordinary closing, not straight out of the program, so closeEvent has
// its say.
void TTambleMainForm::ExitItemClick() { close(); }

void TTambleMainForm::ContentsItemClick() { ShowHelpContents(); }

void TTambleMainForm::AboutItemClick() {
  // exec blocks this handler until the box closes, but the simulation goes on, since Timer1 ticks
  // on its own thread.
  if (AboutBox) AboutBox->exec();
}

void TTambleMainForm::PopRestoreItemClick() { RestoreNormal(); }

void TTambleMainForm::LanguageItemClick(InterfaceLanguage language) {
  // Kept for the next start (written when the window closes), and shown at once: every window
  // translates itself on the language change that follows.
  startup_.Language = LanguageCode(language);
  InstallTranslations(*QCoreApplication::instance(), language);
  // Must follow the installation, as the marks are taken from CurrentInterfaceLanguage.
  UpdateActions();
}

}  // namespace tamble
