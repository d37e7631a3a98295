// The main window's menus and popup menu: two tables, one of the actions (what each is called,
// shows and does) and one of the menus (which actions each holds, in order), from which the menus
// are built, translated and kept up to date.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "clock/ModelEdit.h"
#include "model/Structure.h"
#include "ui/help/Help.h"
#include "ui/help/MenuHelp.h"
#include "ui/main_window/ExportCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

namespace tamble {

// One action of the menus. An action held by two menus is one object, so that a check mark or a
// disabled state shows in both.
struct MainWindow::MenuAction {
  QAction* MainWindow::*action;  // where the window keeps it
  // A caption, translated in the main window's context (tr()'s), and what tells the translator
  // two like captions apart, if anything.
  struct Text {
    const char* source;
    const char* comment = nullptr;
  };

  const char* name;           // its object name
  Text text;                  // its caption
  const char* keys;           // its keys in every window of the program ("Ctrl+Z"); or ""
  int help_context;           // F1 on its item; 0 for that of its menu
  void (MainWindow::*run)();  // what it does
  bool checkable;
  bool undoable;  // running it makes one step of the undo history
};

// One menu: where the window keeps it, its title and help, and its items in order.
struct MainWindow::MenuLayout {
  // An item: an action, a submenu (whose own row lists its items), or, with neither, a separator.
  struct Item {
    QAction* MainWindow::*action = nullptr;
    QMenu* MainWindow::*submenu = nullptr;
  };
  enum class Place { kMenuBar, kPopup, kSubmenu };

  QMenu* MainWindow::*menu;
  const char* name;   // its object name
  const char* title;  // in the main window's translation context; null for the popup menu
  Place place;
  int help_context;  // F1 on an item without a help context of its own; 0 for the main window's
  std::vector<Item> items;
};

namespace {

using Item = MainWindow::MenuLayout::Item;

Item Action(QAction* MainWindow::*action) { return Item{action, nullptr}; }
Item Submenu(QMenu* MainWindow::*menu) { return Item{nullptr, menu}; }
const Item kSeparator{};

}  // namespace

const std::vector<MainWindow::MenuAction>& MainWindow::MenuActions() {
  using W = MainWindow;
  static const std::vector<MenuAction> actions = {
      // The file menu.
      {&W::open_item_,
       "OpenItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "開く(&O)...")},
       "Ctrl+O",
       0,
       &W::OpenFile,
       false,
       true},
      {&W::save_item_,
       "SaveItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "上書き保存(&S)")},
       "Ctrl+S",
       0,
       &W::Save,
       false,
       false},
      {&W::save_as_item_,
       "SaveAsItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "名前をつけて保存(&A)...")},
       "Ctrl+Shift+S",
       0,
       &W::SaveAs,
       false,
       false},
      {&W::export_item_,
       "ExportItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "演奏を書き出す(&E)...")},
       "",
       0,
       &W::ExportPerformance,
       false,
       false},
      // Stops the simulation and its music until unchecked: a command of the performance as a
      // whole, beside its export.
      {&W::pause_item_,
       "PauseItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "一時停止(&P)")},
       "",
       0,
       &W::TogglePause,
       true,
       false},
      {&W::exit_item_,
       "ExitItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "終了(&X)")},
       "Ctrl+Q",
       0,
       &W::Exit,
       false,
       false},
      // The settings menu, the popup menu's lower half too.
      {&W::sound_window_action_,
       "SoundWindowAction",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "サウンド(&S)...")},
       "",
       kHelpSound,
       &W::ToggleSoundWindow,
       true,
       false},
      {&W::design_window_action_,
       "DesignWindowAction",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "デザイン(&D)...")},
       "",
       kHelpDesign,
       &W::ToggleDesignWindow,
       true,
       false},
      {&W::parameter_window_action_,
       "ParameterWindowAction",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "パラメータ(&P)...")},
       "",
       kHelpParameters,
       &W::ToggleParameterWindow,
       true,
       false},
      {&W::allow_join_action_,
       "AllowJoinAction",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "紐をつなぐ(&J)")},
       "",
       kHelpSettingsAndMouse,
       &W::ToggleAllowJoin,
       true,
       false},
      {&W::allow_cut_action_, "AllowCutAction",
       QT_TRANSLATE_NOOP3("tamble::MainWindow", "紐を切る(&C)",
                          "mouse submenu: whether dragging a ball tears strings"),
       "", kHelpSettingsAndMouse, &W::ToggleAllowCut, true, false},
      {&W::three_d_action_,
       "ThreeDAction",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "&3D化")},
       "",
       0,
       &W::Toggle3D,
       true,
       false},
      // The help menu.
      {&W::contents_item_,
       "ContentsItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "目次(&C)")},
       "",
       0,
       &W::OpenHelpContents,
       false,
       false},
      {&W::about_item_,
       "AboutItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "バージョン情報(&A)")},
       "",
       0,
       &W::ShowAboutBox,
       false,
       false},
      // The popup menu. Undo and redo answer their keys in every window of the program, the tool
      // windows included, as do the file menu's open, save, save as and exit.
      {&W::undo_action_,
       "UndoAction",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "元に戻す(&U)")},
       "Ctrl+Z",
       0,
       &W::Undo,
       false,
       false},
      {&W::redo_action_,
       "RedoAction",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "やり直し(&Y)")},
       "Ctrl+Shift+Z; Ctrl+Y",
       0,
       &W::Redo,
       false,
       false},
      {&W::add_ball_item_,
       "AddBallItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "球を追加(&A)")},
       "",
       0,
       &W::AddBall,
       false,
       true},
      {&W::delete_ball_item_,
       "DeleteBallItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "球を削除(&K)")},
       "",
       0,
       &W::DeleteBall,
       false,
       true},
      {&W::cut_string_action_, "CutStringAction",
       QT_TRANSLATE_NOOP3("tamble::MainWindow", "紐を切る(&C)",
                          "popup menu: cuts the selected string"),
       "", 0, &W::CutString, false, true},
      {&W::restore_size_item_,
       "RestoreSizeItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "元のサイズに戻す(&R)")},
       "",
       0,
       &W::RestoreSize,
       false,
       false},
      {&W::popup_exit_item_,
       "PopupExitItem",
       {QT_TRANSLATE_NOOP("tamble::MainWindow", "終了(&X)")},
       "",
       0,
       &W::Exit,
       false,
       false},
  };
  return actions;
}

