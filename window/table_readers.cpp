// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_readers.h"

#include <algorithm>

#include "table_description.h"
#include "table_layout.h"

namespace zufta::window {

TableReaders::TableReaders(QWidget* table, QLabel* deck,
                           std::vector<std::pair<QLabel*, QLabel*>> numbers)
    : table_(table), deck_(deck), numbers_(std::move(numbers)), announcer_(table) {
  // Each caption is kept out of the accessibility tree because Describe puts its words into its
  // number's name: the caption, a space, then the number.
  for (const auto& [number, caption] : numbers_) {
    toolkit::HideFromReaders(caption);
  }
}

void TableReaders::Describe(const GameState& state) {
  auto name = [](QWidget* widget, const QString& text) {
    // Only a real change: each one is an event that readers may act on.
    if (widget->accessibleName() != text) {
      widget->setAccessibleName(text);
    }
  };
  for (const auto& [number, caption] : numbers_) {
    name(number, caption->text() + QLatin1Char(' ') + number->text());
  }
  // A negative back count from DeckBackCount is named as 0 backs.
  name(deck_, DeckText(std::max(DeckBackCount(state.player.count, state.computer.count), 0)));
  name(table_, DescribeTable(state));
}

void TableReaders::Dealt(const GameState& state, Side side, Card card) {
  // Names are brought up to date before the deal is announced, so the table's name already holds
  // the new card.
  Describe(state);
  announcer_.Announce(DescribeDeal(state, side, card));
}

void TableReaders::Decided(Outcome outcome) {
  announcer_.Announce(OutcomeText(outcome));
}

}  // namespace zufta::window
