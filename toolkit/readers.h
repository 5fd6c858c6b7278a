// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

// What screen readers find of the toolkit's windows. Qt builds the accessibility tree from the
// widgets; the toolkit adjusts it in three ways: the window is a frame, widgets that only repeat
// or decorate are left out, and passing texts are spoken through notifications.
namespace zufta::toolkit {

// Installs the toolkit's accessibility factory; the application object does it once.
void InstallReaderSupport();

// Leaves the widget out of the tree that screen readers walk: a caption whose words the named
// value beside it already says, or a line drawn for the eye.
void HideFromReaders(QWidget* widget);
[[nodiscard]] bool HiddenFromReaders(const QWidget* widget);

// Speaks passing texts: each is shown as a notification, which screen readers say at once,
// wherever the keyboard is. A reader fetches a notification's text when it gets to the event,
// which can be after several more texts were given (a whole tour can run inside one handler),
// so each text gets its own notification object from a ring, and only the newest is shown.
class Announcer {
 public:
  static constexpr int kRing = 16;

  explicit Announcer(QWidget* parent);
  void Announce(const QString& text);
  // What was said last; empty before the first text.
  [[nodiscard]] QString Last() const;
  [[nodiscard]] const std::vector<QWidget*>& Notices() const { return notices_; }

 private:
  std::vector<QWidget*> notices_;  // owned by the parent
  int last_ = -1;
};

}  // namespace zufta::toolkit
