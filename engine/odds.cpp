// SPDX-License-Identifier: GPL-3.0-or-later
#include "odds.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "game.h"

namespace zufta {
namespace {

constexpr std::int32_t kRanks = 9;
constexpr std::int32_t kPerRank = 4;

// Points of each rank, six .. ace; the same for every suit.
[[nodiscard]] constexpr std::int32_t RankValue(std::int32_t rank) {
  return ValueTable[static_cast<std::size_t>(rank)];
}

void Add(Odds& sum, const Odds& odds, double weight) {
  sum.win += weight * odds.win;
  sum.loss += weight * odds.loss;
  sum.tie += weight * odds.tie;
}

void Add(Odds& sum, Outcome outcome, double weight) {
  switch (outcome) {
    case Outcome::PlayerWon:
      sum.win += weight;
      break;
    case Outcome::ComputerWon:
      sum.loss += weight;
      break;
    case Outcome::Tie:
      sum.tie += weight;
      break;
  }
}

// Take only when it is strictly better; a difference this small is rounding, not a better move.
[[nodiscard]] bool TakeIsBetter(const Odds& take, const Odds& pass) {
  return take.Edge() > pass.Edge() + 1e-12;
}

// Every hand, as counts per rank, that the rules can put before the player or the computer.
// The open hands, below 21, come first: a take is allowed from them, and the computer's turn
// goes on only from them. They are ordered the empty hand, the hands of one card, then the rest
// by score, so the hand one card on always comes later. The closed hands after them are each one
// card beyond an open hand. Both sides draw from the same deck, so one numbering serves both.
struct Hands {
  using Counts = OddsCalculator::RankCounts;

  static constexpr std::int32_t kFirstPair = 1 + kRanks;  // the first open hand of two cards

  std::vector<Counts> counts;
  std::vector<std::uint64_t> packed;  // the counts in 4-bit fields, for a quick test of fit
  std::vector<std::int32_t> score;
  std::vector<std::int32_t> cards;
  std::vector<std::array<std::int32_t, kRanks>> next;  // one more card of a rank; open hands only
  std::int32_t open = 0;
  // By score: the end of the open hands of two cards or more that score less.
  std::array<std::int32_t, 22> below{};
  std::unordered_map<std::uint32_t, std::int32_t> index;

  // The outcome at each final score of the computer, on exactly two cards and on more, for a
  // player's score (up to 32) and whether the player holds exactly two cards.
  using Ends = std::array<std::array<Odds, 2>, 32>;
  std::array<std::array<Ends, 2>, 33> ends;

  static std::uint32_t Key(const Counts& c) {
    std::uint32_t key = 0;
    for (const std::int8_t n : c) {
      key = key * 5 + static_cast<std::uint32_t>(n);
    }
    return key;
  }

  static std::uint64_t Pack(const Counts& c) {
    std::uint64_t fields = 0;
    for (std::size_t r = 0; r < c.size(); ++r) {
      fields |= static_cast<std::uint64_t>(c[r]) << (4 * r);
    }
    return fields;
  }

  // Whether two hands fit together in one deck: no rank more than four times. Each field holds
  // at most 8, so adding 3 reaches the field's top bit exactly when the sum is above 4.
  static bool Fit(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kThrees = 0x333333333;
    constexpr std::uint64_t kTops = 0x888888888;
    return ((a + b + kThrees) & kTops) == 0;
  }

  static std::int32_t ScoreOf(const Counts& c) {
    std::int32_t sum = 0;
    for (std::int32_t r = 0; r < kRanks; ++r) {
      sum += c[static_cast<std::size_t>(r)] * RankValue(r);
    }
    return sum;
  }

  static std::int32_t CardsOf(const Counts& c) {
    std::int32_t n = 0;
    for (const std::int8_t k : c) {
      n += k;
    }
    return n;
  }

  [[nodiscard]] std::int32_t Find(const Counts& c) const {
    const auto found = index.find(Key(c));
    return found == index.end() ? -1 : found->second;
  }

  std::int32_t Insert(const Counts& c) {
    const auto [slot, fresh] = index.try_emplace(Key(c), static_cast<std::int32_t>(counts.size()));
    if (fresh) {
      counts.push_back(c);
      packed.push_back(Pack(c));
      score.push_back(ScoreOf(c));
      cards.push_back(CardsOf(c));
    }
    return slot->second;
  }

  // Every count of rank `rank` and of the ranks after it that keeps the score below 21.
  static void CollectOpen(Counts& c, std::int32_t rank, std::int32_t sum,
                          std::vector<Counts>& out) {
    if (rank == kRanks) {
      out.push_back(c);
      return;
    }
    const auto r = static_cast<std::size_t>(rank);
    for (c[r] = 0; c[r] <= kPerRank && sum + c[r] * RankValue(rank) < 21; ++c[r]) {
      CollectOpen(c, rank + 1, sum + c[r] * RankValue(rank), out);
    }
    c[r] = 0;
  }

