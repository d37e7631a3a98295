#include "ui/midi_learn/MidiLearn.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include "ui/midi_learn/MidiControlInbox.h"

namespace tamble {

namespace {
// How long the tip that a control learns stays up, unless learning ends first.
constexpr int kLearningTipMs = 60000;
constexpr int kLearningTipDelayMs = 100;
}  // namespace

MidiLearn::MidiLearn(MidiBindings& bindings, MidiControlInbox& inbox, QObject* parent)
    : QObject(parent), bindings_(bindings), inbox_(inbox) {
  setObjectName(QStringLiteral("MidiLearn"));
  connect(&inbox_, &MidiControlInbox::Arrived, this, [this] { TakeMessages(); });
  inbox_.SetListening(bindings_.Listening());
}

MidiLearn::~MidiLearn() {
  if (filtering_app_) qApp->removeEventFilter(this);
}

QString MidiLearn::LearnText() { return tr("MIDIで操作を覚える"); }

QString MidiLearn::ForgetText() { return tr("MIDIの割り当てを外す"); }

QString MidiLearn::TriggerCaption(const MidiTrigger& trigger) {
  const QString number = QString::number(trigger.number);
  const QString channel = QString::number(trigger.channel + 1);
  return trigger.kind == MidiTrigger::Kind::kNote
             ? tr("MIDI: ノート %1 (チャンネル %2)").arg(number, channel)
             : tr("MIDI: CC %1 (チャンネル %2)").arg(number, channel);
}

void MidiLearn::AddWidget(const char* key, QWidget* widget, Apply apply) {
  const MidiControl* control = FindMidiControl(key);
  if (!control || !widget) return;
  Control& entry = controls_[control->key];
  entry.widget = widget;
  entry.apply = std::move(apply);
  entry.base_tooltip = widget->toolTip();
  widget->installEventFilter(this);
  ShowBindings();
}

void MidiLearn::AddAction(const char* key, QAction* action, Apply apply) {
  const MidiControl* control = FindMidiControl(key);
  if (!control || !action) return;
  Control& entry = controls_[control->key];
  entry.action = action;
  entry.apply = std::move(apply);
  ShowBindings();
}

void MidiLearn::WatchMenu(QMenu* menu) {
  if (!menu) return;
  // A bound action names its message in its tip; the others have none to show.
  menu->setToolTipsVisible(true);
  menu->installEventFilter(this);
}

const std::string* MidiLearn::KeyOf(const QObject* object) const {
  for (const auto& [key, control] : controls_) {
    if (control.widget == object || control.action == object) return &key;
  }
  return nullptr;
}

void MidiLearn::Learn(const std::string& key) {
  if (controls_.find(key) == controls_.end()) return;
  bindings_.StartLearning(key);
  ShowLearning();
}

void MidiLearn::CancelLearning() {
  bindings_.CancelLearning();
  ShowLearning();
}

void MidiLearn::Forget(const std::string& key) {
  bindings_.Forget(key);
  inbox_.SetListening(bindings_.Listening());
  ShowBindings();
  emit BindingsChanged();
}

void MidiLearn::ShowLearning() {
  const std::string learning = bindings_.Learning();
  inbox_.SetListening(bindings_.Listening());
  const bool filter = !learning.empty();
  if (filter != filtering_app_) {
    // Escape and a right-click anywhere end the learning; nothing else needs watching meanwhile.
    if (filter) {
      qApp->installEventFilter(this);
    } else {
      qApp->removeEventFilter(this);
    }
    filtering_app_ = filter;
  }
  if (learning.empty()) {
    QToolTip::hideText();
    return;
  }
  // Shown a moment later: closing the context menu gives the focus back, which would hide a tip
  // shown now.
  QTimer::singleShot(kLearningTipDelayMs, this, [this, learning] {
    if (bindings_.Learning() != learning) return;
    const Control& control = controls_.at(learning);
    const QString tip = tr("MIDIのつまみを回すか、パッドを押してください。Escで取り消します。");
    if (control.widget && control.widget->isVisible()) {
      QToolTip::showText(control.widget->mapToGlobal(control.widget->rect().center()), tip,
                         control.widget, QRect(), kLearningTipMs);
    } else {
      QToolTip::showText(QCursor::pos(), tip, nullptr, QRect(), kLearningTipMs);
    }
  });
}

void MidiLearn::ShowBindings() {
  for (auto& [key, control] : controls_) {
    const std::optional<MidiTrigger> trigger = bindings_.TriggerOf(key);
    const QString caption = trigger ? TriggerCaption(*trigger) : QString();
    if (control.widget) {
      QString tip = control.base_tooltip;
      if (trigger) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + caption;
      control.widget->setToolTip(tip);
    }
    if (control.action) {
      // Unset, an action's tip is its text, which a menu does not show again.
      control.action->setToolTip(
          trigger ? control.action->iconText() + QStringLiteral("\n") + caption : QString());
    }
  }
}

void MidiLearn::ShowMenu(const std::string& key, const QPoint& global) {
  QMenu menu;
  menu.setObjectName(QStringLiteral("MidiLearnMenu"));
  QAction* learn = menu.addAction(LearnText());
  learn->setObjectName(QStringLiteral("MidiLearnItem"));
  QAction* forget = menu.addAction(ForgetText());
  forget->setObjectName(QStringLiteral("MidiForgetItem"));
  forget->setEnabled(bindings_.TriggerOf(key).has_value());
  QAction* chosen = menu.exec(global);
  if (chosen == learn) Learn(key);
  if (chosen == forget) Forget(key);
}

bool MidiLearn::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (filtering_app_ && !bindings_.Learning().empty()) {
    // Escape, or a right-click anywhere (its press, and the context menu it brings), cancels.
    const bool escape =
        type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    const bool right_press = type == QEvent::MouseButtonPress &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    if (escape || right_press || type == QEvent::ContextMenu) {
      CancelLearning();
      // The context menu that follows a cancelling press opens nothing either.
      swallow_menu_ = right_press;
      return true;
    }
  }
  if (type == QEvent::ContextMenu && swallow_menu_) {
    swallow_menu_ = false;
    return true;
  }
  if (type == QEvent::MouseButtonPress) swallow_menu_ = false;
  if (type == QEvent::LanguageChange) {
    // The actions' tips carry their texts, which the menus translate after this.
    QTimer::singleShot(0, this, [this] { ShowBindings(); });
    return false;
  }
  if (type != QEvent::ContextMenu) return false;
  auto* context = static_cast<QContextMenuEvent*>(event);
  if (auto* menu = qobject_cast<QMenu*>(watched)) {
    QAction* action = menu->actionAt(context->pos());
    const std::string* key = action ? KeyOf(action) : nullptr;
    if (!key) return false;
    const std::string chosen = *key;
    ShowMenu(chosen, context->globalPos());
    // Learning, the menu steps aside, so that the control to move is in reach.
    if (!bindings_.Learning().empty()) {
      for (QWidget* open = menu; qobject_cast<QMenu*>(open);) {
        QWidget* parent = open->parentWidget();
        open->close();
        open = parent;
      }
      ShowLearning();
    }
    return true;
  }
  const std::string* key = KeyOf(watched);
  if (!key) return false;
  ShowMenu(*key, context->globalPos());
  return true;
}

void MidiLearn::TakeMessages() {
  IncomingMessage message;
  while (inbox_.Pop(&message)) {
    const MidiAction action = bindings_.Receive(message.bytes, message.size);
    switch (action.kind) {
      case MidiAction::Kind::kNone: break;
      case MidiAction::Kind::kLearned:
        ShowLearning();
        ShowBindings();
        emit BindingsChanged();
        break;
      case MidiAction::Kind::kSet:
      case MidiAction::Kind::kPress: {
        const auto it = controls_.find(action.key);
        if (it == controls_.end() || !it->second.apply) break;
        const Control& control = it->second;
        // A control whose window has gone takes nothing.
        if (!control.widget && !control.action) break;
        // A control the mouse cannot reach now (a rotation in 2D, the key without a scale, undo
        // with nothing to undo) takes nothing either.
        if (control.widget && !control.widget->isEnabled()) break;
        if (control.action && !control.action->isEnabled()) break;
        control.apply(action);
        if (acted_observer_) acted_observer_(std::chrono::steady_clock::now() - message.at);
        break;
      }
    }
  }
}

}  // namespace tamble
