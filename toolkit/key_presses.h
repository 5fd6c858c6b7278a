// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QHash>

class QKeyEvent;

namespace zufta::toolkit {

// One press of a key, one action. Sits in the application's event delivery and drops:
//  - every repeat of Return, Enter and Space, which press buttons (a held key would press each
//    button the keyboard lands on, round and round), but not in a text view, which they scroll;
//  - every press, first or repeated, of a key that was already held down when the application
//    last forgot the held keys (ForgetHeldKeys), until it has been let go: a key held across a
//    change of the application's state acts no more, while a shortcut held within one repeats
//    as a menu accelerator does.
// A repeat is a press that the window system marks as one, a press while the key is down, or,
// on X11, a press stamped with the same time as the release just before it: the X server
// repeats a key as a release and a press of one time stamp, which Qt does not always recognise.
// A key's release can be lost: Qt delivers no key event to a window that a modal box blocks,
// and the keyboard follows a box only once it has been shown, so a key that opens a box is let
// go where nobody hears it. After such a change of windows a held key's next press is a repeat
// only when the window system says so; otherwise it would be dropped as the first press the
// user makes in the box.
class KeyPresses {
 public:
  // `paired_repeats`: the window system is the X server.
  explicit KeyPresses(bool paired_repeats) : paired_repeats_(paired_repeats) {}

  // True when `event`, on its way to `receiver`, is to go no further.
  [[nodiscard]] bool Drop(const QObject* receiver, QEvent* event);
  // The keys held down now act no more until they are let go and pressed again.
  void ForgetHeldKeys();
  // The keyboard has gone to another window, or the window that had it is blocked: the release
  // of a key held down now may never come.
  void ReleasesMayBeLost();

  // What a press of `key` is, as the window system gave it; and the key let go.
  enum class PressKind { kFirst, kRepeat, kStale };
  PressKind Press(int key, bool autorepeat, quint64 timestamp);
  void Release(int key, bool autorepeat, quint64 timestamp);

 private:
  struct State {
    bool held = false;
    bool stale = false;   // held since before the last ForgetHeldKeys
    bool unsure = false;  // held since before the last ReleasesMayBeLost, and not heard since
    quint64 released_at = 0;
    bool released_stale = false;
  };
  // The verdict on a press: a key's shortcut override and its press come one after the other
  // for the same press, and the press follows only when no shortcut took the key.
  struct Verdict {
    int key = 0;
    quint64 timestamp = 0;
    bool drop = false;
  };

  // The last event judged, which may come by again on its way to another receiver.
  struct Seen {
    const QEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;
    bool repeat = false;
    friend bool operator==(const Seen&, const Seen&) = default;
  };

  bool Forget(QEvent* event);
  bool Judge(const QObject* receiver, QEvent* event);
  bool DropPress(const QObject* receiver, const QKeyEvent& event);

  bool paired_repeats_;
  QHash<int, State> keys_;
  Seen seen_;
  bool seen_drop_ = false;
  Verdict last_override_;
  bool override_pending_ = false;
};

}  // namespace zufta::toolkit
