// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <exception>

#include "key_presses.h"

namespace zufta::toolkit {

enum class MessageIcon { Information, Question, Error };

// Modal, one OK button, owned by the application's main window (whichever window has the focus,
// or none, at that moment); returns once dismissed.
void ShowMessage(const QString& text, const QString& caption, MessageIcon icon);

// Whether a program may place its windows: not under Wayland, where the compositor alone does.
[[nodiscard]] bool WindowsCanBePlaced();

// The exception display: the exception's text in a message box under the application's title.
void ShowException(const std::exception& error);

// The application object. Handlers run inside Qt's event delivery, and an exception must never
// unwind through it: the one place where events are delivered catches and shows it, and the
// event loop goes on.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // The application's title, the caption of the exception display. Kept here rather than as
  // Qt's display name, which Qt would append to every window's caption.
  static void SetTitle(const QString& title);
  [[nodiscard]] static const QString& Title() { return title_; }

  // The first form created while none is alive; the owner of every message box.
  static void SetMainForm(QWidget* form);
  [[nodiscard]] static QWidget* MainForm();

  // The keys held down now act no more until they are let go and pressed again: a key held
  // through the end of one stage of the program does not play on into the next.
  static void ForgetHeldKeys();

 private:
  static QString title_;
  KeyPresses key_presses_;
};

}  // namespace zufta::toolkit