  Hands() {
    std::vector<Counts> found;
    Counts c{};
    CollectOpen(c, 0, 0, found);
    const auto order = [](const Counts& h) {
      return std::pair(std::min(CardsOf(h), 2), ScoreOf(h));
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const Counts& a, const Counts& b) { return order(a) < order(b); });
    for (const Counts& hand : found) {
      Insert(hand);
    }
    open = static_cast<std::int32_t>(counts.size());
    assert(cards[kFirstPair - 1] == 1 && cards[kFirstPair] == 2);
    for (std::size_t s = 0; s < below.size(); ++s) {
      below[s] = static_cast<std::int32_t>(
          std::lower_bound(score.begin() + kFirstPair, score.end(), static_cast<std::int32_t>(s)) -
          score.begin());
    }
    next.resize(counts.size());  // grows no further: the closed hands need no next
    for (std::int32_t h = 0; h < open; ++h) {
      for (std::int32_t r = 0; r < kRanks; ++r) {
        c = counts[static_cast<std::size_t>(h)];
        auto& n = c[static_cast<std::size_t>(r)];
        std::int32_t child = -1;
        if (n < kPerRank) {
          ++n;
          child = Insert(c);
        }
        next[static_cast<std::size_t>(h)][static_cast<std::size_t>(r)] = child;
      }
    }
    for (std::int32_t player = 0; player < static_cast<std::int32_t>(ends.size()); ++player) {
      for (std::int32_t pair = 0; pair < 2; ++pair) {
        for (std::int32_t computer = 0; computer < 32; ++computer) {
          for (std::int32_t two = 0; two < 2; ++two) {
            Add(ends[static_cast<std::size_t>(player)][static_cast<std::size_t>(pair)]
                    [static_cast<std::size_t>(computer)][static_cast<std::size_t>(two)],
                DecideOutcome(player, pair == 1 ? 2 : 3, computer, two == 1 ? 2 : 3), 1.0);
          }
        }
      }
    }
  }
};

const Hands& AllHands() {
  static const Hands hands;
  return hands;
}

}  // namespace

OddsCalculator::OddsCalculator() {
  const Hands& hands = AllHands();
  const auto open = static_cast<std::size_t>(hands.open);
  worth_.resize(open);
  closed_.resize(hands.counts.size() - open);
  computer_.resize(open);
}

Odds OddsCalculator::PassWith(const RankCounts& player, std::int32_t score, std::int32_t cards) {
  assert(cards >= 2);
  const Hands& hands = AllHands();
  const std::uint64_t mine = Hands::Pack(player);
  // The computer's score at which a pass ends its turn, once it holds two cards; the test only
  // grows truer with the score.
  std::int32_t stop = 0;
  while (!ComputerStops(score, stop)) {
    ++stop;
  }
  // Every score above 22 meets the outcome tests alike.
  const Hands::Ends& ends =
      hands.ends[static_cast<std::size_t>(std::min(score, 32))][cards == 2 ? 1 : 0];
  // Once over 21 on three cards or more, the turn ends on the computer's first two cards,
  // whatever they are (4 to 22 points), and every such end is the same outcome: it is certain.
  constexpr std::size_t kLeastPair = 4;
  constexpr std::size_t kMostPair = 22;
  if (stop <= static_cast<std::int32_t>(kLeastPair) &&
      std::all_of(ends.begin() + kLeastPair, ends.begin() + kMostPair + 1, [&](const auto& end) {
        return end[1].win == ends[kLeastPair][1].win && end[1].tie == ends[kLeastPair][1].tie;
      })) {
    return ends[kLeastPair][1];
  }
  std::array<std::int32_t, kRanks> free{};
  for (std::size_t r = 0; r < free.size(); ++r) {
    free[r] = kPerRank - player[r];
  }
  // The computer's turn from hand h, whose cards one more makes `two` (1 when that is exactly
  // two, else 0); `can_end` is false while a single card is being dealt.
  const auto from = [&](std::size_t h, std::size_t two, bool can_end) {
    const auto& theirs = hands.counts[h];
    const std::int32_t points = hands.score[h];
    const double per_card = 1.0 / static_cast<double>(kCardCount - cards - hands.cards[h]);
    Odds sum;
    for (std::size_t r = 0; r < free.size(); ++r) {
      const std::int32_t left = free[r] - theirs[r];
      if (left == 0) {
        continue;
      }
      const std::int32_t computer = points + RankValue(static_cast<std::int32_t>(r));
      const Odds& after = can_end && computer >= stop
                              ? ends[static_cast<std::size_t>(computer)][two]
                              : computer_[static_cast<std::size_t>(hands.next[h][r])];
      Add(sum, after, left * per_card);
    }
    computer_[h] = sum;
  };
  // The turn goes on from the computer's hands of two cards or more below `stop`, and from every
  // hand of fewer cards. Backwards, so that the hands one card on are worked out first.
  for (auto h = static_cast<std::size_t>(hands.below[static_cast<std::size_t>(stop)]);
       h-- > Hands::kFirstPair;) {
    if (Hands::Fit(mine, hands.packed[h])) {
      from(h, 0, true);
    }
  }
  for (std::size_t h = Hands::kFirstPair; h-- > 1;) {
    if (Hands::Fit(mine, hands.packed[h])) {
      from(h, 1, true);
    }
  }
  from(0, 0, false);
  return computer_[0];
}

