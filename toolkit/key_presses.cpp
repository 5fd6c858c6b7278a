// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_presses.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zufta::toolkit {
namespace {

// The keys that press the focused button or a box's OK.
bool Presses(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
         key == Qt::Key_Select;
}

// A text view scrolls on a held Space; nothing there is pressed.
bool InTextView(const QObject* receiver) {
  for (const QObject* o = receiver; o != nullptr; o = o->parent()) {
    if (qobject_cast<const QAbstractScrollArea*>(o) != nullptr) {
      return true;
    }
    if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) {
      break;
    }
  }
  return false;
}

}  // namespace

bool KeyPresses::Drop(const QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      break;
    case QEvent::ApplicationStateChange:
      return Forget(event);
    case QEvent::WindowBlocked:
    case QEvent::FocusIn:
      // Said to each window (and to its widgets, which change nothing more).
      if (receiver->isWindowType()) {
        ReleasesMayBeLost();
      }
      return false;
    default:
      return false;
  }
  // A key event reaches the window first and is then handed on to the focused widget, the same
  // event twice: it is judged once, at the widget.
  if (!receiver->isWidgetType()) {
    return false;
  }
  const auto& key_event = static_cast<const QKeyEvent&>(*event);
  const Seen seen{event, type, key_event.key(), key_event.timestamp(), key_event.isAutoRepeat()};
  if (seen == seen_) {
    return seen_drop_;
  }
  seen_ = seen;
  seen_drop_ = Judge(receiver, event);
  return seen_drop_;
}

bool KeyPresses::Forget(QEvent* event) {
  // The window system says nothing of the keys let go in another application.
  if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() !=
      Qt::ApplicationActive) {
    keys_.clear();
  }
  return false;
}

bool KeyPresses::Judge(const QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // Comes before the press, and is all there is of the press when a shortcut takes the key.
      const auto& key_event = static_cast<const QKeyEvent&>(*event);
      const bool drop = DropPress(receiver, key_event);
      last_override_ = {key_event.key(), key_event.timestamp(), drop};
      override_pending_ = true;
      if (drop) {
        event->accept();  // overridden: no shortcut; the press that follows is dropped too
      }
      return drop;
    }
    case QEvent::KeyPress: {
      const auto& key_event = static_cast<const QKeyEvent&>(*event);
      if (override_pending_ && last_override_.key == key_event.key() &&
          last_override_.timestamp == key_event.timestamp()) {
        override_pending_ = false;
        return last_override_.drop;
      }
      override_pending_ = false;
      return event->spontaneous() && DropPress(receiver, key_event);
    }
    case QEvent::KeyRelease:
      if (event->spontaneous()) {
        const auto& key_event = static_cast<const QKeyEvent&>(*event);
        Release(key_event.key(), key_event.isAutoRepeat(), key_event.timestamp());
      }
      return false;
    default:
      return false;
  }
}

bool KeyPresses::DropPress(const QObject* receiver, const QKeyEvent& event) {
  switch (Press(event.key(), event.isAutoRepeat(), event.timestamp())) {
    case PressKind::kFirst:
      return false;
    case PressKind::kRepeat:
      return Presses(event.key()) && !InTextView(receiver);
    case PressKind::kStale:
      break;
  }
  return true;
}

KeyPresses::PressKind KeyPresses::Press(int key, bool autorepeat, quint64 timestamp) {
  State& state = keys_[key];
  const bool x_repeat = paired_repeats_ && timestamp == state.released_at;
  const bool repeat = autorepeat || (state.held && !state.unsure) || x_repeat;
  state.unsure = false;
  if (!repeat) {
    state.stale = false;
  } else if (x_repeat && !state.held) {
    state.stale = state.released_stale;
  }
  state.held = true;
  if (state.stale) {
    return PressKind::kStale;
  }
  return repeat ? PressKind::kRepeat : PressKind::kFirst;
}

void KeyPresses::Release(int key, bool autorepeat, quint64 timestamp) {
  if (autorepeat) {
    return;
  }
  State& state = keys_[key];
  state.released_at = timestamp;
  state.released_stale = state.stale;
  state.held = false;
  state.stale = false;
  state.unsure = false;
}

void KeyPresses::ForgetHeldKeys() {
  for (State& state : keys_) {
    if (state.held) {
      state.stale = true;
    }
  }
}

void KeyPresses::ReleasesMayBeLost() {
  for (State& state : keys_) {
    if (state.held) {
      state.unsure = true;
    }
  }
}

}  // namespace zufta::toolkit
