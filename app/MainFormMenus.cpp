// The main window's menus, popup menu and actions.
#include <QAction>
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
  component->setObjectName(QLatin1String(name));
  return component;
}

QAction* MakeAction(QObject* owner, const char* name, const QString& caption, bool checkable) {
  auto* action = Named(new QAction(caption, owner), name);
  action->setCheckable(checkable);
  return action;
}

}  // namespace

void TTambleMainForm::BuildMenus() {
  // The actions, one each, shared by the main menu and the popup menu so that a check mark or a
  // disabled state shows in both.
  ShowSndDlgAction = MakeAction(this, "ShowSndDlgAction", QStringLiteral("サウンド(&S)..."), true);
  ShowPrmDlgAction = MakeAction(this, "ShowPrmDlgAction", QStringLiteral("パラメータ(&P)..."), true);
  ShowDsgnAction = MakeAction(this, "ShowDsgnAction", QStringLiteral("デザイン(&D)..."), true);
  AllowJoinAction = MakeAction(this, "AllowJoinAction", QStringLiteral("紐をつなぐ(&J)"), true);
  AllowCutAction = MakeAction(this, "AllowCutAction", QStringLiteral("紐を切る(&C)"), true);
  Show3DAction = MakeAction(this, "Show3DAction", QStringLiteral("3D化"), true);
  DelBondAction = MakeAction(this, "DelBondAction", QStringLiteral("紐を切る(&C)"), false);
  connect(ShowSndDlgAction, &QAction::triggered, this, &TTambleMainForm::ShowSndDlgActionExecute);
  connect(ShowPrmDlgAction, &QAction::triggered, this, &TTambleMainForm::ShowPrmDlgActionExecute);
  connect(ShowDsgnAction, &QAction::triggered, this, &TTambleMainForm::ShowDsgnActionExecute);
  connect(AllowJoinAction, &QAction::triggered, this, &TTambleMainForm::AllowJoinActionExecute);
  connect(AllowCutAction, &QAction::triggered, this, &TTambleMainForm::AllowCutActionExecute);
  connect(Show3DAction, &QAction::triggered, this, &TTambleMainForm::Show3DActionExecute);
  connect(DelBondAction, &QAction::triggered, this, &TTambleMainForm::DelBondActionExecute);
  // Undo and redo answer their keys in every window of the program, the tool windows included;
  // they are the only items with keys. Disabled until there is something to undo or redo.
  UndoAction = MakeAction(this, "UndoAction", tr("元に戻す(&U)"), false);
  UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  RedoAction = MakeAction(this, "RedoAction", tr("やり直し(&Y)"), false);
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
  File1 = Named(bar->addMenu(QStringLiteral("ファイル(&F)")), "File1");
  FileOpenItem = Named(File1->addAction(QStringLiteral("開く(&O)...")), "FileOpenItem");
  FileSaveItem = Named(File1->addAction(QStringLiteral("上書き保存(&S)")), "FileSaveItem");
  FileSaveAsItem = Named(File1->addAction(QStringLiteral("名前をつけて保存(&A)...")), "FileSaveAsItem");
  file_export_item_ = Named(File1->addAction(tr("演奏を書き出す(&E)...")), "FileExportItem");
  File1->addSeparator();
  ExitItem = Named(File1->addAction(QStringLiteral("終了(&X)")), "ExitItem");

  Setup1 = Named(bar->addMenu(QStringLiteral("設定(&S)")), "Setup1");
  Setup1->addAction(ShowSndDlgAction);
  Setup1->addAction(ShowDsgnAction);
  Setup1->addAction(ShowPrmDlgAction);
  Setup1->addSeparator();
  MouseOpeItem = Named(Setup1->addMenu(QStringLiteral("マウス操作(&M)")), "MouseOpeItem");
  MouseOpeItem->addAction(AllowJoinAction);
  MouseOpeItem->addAction(AllowCutAction);
  Setup1->addSeparator();
  Setup1->addAction(Show3DAction);

  Help1 = Named(bar->addMenu(QStringLiteral("ヘルプ(&H)")), "Help1");
  ContentsItem = Named(Help1->addAction(QStringLiteral("目次(&C)")), "ContentsItem");
  AboutItem = Named(Help1->addAction(QStringLiteral("バージョン情報(&A)")), "AboutItem");

  // Popup menu, opened only by the mouse handlers.
  PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
  PopupMenu1->addAction(UndoAction);
  PopupMenu1->addAction(RedoAction);
  PopupMenu1->addSeparator();
  PopAddItem = Named(PopupMenu1->addAction(QStringLiteral("球を追加(&A)")), "PopAddItem");
  PopDelItem = Named(PopupMenu1->addAction(QStringLiteral("球を削除(&K)")), "PopDelItem");
  PopupMenu1->addAction(DelBondAction);
  PopupMenu1->addSeparator();
  PopMoseOpeItem = Named(PopupMenu1->addMenu(QStringLiteral("マウス操作(&M)")), "PopMoseOpeItem");
  PopMoseOpeItem->addAction(AllowJoinAction);
  PopMoseOpeItem->addAction(AllowCutAction);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ShowSndDlgAction);
  PopupMenu1->addAction(ShowDsgnAction);
  PopupMenu1->addAction(ShowPrmDlgAction);
  PopupMenu1->addSeparator();
  PopRestoreItem = Named(PopupMenu1->addAction(QStringLiteral("元のサイズに戻す(&R)")), "PopRestoreItem");
  PopExitItem = Named(PopupMenu1->addAction(QStringLiteral("終了(&X)")), "PopExitItem");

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
  connect(PopExitItem, &QAction::triggered, this, &TTambleMainForm::ExitItemClick);

  // Check marks and enabled states are brought up to date whenever a menu is about to show.
  for (QMenu* menu : {File1, Setup1, MouseOpeItem, Help1, PopupMenu1, PopMoseOpeItem}) {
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
  SetHelpContext(PopMoseOpeItem, kHelpSettingsAndMouse);
  for (QMenu* menu : {File1, Setup1, MouseOpeItem, Help1, PopupMenu1, PopMoseOpeItem}) {
    InstallMenuHelp(menu);
  }
}

