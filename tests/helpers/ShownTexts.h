// What the program's windows and menus show, for the tests of the interface's languages: every
// text a user can read, where it is, whether it is cut off, and whether a menu gives two items the
// same mnemonic.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace tamble::testing {

// Whether `text` holds Japanese: kana (half-width too), CJK ideographs, or the punctuation and
// full-width forms that come with them.
inline bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) ||
        (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
        (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)) {
      return true;
    }
  }
  return false;
}

// The texts of a menu and everything under it, each as "menu title > item".
inline QStringList MenuTexts(const QMenu& menu) {
  QStringList texts{menu.title()};
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    if (const QMenu* sub = action->menu()) {
      for (const QString& text : MenuTexts(*sub)) texts << menu.title() + " > " + text;
    } else {
      texts << menu.title() + " > " + action->text();
    }
  }
  return texts;
}

// One widget's texts: a window's title, a label's, a button's or a check box's text, a group box's
// title, every item of a list, a tool tip.
inline QStringList OwnTexts(const QWidget& widget) {
  QStringList texts;
  if (widget.isWindow()) texts << widget.windowTitle();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) texts << label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) texts << button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) texts << group->title();
  if (const auto* list = qobject_cast<const QComboBox*>(&widget)) {
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  }
  texts << widget.toolTip();
  texts.removeAll(QString());
  return texts;
}

// Every text of a window and of the widgets in it, each after the path of object names that leads
// to it ("sound_window/GroupBox1/: 音色(&T)"), in a fixed order.
inline QStringList ShownTexts(const QWidget& window) {
  QStringList texts;
  QList<const QWidget*> widgets{&window};
  for (const QWidget* child : window.findChildren<QWidget*>()) {
    // A window of its own (a menu, a dialog it owns) is looked at on its own.
    if (!child->isWindow()) widgets << child;
  }
  for (const QWidget* widget : widgets) {
    QString path;
    for (const QObject* o = widget; o && o != window.parent(); o = o->parent()) {
      path = o->objectName() + "/" + path;
    }
    for (const QString& text : OwnTexts(*widget)) texts << path + ": " + text;
  }
  return texts;
}

// Where each widget of a window is and how large, with the window's own size first: what must be
// the same however the window came to be in its language.
inline QStringList Geometries(const QWidget& window) {
  QStringList places{
      QStringLiteral("%1 %2x%3").arg(window.objectName()).arg(window.width()).arg(window.height())};
  for (const QWidget* child : window.findChildren<QWidget*>()) {
    if (child->isWindow()) continue;
    const QRect r = child->geometry();
    places << QStringLiteral("%1 %2,%3 %4x%5 %6")
                  .arg(child->objectName())
                  .arg(r.x())
                  .arg(r.y())
                  .arg(r.width())
                  .arg(r.height())
                  .arg(child->isVisibleTo(&window));
  }
  return places;
}

// The texts under `root` that do not fit their place in the fonts this machine has: a label's text
// wider than its box, a push button's or a check box's wider than the room its style leaves, a
// group box narrower than its title.
inline QStringList ClippedTexts(const QWidget* root) {
  QStringList clipped;
  auto shown_width = [](const QWidget* widget, QString text) {
    return QFontMetrics(widget->font()).horizontalAdvance(text.remove(QLatin1Char('&')));
  };
  auto report = [&clipped](const QString& text, int needed, int room) {
    clipped << QStringLiteral("%1 (%2 > %3)").arg(text).arg(needed).arg(room);
  };
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    const int width = shown_width(label, label->text());
    if (label->wordWrap()) continue;
    if (width > label->contentsRect().width()) report(label->text(), width, label->width());
  }
  for (const QPushButton* button : root->findChildren<QPushButton*>()) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->isDefault() || button->autoDefault()) {
      option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int width = shown_width(button, button->text());
    if (width > room.width()) report(button->text(), width, room.width());
  }
  for (const QCheckBox* box : root->findChildren<QCheckBox*>()) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const int width = shown_width(box, box->text());
    if (width > room.width()) report(box->text(), width, room.width());
  }
  for (const QGroupBox* group : root->findChildren<QGroupBox*>()) {
    const int needed = group->minimumSizeHint().width();
    if (needed > group->width()) report(group->title(), needed, group->width());
  }
  return clipped;
}

// The mnemonics that a menu gives to more than one of its items ("C: 紐を切る(&C), 目次(&C)").
inline QStringList MnemonicClashes(const QMenu& menu) {
  QMap<QChar, QStringList> items;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QString text = action->text();
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at >= 0 && at + 1 < text.size()) items[text.at(at + 1).toUpper()] << text;
  }
  QStringList clashes;
  for (auto it = items.cbegin(); it != items.cend(); ++it) {
    if (it.value().size() > 1) clashes << QString(it.key()) + ": " + it.value().join(", ");
  }
  return clashes;
}

}  // namespace tamble::testing
