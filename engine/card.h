#pragma once

#include <array>
#include <cstdint>

namespace zufta {

// A card is its picture index: suit * 9 + rank, suits spades, hearts, diamonds, clubs and ranks
// six .. ace. Picture 36 is the back and never reaches a hand.
using Card = std::int32_t;

inline constexpr Card kCardCount = 36;
inline constexpr Card kCardBack = 36;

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
struct Hand {
  static constexpr std::int32_t kSlots = 10;

  std::array<Card, kSlots> cards{};
  std::int32_t count = 0;

  void Clear() { count = 0; }
  // The rules never deal a tenth card to one side; the guard keeps the array in bounds anyway.
  void Append(Card card) {
    if (count < kSlots) {
      cards[static_cast<std::size_t>(count)] = card;
      ++count;
    }
  }
  [[nodiscard]] bool Holds(Card card) const {
    for (std::int32_t i = 0; i < count; ++i) {
      if (cards[static_cast<std::size_t>(i)] == card) {
        return true;
      }
    }
    return false;
  }
};

// The plain sum of the point values; aces never drop to 1.
[[nodiscard]] constexpr std::int32_t Score(const Hand& hand) {
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < hand.count; ++i) {
    sum += ValueTable[static_cast<std::size_t>(hand.cards[static_cast<std::size_t>(i)])];
  }
  return sum;
}

}  // namespace zufta