const Odds& OddsCalculator::ClosedPass(std::int32_t hand) {
  const Hands& hands = AllHands();
  auto& [done, pass] = closed_[static_cast<std::size_t>(hand - hands.open)];
  if (!done) {
    const auto h = static_cast<std::size_t>(hand);
    pass = PassWith(hands.counts[h], hands.score[h], hands.cards[h]);
    done = true;
  }
  return pass;
}

const OddsCalculator::Worth& OddsCalculator::WorthOf(std::int32_t hand) {
  const Hands& hands = AllHands();
  const auto h = static_cast<std::size_t>(hand);
  if (worth_[h].done) {
    return worth_[h];
  }
  Worth w;
  const std::int32_t score = hands.score[h];
  const std::int32_t cards = hands.cards[h];
  // Fewer than two cards: the take deals on, there is no pass yet.
  const bool can_pass = cards >= 2;
  if (can_pass) {
    w.pass = PassWith(hands.counts[h], score, cards);
  }
  std::array<Odds, kStandCount> take_stand{};
  const double left = static_cast<double>(kCardCount - cards);
  for (std::int32_t r = 0; r < kRanks; ++r) {
    const auto ur = static_cast<std::size_t>(r);
    const std::int32_t free = kPerRank - hands.counts[h][ur];
    if (free == 0) {
      continue;
    }
    const double p = free / left;
    const std::int32_t child = hands.next[h][ur];
    if (child >= hands.open) {
      // At 21 or more every way of playing on is the pass.
      const Odds& pass = ClosedPass(child);
      Add(w.take, pass, p);
      for (Odds& k : take_stand) {
        Add(k, pass, p);
      }
    } else {
      const Worth& after = WorthOf(child);
      Add(w.take, after.best, p);
      for (std::size_t k = 0; k < kStandCount; ++k) {
        Add(take_stand[k], after.stand[k], p);
      }
    }
  }
  w.best = can_pass && !TakeIsBetter(w.take, w.pass) ? w.pass : w.take;
  for (std::size_t k = 0; k < kStandCount; ++k) {
    const bool stands = can_pass && score >= kFirstStand + static_cast<std::int32_t>(k);
    w.stand[k] = stands ? w.pass : take_stand[k];
  }
  w.done = true;
  worth_[h] = w;
  return worth_[h];
}

MoveOdds OddsCalculator::ForHand(std::span<const Card> cards) {
  RankCounts counts{};
  std::int32_t score = 0;
  for (const Card card : cards) {
    assert(card >= 0 && card < kCardCount);
    ++counts[static_cast<std::size_t>(RankOf(card))];
    score += ValueTable[static_cast<std::size_t>(card)];
  }
  const auto n = static_cast<std::int32_t>(cards.size());
  const Hands& hands = AllHands();
  const std::int32_t hand = hands.Find(counts);
  MoveOdds odds;
  if (hand < 0 || hand >= hands.open) {
    // At 21 or more the pass alone is open; a hand no take can reach is worked out afresh.
    odds.pass = hand < 0 ? PassWith(counts, score, n) : ClosedPass(hand);
    return odds;
  }
  const Worth& w = WorthOf(hand);
  odds.take = w.take;
  if (n >= 2) {
    odds.pass = w.pass;
    odds.advice = TakeIsBetter(w.take, w.pass) ? Move::Take : Move::Pass;
  }
  return odds;
}

TourOdds OddsCalculator::ForTour() {
  const Worth& start = WorthOf(0);
  TourOdds tour;
  tour.stand = start.stand;
  tour.best = start.best;
  std::size_t best = 0;
  for (std::size_t k = 1; k < kStandCount; ++k) {
    if (tour.stand[k].Edge() > tour.stand[best].Edge()) {
      best = k;
    }
  }
  tour.best_stand = kFirstStand + static_cast<std::int32_t>(best);
  return tour;
}

}  // namespace zufta
