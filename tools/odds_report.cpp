// SPDX-License-Identifier: GPL-3.0-or-later
#include "odds_report.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace zufta::tools {
namespace {

// A card's number is its suit's index times 9 plus its rank's index here, so the order of these
// names fixes every card number that ParseHand builds.
constexpr std::array<std::string_view, 9> kRankNames = {"6", "7", "8", "9", "10",
                                                        "J", "Q", "K", "A"};
// The suit's index is its position in this string: S 0, H 1, D 2, C 3.
constexpr std::string_view kSuitNames = "SHDC";
constexpr std::size_t kMostCards = 9;

// A probability from 0 to 1 as a percent with two decimals: 0.4567 gives "45.67%".
std::string Percent(double p) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", p * 100.0);
  return text;
}

// A double goes out in the shortest form that reads back as the same double.
nlohmann::ordered_json JsonOdds(const Odds& odds) {
  return {{"win", odds.win}, {"loss", odds.loss}, {"tie", odds.tie}};
}

std::string TableRow(const std::string& name, const Odds& odds) {
  char line[120];
  // The name is left-aligned in 14 columns and each figure right-aligned in 8, the same widths as
  // Header, so the rows line up under its titles.
  std::snprintf(line, sizeof line, "%-14s %8s %8s %8s %8s\n", name.c_str(),
                Percent(odds.win).c_str(), Percent(odds.loss).c_str(), Percent(odds.tie).c_str(),
                Percent(odds.Edge()).c_str());
  return line;
}

std::string Header(const char* first) {
  char line[120];
  std::snprintf(line, sizeof line, "%-14s %8s %8s %8s %8s\n", first, "win", "loss", "tie", "edge");
  return line;
}

// Sums each card's ValueTable entry, indexed by the card's number.
std::int32_t ScoreOf(const std::vector<Card>& cards) {
  std::int32_t score = 0;
  for (const Card card : cards) {
    score += ValueTable[static_cast<std::size_t>(card)];
  }
  return score;
}

const char* AdviceName(Move move) {
  return move == Move::Take ? "take" : "pass";
}

}  // namespace

// Splits at each comma; when none is left, find returns npos and the min clamps it to the end of
// the text, which also marks the last item. The first fault ends the parse with `cards` as far as
// it got.
ParsedHand ParseHand(const std::string& text) {
  ParsedHand hand;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string item = text.substr(start, comma - start);
    // Catches an empty text and any leading, trailing or doubled comma.
    if (item.empty()) {
      hand.error = "--hand: an empty card in '" + text + "'";
      return hand;
    }
    // Checked before the item is read, so only a tenth item fails here.
    if (hand.cards.size() == kMostCards) {
      hand.error = "--hand: more than 9 cards in '" + text + "'";
      return hand;
    }
    for (char& c : item) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The suit is the last character and the rank all before it; a one-character item gives an
    // empty rank, which matches no name and fails below.
    const std::string_view rank = std::string_view(item).substr(0, item.size() - 1);
    const std::size_t suit = kSuitNames.find(item.back());
    const auto found = std::find(kRankNames.begin(), kRankNames.end(), rank);
    if (suit == std::string_view::npos || found == kRankNames.end()) {
      // The message quotes the item as written, before the upper-casing.
      hand.error = "--hand: '" + text.substr(start, comma - start) +
                   "' is not a card (ranks 6 7 8 9 10 J Q K A, suits S H D C)";
      return hand;
    }
    // "10h" becomes "10H": suit H is 1 and rank "10" is 4, so the card is 1 * 9 + 4 = 13.
    const auto card = static_cast<Card>(suit * kRankNames.size() +
                                        static_cast<std::size_t>(found - kRankNames.begin()));
    if (std::find(hand.cards.begin(), hand.cards.end(), card) != hand.cards.end()) {
      hand.error = "--hand: " + CardName(card) + " is given twice";
      return hand;
    }
    hand.cards.push_back(card);
    if (comma == text.size()) {
      return hand;
    }
    start = comma + 1;
  }
}

std::string CardName(Card card) {
  return std::string(kRankNames[static_cast<std::size_t>(RankOf(card))]) +
         kSuitNames[static_cast<std::size_t>(SuitOf(card))];
}

std::string TourTable(const TourOdds& tour) {
  std::string out = "exact odds of a tour from its start; edge = win - loss\n";
  out += Header("rule");
  // One row per standing rule, from kFirstStand upward, kStandCount rows in all.
  for (std::size_t k = 0; k < kStandCount; ++k) {
    out += TableRow("stand at " + std::to_string(kFirstStand + static_cast<std::int32_t>(k)),
                    tour.stand[k]);
  }
  out += TableRow("best play", tour.best);
  out += "best standing rule: stand at " + std::to_string(tour.best_stand) +
         " (take while the score is below " + std::to_string(tour.best_stand) + ")\n";
  return out;
}

std::string TourJson(const TourOdds& tour) {
  // An ordered_json keeps keys in insertion order, so "k" stays ahead of the odds that update
  // adds.
  nlohmann::ordered_json stand = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < kStandCount; ++k) {
    // {"k":12,"win":...}: the rule's K ahead of its odds.
    nlohmann::ordered_json row = {{"k", kFirstStand + static_cast<std::int32_t>(k)}};
    row.update(JsonOdds(tour.stand[k]));
    stand.push_back(std::move(row));
  }
  const nlohmann::ordered_json document = {{"stand", std::move(stand)},
                                           {"best", JsonOdds(tour.best)}};
  // dump without an indent writes the whole document on one line, ended here by a newline.
  return document.dump() + '\n';
}

std::string HandTable(const std::vector<Card>& cards, const MoveOdds& odds) {
  std::string out = "hand";
  for (const Card card : cards) {
    out += ' ';
    out += CardName(card);
  }
  out += ", score ";
  out += std::to_string(ScoreOf(cards));
  out += '\n';
  out += Header("move");
  // An empty optional means the move is not open, and the row says why in place of figures.
  out += odds.take ? TableRow("take", *odds.take) : "take           refused at 21 or more\n";
  out += odds.pass ? TableRow("pass", *odds.pass) : "pass           none before two cards\n";
  out += "advice: ";
  out += odds.advice ? AdviceName(*odds.advice) : "none, only one move is open";
  out += "\n";
  return out;
}

std::string HandJson(const std::vector<Card>& cards, const MoveOdds& odds) {
  nlohmann::ordered_json hand = nlohmann::ordered_json::array();
  for (const Card card : cards) {
    hand.push_back(CardName(card));
  }
  // A move that is not open, or no advice, is null.
  const nlohmann::ordered_json null;
  const nlohmann::ordered_json document = {
      {"hand", std::move(hand)},
      {"score", ScoreOf(cards)},
      {"take", odds.take ? JsonOdds(*odds.take) : null},
      {"pass", odds.pass ? JsonOdds(*odds.pass) : null},
      {"advice", odds.advice ? nlohmann::ordered_json(AdviceName(*odds.advice)) : null}};
  return document.dump() + '\n';
}

}  // namespace zufta::tools
