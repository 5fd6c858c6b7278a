// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QTextBrowser;

namespace zufta::window {

// The rules of a tour in plain words, in a window of its own that scrolls and closes on Escape.
// It does not block the game: a player may read and play at once.
class RulesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RulesWindow(QWidget* parent);

  [[nodiscard]] QTextBrowser* Text() const { return text_; }
  // The rules as the window shows them, in HTML.
  [[nodiscard]] static QString RulesHtml();

 private:
  QTextBrowser* text_;
};

}  // namespace zufta::window
