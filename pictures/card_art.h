// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drawing behind pictures.cpp: every painter here works in logical pixels (a card is 71 x 96,
// an icon 16 x 16); the caller scales it to the device pixels of the picture.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRgb>

#include "card.h"

namespace zufta::pictures::art {

// The card numbers are the engine's: a picture's index is its card's number, the back after them.
using zufta::kAce;
using zufta::kClubs;
using zufta::kDiamonds;
using zufta::kEight;
using zufta::kHearts;
using zufta::kJack;
using zufta::kKing;
using zufta::kNine;
using zufta::kQueen;
using zufta::kSeven;
using zufta::kSix;
using zufta::kSpades;
using zufta::kTen;
using zufta::RankOf;
using zufta::SuitOf;

inline constexpr int kCardWidth = 71;
inline constexpr int kCardHeight = 96;
inline constexpr int kIconSize = 16;
inline constexpr int kCardsCount = kCardCount + 1;
inline constexpr int kMenuIconsCount = 8;

inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kRed = 0xFFFF0000;

[[nodiscard]] constexpr bool IsRed(int suit) {
  return suit == kHearts || suit == kDiamonds;
}
[[nodiscard]] constexpr bool IsCourt(int rank) {
  return rank >= kJack && rank <= kKing;
}
[[nodiscard]] constexpr QRgb SuitColour(int suit) {
  return IsRed(suit) ? kRed : kBlack;
}
// The border colour: black on spades, clubs and every court card, red on the other red cards.
[[nodiscard]] constexpr QRgb BorderColour(int card) {
  return card >= kCardCount || IsCourt(RankOf(card)) ? kBlack : SuitColour(SuitOf(card));
}

// Where the corner index sits (logical pixels, top-left copy; the bottom-right one is the same
// turned by 180 degrees about the card's centre (35.5, 48)).
inline constexpr QPointF kCornerPipCentre{6.5, 20.0};
inline constexpr qreal kCornerPipHeight = 8.0;
// The court cards' black frame: its one-pixel lines are the columns and rows named here.
inline constexpr int kFrameLeft = 13;
inline constexpr int kFrameTop = 10;
inline constexpr int kFrameRight = 57;   // 70 - kFrameLeft
inline constexpr int kFrameBottom = 85;  // 95 - kFrameTop

// A suit pip, centred on (0, 0), 1 high (its width follows the suit's shape).
[[nodiscard]] const QPainterPath& PipPath(int suit);
// Fills a pip of `height` centred on `centre`, turned by 180 degrees when `turned`.
void FillPip(QPainter& painter, int suit, QPointF centre, qreal height, bool turned, QColor colour);

// The face of card 0..35 on a white ground, without its border (the caller sets the border pixels).
// Of a court card only the upper half is right: the caller turns it into the lower half.
void PaintFace(QPainter& painter, int card);
// The upper half of a court card's frame and figure; the lower half is the upper one turned.
void PaintCourtFigure(QPainter& painter, int suit, int rank);
void PaintAceOfSpades(QPainter& painter);
// The night landscape filling `rect`: sky, moon, stars, the dune. No pure white anywhere.
void PaintLandscape(QPainter& painter, const QRectF& rect);
// Menu icon 0..7 on a transparent 16 x 16 ground.
void PaintMenuIcon(QPainter& painter, int index);

}  // namespace zufta::pictures::art
