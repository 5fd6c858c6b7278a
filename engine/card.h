// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace zufta {

// A card is its picture index: suit * 9 + rank, suits spades, hearts, diamonds, clubs and ranks
// six .. ace. The picture after the cards is the back, which never reaches a hand.
using Card = std::int32_t;

inline constexpr Card kCardCount = 36;

enum Suit : std::int32_t { kSpades = 0, kHearts, kDiamonds, kClubs };
enum Rank : std::int32_t { kSix = 0, kSeven, kEight, kNine, kTen, kJack, kQueen, kKing, kAce };

enum class Side : std::uint8_t { Player, Computer };

// Points in rank order six .. ace: the court cards count less than a six and an ace is always 11.
inline constexpr std::array<std::int32_t, kCardCount> ValueTable = {
    6, 7, 8, 9, 10, 2, 3, 4, 11,  // spades
    6, 7, 8, 9, 10, 2, 3, 4, 11,  // hearts
    6, 7, 8, 9, 10, 2, 3, 4, 11,  // diamonds
    6, 7, 8, 9, 10, 2, 3, 4, 11,  // clubs
};

[[nodiscard]] constexpr std::int32_t SuitOf(Card card) {
  return card / 9;
}
[[nodiscard]] constexpr std::int32_t RankOf(Card card) {
  return card % 9;
}

// The cards of one side in dealing order. Only slots below count belong to the current tour;
// emptying a hand resets the count and leaves older cards in the slots, which nothing reads.
// Besides the slots, which the window reads, the hand keeps its score and a mask of the cards
// it holds (bit c for card c), both kept by Append and Clear alone: the rules ask for the score
// and the duplicate test at every draw, and each is then one operation.
struct Hand {
  static constexpr std::int32_t kSlots = 10;

  std::array<Card, kSlots> cards{};
  std::int32_t count = 0;

  constexpr void Clear() {
    count = 0;
    score_ = 0;
    held_ = 0;
  }
  // The rules never deal a tenth card to one side; the guard keeps the array in bounds anyway.
  constexpr void Append(Card card) {
    if (count < kSlots) {
      cards[static_cast<std::size_t>(count)] = card;
      ++count;
      score_ += ValueTable[static_cast<std::size_t>(card)];
      held_ |= Bit(card);
    }
  }
  [[nodiscard]] constexpr bool Holds(Card card) const { return (held_ & Bit(card)) != 0; }
  [[nodiscard]] constexpr std::int32_t Score() const { return score_; }
  // The cards held, bit c for card c.
  [[nodiscard]] constexpr std::uint64_t Held() const { return held_; }

 private:
  [[nodiscard]] static constexpr std::uint64_t Bit(Card card) {
    return std::uint64_t{1} << static_cast<std::uint32_t>(card);
  }

  std::int32_t score_ = 0;
  std::uint64_t held_ = 0;
};

// The plain sum of the point values; aces never drop to 1.
[[nodiscard]] constexpr std::int32_t Score(const Hand& hand) {
  return hand.Score();
}

}  // namespace zufta
