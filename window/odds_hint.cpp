// SPDX-License-Identifier: GPL-3.0-or-later
#include "odds_hint.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <cmath>

#include "statistics_texts.h"

namespace zufta::window {
namespace {

// "42% побед, 49% поражений"
QString Chances(const Odds& odds) {
  return QCoreApplication::translate("TMainWindow", "%1 побед, %2 поражений")
      .arg(PercentText(odds.win, 0), PercentText(odds.loss, 0));
}

}  // namespace

QString MoveHint(const MoveOdds& odds) {
  // The better move is marked where it stands, so that the moves keep their places; the status
  // bar of the narrowest window holds no more, so beside the take the pass shows its wins alone.
  const auto better = [&odds](Move move, const QString& text) {
    return odds.take && odds.pass && odds.advice == move
               ? QCoreApplication::translate("TMainWindow", "%1 (лучше)",
                                             "the odds of the better move")
                     .arg(text)
               : text;
  };
  QStringList parts;
  if (odds.take) {
    parts << better(Move::Take, QCoreApplication::translate("TMainWindow", "Взять: %1")
                                    .arg(Chances(*odds.take)));
  }
  if (odds.pass) {
    parts << better(Move::Pass,
                    odds.take ? QCoreApplication::translate("TMainWindow",
                                                            "Перевести ход: %1 побед")
                                    .arg(PercentText(odds.pass->win, 0))
                              : QCoreApplication::translate("TMainWindow", "Перевести ход: %1")
                                    .arg(Chances(*odds.pass)));
  }
  return parts.join(QStringLiteral(" · "));
}

QString TourHint(const Odds& best) {
  return QCoreApplication::translate("TMainWindow", "Лучшая игра в туре: %1").arg(Chances(best));
}

QString TrainerVerdict(const Decision& d) {
  const auto percent = [](double p) { return PercentText(p, 1); };
  const Move other = d.move == Move::Take ? Move::Pass : Move::Take;
  const Move worse = d.move == d.better ? other : d.move;
  const Odds& better_odds = d.Of(d.better);
  const Odds& worse_odds = d.Of(worse);
  // The better move has the larger edge. Where it has no larger chance to win (a take that
  // trades a little of it for ties), what makes it the better is the losses: those are said.
  const bool by_losses = better_odds.win <= worse_odds.win;
  const double first = by_losses ? better_odds.loss : better_odds.win;
  const double second = by_losses ? worse_odds.loss : worse_odds.win;
  if (d.move == d.better) {
    const QString move = d.move == Move::Take
                             ? QCoreApplication::translate("TMainWindow", "взять")
                             : QCoreApplication::translate("TMainWindow", "перевести ход");
    return (by_losses
                ? QCoreApplication::translate("TMainWindow", "Верно: %1 — поражений %2 против %3")
                : QCoreApplication::translate("TMainWindow", "Верно: %1 — %2 против %3"))
        .arg(move, percent(first), percent(second));
  }
  if (by_losses) {
    return (d.better == Move::Take
                ? QCoreApplication::translate("TMainWindow",
                                              "Лучше было взять: поражений %1 против %2")
                : QCoreApplication::translate("TMainWindow",
                                              "Лучше было перевести ход: поражений %1 против %2"))
        .arg(percent(first), percent(second));
  }
  return (d.better == Move::Take
              ? QCoreApplication::translate("TMainWindow", "Лучше было взять: %1 против %2")
              : QCoreApplication::translate("TMainWindow",
                                            "Лучше было перевести ход: %1 против %2"))
      .arg(percent(first), percent(second));
}

QString OddsHint::For(const GameState& state) {
  if (!state.CanTake() && !state.CanPass()) {
    return {};
  }
  if (!state.CanPass()) {  // before the first take
    return TourHint(Calculator().ForTour().best);
  }
  return MoveHint(Moves(state.player));
}

MoveOdds OddsHint::Moves(const Hand& hand) {
  return Calculator().ForHand(std::span(hand.cards.data(), static_cast<std::size_t>(hand.count)));
}

OddsCalculator& OddsHint::Calculator() {
  if (!odds_) {
    odds_ = std::make_unique<OddsCalculator>();
  }
  return *odds_;
}

}  // namespace zufta::window