void TTambleMainForm::UpdateActions() {
  ShowSndDlgAction->setChecked(SoundDlg && SoundDlg->isVisible());
  ShowPrmDlgAction->setChecked(ParamDlg && ParamDlg->isVisible());
  ShowDsgnAction->setChecked(DesignDlg && DesignDlg->isVisible());
  AllowJoinAction->setChecked(model_->allow_join);
  AllowCutAction->setChecked(model_->allow_cut);
  Show3DAction->setChecked(model_->is3D);
  DelBondAction->setEnabled(model_->sel_bond != nullptr);
  if (history_) {
    UndoAction->setEnabled(history_->CanUndo());
    RedoAction->setEnabled(history_->CanRedo());
  }
  file_export_item_->setEnabled(!(export_ && export_->Running()));
}

void TTambleMainForm::PopupMenu1Popup() {
  PopRestoreItem->setVisible((background_.HideTitlebar && IsMaximised()) || titlebar_hidden_);
  bool marked = false;
  for (const auto& node : model_->nodes) marked = marked || node->marked;
  PopDelItem->setEnabled(marked);
}

void TTambleMainForm::PopupMenuAtScreen(const QPoint& screen) {
  PopupMenu1Popup();
  UpdateActions();
  // Not exec(): the simulation, and everything else, goes on while the menu is open.
  PopupMenu1->popup(screen);
}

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

void TTambleMainForm::AllowJoinActionExecute() {
  model_->allow_join = !model_->allow_join;
  UpdateActions();
}

void TTambleMainForm::AllowCutActionExecute() {
  model_->allow_cut = !model_->allow_cut;
  UpdateActions();
}

void TTambleMainForm::Show3DActionExecute() {
  model_->is3D = !model_->is3D;
  EnableXYRotation();
  UpdateActions();
}

void TTambleMainForm::DelBondActionExecute() {
  UndoableEdit(tr("紐を切る"), [this] { model_->DelBond(); });
  UpdateActions();
}

void TTambleMainForm::ExitItemClick() { close(); }

void TTambleMainForm::ContentsItemClick() { ShowHelpContents(); }

void TTambleMainForm::AboutItemClick() {
  if (AboutBox) AboutBox->exec();
}

void TTambleMainForm::PopRestoreItemClick() { RestoreNormal(); }

}  // namespace tamble