const std::vector<MainWindow::MenuLayout>& MainWindow::MenuLayouts() {
  using W = MainWindow;
  using P = MenuLayout::Place;
  static const std::vector<MenuLayout> menus = {
      {&W::file_menu_,
       "FileMenu",
       QT_TRANSLATE_NOOP("tamble::MainWindow", "ファイル(&F)"),
       P::kMenuBar,
       kHelpFileMenu,
       {Action(&W::open_item_), Action(&W::save_item_), Action(&W::save_as_item_),
        Action(&W::export_item_), kSeparator, Action(&W::pause_item_), kSeparator,
        Action(&W::exit_item_)}},
      {&W::settings_menu_,
       "SettingsMenu",
       QT_TRANSLATE_NOOP("tamble::MainWindow", "設定(&S)"),
       P::kMenuBar,
       kHelpSettingsAndMouse,
       {Action(&W::sound_window_action_), Action(&W::design_window_action_),
        Action(&W::parameter_window_action_), kSeparator, Submenu(&W::mouse_menu_), kSeparator,
        Action(&W::three_d_action_), kSeparator, Submenu(&W::language_menu_)}},
      {&W::mouse_menu_,
       "MouseMenu",
       QT_TRANSLATE_NOOP("tamble::MainWindow", "マウス操作(&M)"),
       P::kSubmenu,
       kHelpSettingsAndMouse,
       {Action(&W::allow_join_action_), Action(&W::allow_cut_action_)}},
      // Named in English too, so that whoever reads no Japanese finds it. Its items, one per
      // language, are added by AddLanguageItems.
      {&W::language_menu_,
       "LanguageMenu",
       QT_TRANSLATE_NOOP("tamble::MainWindow", "言語 (Language)(&L)"),
       P::kSubmenu,
       kHelpSettingsAndMouse,
       {}},
      {&W::help_menu_,
       "HelpMenu",
       QT_TRANSLATE_NOOP("tamble::MainWindow", "ヘルプ(&H)"),
       P::kMenuBar,
       0,
       {Action(&W::contents_item_), Action(&W::about_item_)}},
      // Opened only by the mouse handlers.
      {&W::popup_menu_,
       "PopupMenu",
       nullptr,
       P::kPopup,
       0,
       {Action(&W::undo_action_), Action(&W::redo_action_), kSeparator, Action(&W::add_ball_item_),
        Action(&W::delete_ball_item_), Action(&W::cut_string_action_), kSeparator,
        Submenu(&W::popup_mouse_menu_), kSeparator, Action(&W::sound_window_action_),
        Action(&W::design_window_action_), Action(&W::parameter_window_action_), kSeparator,
        Action(&W::restore_size_item_), Action(&W::popup_exit_item_)}},
      {&W::popup_mouse_menu_,
       "PopupMouseMenu",
       QT_TRANSLATE_NOOP("tamble::MainWindow", "マウス操作(&M)"),
       P::kSubmenu,
       kHelpSettingsAndMouse,
       {Action(&W::allow_join_action_), Action(&W::allow_cut_action_)}},
  };
  return menus;
}

