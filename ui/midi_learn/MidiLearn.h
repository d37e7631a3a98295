// Playing the windows' controls from a MIDI input ("MIDI learn"): every control that can be bound
// gets a context menu to learn a message ("MIDIで操作を覚える") and to forget it ("MIDIの割り当て
// を外す"), and names its message in its tooltip. While a control learns, the next control change
// or note on binds it; Escape or another right-click cancels. Messages reach this object from the
// input's thread through MidiControlInbox; it applies them on the windows' thread through the
// control itself (setting a bar's position, clicking a button, triggering a menu's action), so that
// the model, the labels, the settings and the undo history take them as they take the mouse's.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "sound/MidiBindings.h"

class QAction;
class QMenu;
class QWidget;

namespace tamble {

class MidiControlInbox;

class MidiLearn : public QObject {
  Q_OBJECT

 public:
  // `bindings` (borrowed) outlives this object; `inbox` (borrowed) brings the input's messages.
  MidiLearn(MidiBindings& bindings, MidiControlInbox& inbox, QObject* parent = nullptr);
  ~MidiLearn() override;

  // What a bound message does to a control: set it from a data byte (0..127) or press it.
  using Apply = std::function<void(const MidiAction& action)>;
  // The control of `key` (one of MidiControls) is `widget`: right-clicking it offers learning, its
  // tooltip names its message, and its messages go to `apply`.
  void AddWidget(const char* key, QWidget* widget, Apply apply);
  // The control of `key` is a menu's action: right-clicking it in any menu given to WatchMenu
  // offers learning, and its tooltip there names its message.
  void AddAction(const char* key, QAction* action, Apply apply);
  void WatchMenu(QMenu* menu);

  // `key` learns from the next message; any control learning before stops.
  void Learn(const std::string& key);
  void CancelLearning();
  void Forget(const std::string& key);
  // The control learning now; empty when none is.
  std::string Learning() const { return bindings_.Learning(); }

  // Every message the inbox hands over: a control learns it, or the control bound to it acts.
  void TakeMessages();
  // Measuring aids: runs after each message that moved or pressed a control, with the time from
  // its arrival on the input's thread to the control's change having reached the model.
  void SetActedObserver(std::function<void(std::chrono::steady_clock::duration)> observer) {
    acted_observer_ = std::move(observer);
  }

  // The context menu's texts, in the interface's language.
  static QString LearnText();
  static QString ForgetText();
  // A control's message as its tooltip names it ("MIDI: CC 74 (チャンネル 1)").
  static QString TriggerCaption(const MidiTrigger& trigger);

 signals:
  // A control was bound, moved or forgotten.
  void BindingsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control {
    QPointer<QWidget> widget;
    QPointer<QAction> action;
    Apply apply;
    QString base_tooltip;  // the control's own tooltip, without its message
  };

  // The context menu of the control `key` at `global` (screen pixels).
  void ShowMenu(const std::string& key, const QPoint& global);
  // Every control's tooltip from its binding.
  void ShowBindings();
  // The learning state as it shows: a tip by the control, and the listening of the inbox.
  void ShowLearning();
  const std::string* KeyOf(const QObject* widget) const;

  MidiBindings& bindings_;
  MidiControlInbox& inbox_;
  std::map<std::string, Control> controls_;
  std::function<void(std::chrono::steady_clock::duration)> acted_observer_;
  bool filtering_app_ = false;  // watching every key and right-click while a control learns
  bool swallow_menu_ = false;   // a right-click cancelled learning: its context menu opens nothing
};

}  // namespace tamble
