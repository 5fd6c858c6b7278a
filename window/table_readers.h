// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QWidget>
#include <utility>
#include <vector>

#include "game.h"
#include "readers.h"

namespace zufta::window {

// What screen readers find of the table: each number named with its caption's words, the deck by
// its backs, the table as a whole; and, spoken as they happen, each card dealt and each outcome
// that no message box shows.
class TableReaders {
 public:
  // `numbers`: each number label with the caption it is read with; the captions themselves are
  // left out of the tree.
  TableReaders(QWidget* table, QLabel* deck, std::vector<std::pair<QLabel*, QLabel*>> numbers);

  // Keeps the names in step with the table and the numbers.
  void Describe(const GameState& state);
  void Dealt(const GameState& state, Side side, Card card);
  void Decided(Outcome outcome);
  // A passing text, heard wherever the keyboard is.
  void Say(const QString& text) { announcer_.Announce(text); }

  [[nodiscard]] const toolkit::Announcer& Announcer() const { return announcer_; }
  [[nodiscard]] toolkit::Announcer& Announcer() { return announcer_; }

 private:
  QWidget* table_;
  QLabel* deck_;
  std::vector<std::pair<QLabel*, QLabel*>> numbers_;
  toolkit::Announcer announcer_;
};

}  // namespace zufta::window
