/*
 * Catches F1 in a menu through an event filter and opens the help for the context number kept as a
 * dynamic property on the highlighted action or, failing that, on the menu.
 */
#include "ui/help/MenuHelp.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "ui/help/Help.h"

namespace tamble {

namespace {

const char kHelpContextProperty[] = "helpContext";

int HelpContextOf(const QObject* object) {
  const QVariant context = object ? object->property(kHelpContextProperty) : QVariant();
  // 0 stands for no context, which works because the help context numbers start at 1.
  return context.isValid() ? context.toInt() : 0;
}

class MenuHelpFilter : public QObject {
 public:
  // The menu is also the filter's parent, so the filter is deleted with the menu it points to.
  explicit MenuHelpFilter(QMenu* menu) : QObject(menu), menu_(menu) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
      return false;
    }
    int context = HelpContextOf(menu_->activeAction());
    if (context == 0) context = HelpContextOf(menu_);
    if (context == 0) context = kHelpMainWindow;
    ShowHelpContext(context);
    return true;
  }

 private:
  QMenu* menu_;
};

}  // namespace

void SetHelpContext(QObject* action_or_menu, int context) {
  action_or_menu->setProperty(kHelpContextProperty, context);
}

void InstallMenuHelp(QMenu* menu) { menu->installEventFilter(new MenuHelpFilter(menu)); }

}  // namespace tamble