void MainWindow::BuildMenus() {
  CreateActions();
  for (const MenuLayout& layout : MenuLayouts()) {
    if (layout.place == MenuLayout::Place::kMenuBar)
      FillMenu(layout, menuBar()->addMenu(QString()));
    if (layout.place == MenuLayout::Place::kPopup) FillMenu(layout, new QMenu(this));
  }
  AddLanguageItems();
  RetranslateMenus();
  WatchMenus();
}

void MainWindow::CreateActions() {
  // Every caption is set by RetranslateMenus.
  for (const MenuAction& row : MenuActions()) {
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(row.name));
    action->setCheckable(row.checkable);
    if (row.help_context != 0) SetHelpContext(action, row.help_context);
    const auto run = row.run;
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    if (*row.keys != '\0') {
      action->setShortcuts(QKeySequence::listFromString(QLatin1String(row.keys)));
      // The keys work in every window, and while the popup menu is closed (but not while a dialog
      // box holds the program). The menus show them beside the captions.
      action->setShortcutContext(Qt::ApplicationShortcut);
      addAction(action);
    }
    this->*row.action = action;
  }
}

void MainWindow::FillMenu(const MenuLayout& layout, QMenu* menu) {
  menu->setObjectName(QLatin1String(layout.name));
  if (layout.help_context != 0) SetHelpContext(menu, layout.help_context);
  this->*layout.menu = menu;
  for (const MenuLayout::Item& item : layout.items) {
    if (item.action) {
      menu->addAction(this->*item.action);
    } else if (item.submenu) {
      for (const MenuLayout& sub : MenuLayouts()) {
        if (sub.menu == item.submenu) FillMenu(sub, menu->addMenu(QString()));
      }
    } else {
      menu->addSeparator();
    }
  }
}

void MainWindow::AddLanguageItems() {
  // The interface's language, shown at once and kept for the next start.
  auto* languages = new QActionGroup(this);
  for (InterfaceLanguage language : kInterfaceLanguages) {
    const QByteArray name = "Language_" + LanguageCode(language).toLatin1() + "_Item";
    QAction* item = language_menu_->addAction(QString());
    item->setObjectName(QLatin1String(name));
    item->setCheckable(true);
    languages->addAction(item);
    connect(item, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
    language_items_.push_back({language, item});
  }
}

void MainWindow::WatchMenus() {
  for (const MenuLayout& layout : MenuLayouts()) {
    QMenu* menu = this->*layout.menu;
    // Check marks and enabled states are brought up to date whenever a menu is about to show.
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
    // F1 on a highlighted item opens its help.
    InstallMenuHelp(menu);
  }
}

void MainWindow::RetranslateMenus() {
  for (const MenuAction& row : MenuActions()) {
    (this->*row.action)
        ->setText(
            QCoreApplication::translate("tamble::MainWindow", row.text.source, row.text.comment));
  }
  for (const MenuLayout& layout : MenuLayouts()) {
    if (layout.title) {
      (this->*layout.menu)
          ->setTitle(QCoreApplication::translate("tamble::MainWindow", layout.title));
    }
  }
  for (const LanguageItemEntry& entry : language_items_) {
    entry.item->setText(entry.language == InterfaceLanguage::kJapanese ? tr("日本語(&J)")
                                                                       : tr("English(&E)"));
  }
}

void MainWindow::UpdateActions() {
  sound_window_action_->setChecked(sound_window_ && sound_window_->isVisible());
  parameter_window_action_->setChecked(parameter_window_ && parameter_window_->isVisible());
  design_window_action_->setChecked(design_window_ && design_window_->isVisible());
  {
    auto edit = Edit();
    const Structure& model = edit.model();
    allow_join_action_->setChecked(model.allow_join);
    allow_cut_action_->setChecked(model.allow_cut);
    three_d_action_->setChecked(model.is3D);
    cut_string_action_->setEnabled(model.selected_string != nullptr);
  }
  if (history_) {
    undo_action_->setEnabled(history_->CanUndo());
    redo_action_->setEnabled(history_->CanRedo());
  }
  export_item_->setEnabled(!(export_ && export_->Running()));
  pause_item_->setChecked(clock_ && clock_->Paused());
  for (const LanguageItemEntry& entry : language_items_) {
    entry.item->setChecked(entry.language == CurrentInterfaceLanguage());
  }
}

void MainWindow::PreparePopupMenu() {
  restore_size_item_->setVisible((background_.HideTitlebar && IsMaximised()) || titlebar_hidden_);
  bool marked = false;
  {
    auto edit = Edit();
    for (const auto& ball : edit.model().balls) marked = marked || ball->marked;
  }
  delete_ball_item_->setEnabled(marked);
}

void MainWindow::PopupMenuAtScreen(const QPoint& screen) {
  PreparePopupMenu();
  UpdateActions();
  // Not exec(), and never with the lock held (the scene view opens it once its handler has given
  // the lock back): the simulation, and everything else, goes on while the menu is open.
  popup_menu_->popup(screen);
}

}  // namespace tamble
