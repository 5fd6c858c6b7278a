// SPDX-License-Identifier: GPL-3.0-or-later
// The suit pips, the corner indices and the faces of the number cards and aces.

#include <QPen>
#include <QTransform>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "card_art.h"
#include "stamp_cache.h"

namespace zufta::pictures::art {
namespace {

// --- Pips: each path is centred on (0, 0) and exactly 1 high. ---------------------------------

QPainterPath MakeHeart() {
  QPainterPath p;
  // The outline starts at the bottom tip, runs up the left lobe, dips to the notch at (0, -0.32)
  // and comes back down the right lobe, so its left and right halves mirror each other in x.
  p.moveTo(0, 0.5);
  p.cubicTo(-0.12, 0.30, -0.47, 0.08, -0.47, -0.21);
  p.cubicTo(-0.47, -0.39, -0.35, -0.5, -0.225, -0.5);
  p.cubicTo(-0.11, -0.5, -0.03, -0.43, 0, -0.32);
  p.cubicTo(0.03, -0.43, 0.11, -0.5, 0.225, -0.5);
  p.cubicTo(0.35, -0.5, 0.47, -0.39, 0.47, -0.21);
  p.cubicTo(0.47, 0.08, 0.12, 0.30, 0, 0.5);
  p.closeSubpath();
  return p;
}

QPainterPath MakeDiamond() {
  QPainterPath p;
  // Each side is a quadratic whose control point is pulled towards the centre, so the sides curve
  // inwards; the shape is only 0.82 wide against its height of 1.
  p.moveTo(0, -0.5);
  p.quadTo(0.17, -0.22, 0.41, 0);
  p.quadTo(0.17, 0.22, 0, 0.5);
  p.quadTo(-0.17, 0.22, -0.41, 0);
  p.quadTo(-0.17, -0.22, 0, -0.5);
  p.closeSubpath();
  return p;
}

QPainterPath MakeSpade() {
  QPainterPath p;
  // The stem's curves join the body's, so the outline may cross itself; the winding rule keeps any
  // such overlap filled, where Qt's default odd-even rule would punch it out.
  p.setFillRule(Qt::WindingFill);
  p.moveTo(0, -0.5);
  p.cubicTo(-0.09, -0.34, -0.48, -0.13, -0.48, 0.11);
  p.cubicTo(-0.48, 0.27, -0.37, 0.355, -0.245, 0.355);
  p.cubicTo(-0.15, 0.355, -0.075, 0.31, -0.035, 0.245);
  p.cubicTo(-0.05, 0.37, -0.12, 0.45, -0.23, 0.5);
  p.lineTo(0.23, 0.5);
  p.cubicTo(0.12, 0.45, 0.05, 0.37, 0.035, 0.245);
  p.cubicTo(0.075, 0.31, 0.15, 0.355, 0.245, 0.355);
  p.cubicTo(0.37, 0.355, 0.48, 0.27, 0.48, 0.11);
  p.cubicTo(0.48, -0.13, 0.09, -0.34, 0, -0.5);
  p.closeSubpath();
  return p;
}

// Adds a circle running counter-clockwise on screen, like the club's stem, so that the winding
// fill joins them.
void AddCircle(QPainterPath& p, qreal cx, qreal cy, qreal r) {
  // Moving to the arc's start point (angle 0) first keeps arcTo from drawing a line from wherever
  // the path last stopped.
  p.moveTo(cx + r, cy);
  p.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), 0, 360);
  p.closeSubpath();
}

QPainterPath MakeClub() {
  QPainterPath p;
  p.setFillRule(Qt::WindingFill);
  // The top leaf is centred at -0.5 + r, so its top touches y -0.5, and the stem's foot ends at
  // 0.5; the club stays exactly 1 high like the other pips.
  constexpr qreal r = 0.235;
  AddCircle(p, 0, -0.5 + r, r);
  AddCircle(p, -0.255, 0.075, r);
  AddCircle(p, 0.255, 0.075, r);
  // A smaller circle in the middle fills the gap where the three leaves and the stem meet.
  AddCircle(p, 0, 0.02, 0.14);
  p.moveTo(-0.045, 0.1);
  p.cubicTo(-0.045, 0.33, -0.10, 0.45, -0.2, 0.5);
  p.lineTo(0.2, 0.5);
  p.cubicTo(0.10, 0.45, 0.045, 0.33, 0.045, 0.1);
  p.closeSubpath();
  return p;
}

// --- Corner index glyphs: strokes 2 logical pixels wide whose centre lines lie on whole pixels, so
// that the upright strokes are sharp at a ratio of 1. A glyph box is 7 wide and 11 high. --------

QPainterPath RoundedBox(qreal left, qreal top, qreal right, qreal bottom, qreal radius) {
  QPainterPath p;
  p.addRoundedRect(QRectF(left, top, right - left, bottom - top), radius, radius);
  return p;
}

// A glyph's stroke centre lines, in box coordinates; `width` is the box width used to centre the
// glyph over the corner pip.
struct Glyph {
  QPainterPath strokes;
  qreal width = 7;
};

// The ranks without a case of their own fall through to the ace's strokes.
Glyph MakeGlyph(int rank) {
  Glyph g;
  QPainterPath& p = g.strokes;
  switch (rank) {
    case kSix:
      p.addPath(RoundedBox(1, 5, 6, 10, 1.6));
      p.moveTo(1, 6);
      p.lineTo(1, 3);
      p.cubicTo(1, 1.6, 1.6, 1, 3, 1);
      p.lineTo(6.5, 1);
      break;
    case kSeven:
      p.moveTo(0, 1);
      p.lineTo(6, 1);
      p.lineTo(6, 2);
      p.cubicTo(4.2, 4.5, 3, 7, 2.6, 11);
      break;
    case kEight:
      p.addPath(RoundedBox(1.3, 1, 5.7, 5, 1.5));
      p.addPath(RoundedBox(1, 5, 6, 10, 1.6));
      break;
    case kNine:
      p.addPath(RoundedBox(1, 1, 6, 6, 1.6));
      p.moveTo(6, 5);
      p.lineTo(6, 8);
      p.cubicTo(6, 9.4, 5.4, 10, 4, 10);
      p.lineTo(0.5, 10);
      break;
    case kTen:
      p.moveTo(2, 0);
      p.lineTo(2, 11);
      p.moveTo(2, 1.6);
      p.lineTo(0.2, 3.2);
      p.addPath(RoundedBox(5, 1, 9, 10, 1.8));
      g.width = 10;
      break;
    case kJack:
      p.moveTo(2, 1);
      p.lineTo(7, 1);
      p.moveTo(5, 1);
      p.lineTo(5, 7.6);
      p.cubicTo(5, 9.3, 4.3, 10, 3, 10);
      p.cubicTo(1.7, 10, 1, 9.3, 1, 7.8);
      break;
    case kQueen:
      p.addPath(RoundedBox(1, 1, 6, 9.6, 2.2));
      p.moveTo(3.9, 7.9);
      p.lineTo(7.4, 11.4);
      break;
    case kKing:
      p.moveTo(1, 0);
      p.lineTo(1, 11);
      p.moveTo(6.6, 0);
      p.lineTo(2, 6.2);
      p.moveTo(3.2, 4.6);
      p.lineTo(6.6, 11);
      break;
    case kAce:
    default:
      p.moveTo(0.6, 11);
      p.lineTo(3.5, 0.4);
      p.lineTo(6.4, 11);
      p.moveTo(1.8, 7.5);
      p.lineTo(5.2, 7.5);
      break;
  }
  return g;
}

const Glyph& GlyphOf(int rank) {
  // The table is built on the first call only and indexed directly by rank, so `rank` must lie in
  // 0 to 8.
  static const std::array<Glyph, 9> glyphs = [] {
    std::array<Glyph, 9> all;
    for (int r = 0; r < 9; ++r)
      all[static_cast<std::size_t>(r)] = MakeGlyph(r);
    return all;
  }();
  return glyphs[static_cast<std::size_t>(rank)];
}

// Runs `draw` twice: as is, and turned by 180 degrees about the card's centre (35.5, 48), which
// maps every pixel onto a pixel.
template <typename F>
void BothEnds(QPainter& painter, F&& draw) {
  draw();
  painter.save();
  // Translating by the card's size and then turning maps (x, y) to (kCardWidth - x, kCardHeight -
  // y), so whole-pixel coordinates stay whole.
  painter.translate(kCardWidth, kCardHeight);
  painter.rotate(180);
  draw();
  painter.restore();
}

void PaintCornerIndex(QPainter& painter, int suit, int rank) {
  const QColor colour = QColor::fromRgb(SuitColour(suit));
  const Glyph& glyph = GlyphOf(rank);
  BothEnds(painter, [&] {
    // The glyph is centred over the pip (x 6.5), its box's top at y 4.
    const QPointF origin(kCornerPipCentre.x() - glyph.width / 2 + (rank == kTen ? 0.5 : 0), 4);
    // The tag in the top bits keeps these keys apart from FillPip's. The suit is not part of the
    // key, so two suits of the same colour share one stamp for each rank.
    const std::uint64_t key = (std::uint64_t{2} << 62) | static_cast<std::uint64_t>(rank) |
                              (static_cast<std::uint64_t>(colour.rgba()) << 8);
    // The box is widened by one pixel above and to the left and two below and to the right, so the
    // 2-wide pen, which reaches one pixel outside the stroke centres, is not cut off. translate(1,
    // 1) brings the glyph's own coordinates back to the box corner.
    Stamp(painter, origin - QPointF(1, 1), QSizeF(glyph.width + 3, 14), key, [&](QPainter& p) {
      p.translate(1, 1);
      // Flat caps end each stroke exactly at its end point. A miter limit of 3 turns the sharpest
      // joins, such as the ace's apex, into bevels instead of long spikes.
      QPen pen(colour, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      pen.setMiterLimit(3);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(glyph.strokes);
    });
    // The pip is drawn upright here because BothEnds already turns the whole index for the lower
    // end.
    FillPip(painter, suit, kCornerPipCentre, kCornerPipHeight, false, colour);
  });
}

// Pip centres for the number cards (x, y); a pip below the centre line (y > 48) is turned.
constexpr qreal kLeft = 20.5;
constexpr qreal kRight = 50.5;
constexpr qreal kMiddle = 35.5;
constexpr qreal kNumberPipHeight = 13.0;

std::vector<QPointF> PipLayout(int rank) {
  // Every row is symmetric about the centre line y 48 (17 + 79 = 96, 37.5 + 58.5 = 96), so the
  // lower pips sit where the turned upper ones would.
  const std::array<qreal, 3> three = {17, 48, 79};
  const std::array<qreal, 4> four = {17, 37.5, 58.5, 79};
  std::vector<QPointF> pips;
  // Each row adds one pip to each column, so the six gets 6 pips, the seven to ten 2 × rows plus 1
  // or 2 middle pips, which matches their ranks.
  const auto columns = [&](const auto& rows) {
    for (const qreal y : rows) {
      pips.emplace_back(kLeft, y);
      pips.emplace_back(kRight, y);
    }
  };
  switch (rank) {
    case kSix:
      columns(three);
      break;
    case kSeven:
      columns(three);
      pips.emplace_back(kMiddle, 32.5);
      break;
    case kEight:
      columns(three);
      pips.emplace_back(kMiddle, 32.5);
      pips.emplace_back(kMiddle, 63.5);
      break;
    case kNine:
      columns(four);
      pips.emplace_back(kMiddle, 48);
      break;
    case kTen:
    // Ranks without a case of their own get the ten's layout.
    default:
      columns(four);
      pips.emplace_back(kMiddle, 27.25);
      pips.emplace_back(kMiddle, 68.75);
      break;
  }
  return pips;
}

}  // namespace

const QPainterPath& PipPath(int suit) {
  // The array is indexed directly by suit, so its order must match the suit numbering and `suit`
  // must lie in 0 to 3.
  static const std::array<QPainterPath, 4> paths = {MakeSpade(), MakeHeart(), MakeDiamond(),
                                                    MakeClub()};
  return paths[static_cast<std::size_t>(suit)];
}

void FillPip(QPainter& painter, int suit, QPointF centre, qreal height, bool turned,
             QColor colour) {
  // Pips recur: each look is filled once and copied (see stamp_cache.h).
  const qreal half = height * 0.55;
  // The bits, from the bottom: suit in bits 0 and 1, the turned flag in bit 2, the height in 1/64
  // steps from bit 3 (13 gives 832), and the colour from bit 24. Heights that round to the same
  // 1/64 step share a stamp.
  const std::uint64_t key = (std::uint64_t{1} << 62) | static_cast<std::uint64_t>(suit) |
                            (turned ? 4u : 0u) |
                            (static_cast<std::uint64_t>(std::llround(height * 64)) << 3) |
                            (static_cast<std::uint64_t>(colour.rgba()) << 24);
  Stamp(painter, centre - QPointF(half, half), QSizeF(2 * half, 2 * half), key, [&](QPainter& p) {
    p.translate(half, half);
    p.scale(height, height);
    // The turn is applied about the box centre, after the translate and scale, so a turned pip
    // stays within the same square.
    if (turned)
      p.rotate(180);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(PipPath(suit));
  });
}

void PaintFace(QPainter& painter, int card) {
  const int suit = SuitOf(card);
  const int rank = RankOf(card);
  const QColor colour = QColor::fromRgb(SuitColour(suit));
  PaintCornerIndex(painter, suit, rank);
  if (IsCourt(rank)) {
    PaintCourtFigure(painter, suit, rank);
    return;
  }
  if (rank == kAce) {
    if (suit == kSpades) {
      PaintAceOfSpades(painter);
    } else {
      // These are the single ace pips for the other suits; the diamond gets the larger height of
      // 26, the other suits 23.
      FillPip(painter, suit, QPointF(kMiddle, 48), suit == kDiamonds ? 26 : 23, false, colour);
    }
    return;
  }
  for (const QPointF& centre : PipLayout(rank)) {
    // Only pips strictly below the centre line are turned, so the nine's middle pip at y 48 stays
    // upright.
    FillPip(painter, suit, centre, kNumberPipHeight, centre.y() > 48, colour);
  }
}

void PaintAceOfSpades(QPainter& painter) {
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  // The spade is centred above the card's middle to leave room below it for the flourishes. Its
  // height of 44 makes it span y 23 to 67, so the spade filled after them covers the scrolls'
  // inner ends at x ±4, y 66.5.
  const QPointF centre(kMiddle, 45);
  constexpr qreal height = 44;
  // Flourishes under the spade: two scrolls curling outwards from the stem's foot.
  painter.save();
  painter.setPen(QPen(black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  // side is -1 or 1, which mirrors every x about kMiddle to give the left and right scrolls.
  for (const int side : {-1, 1}) {
    QPainterPath scroll;
    scroll.moveTo(kMiddle + side * 4, 66.5);
    scroll.cubicTo(kMiddle + side * 10, 70, kMiddle + side * 17, 70, kMiddle + side * 19, 65);
    scroll.cubicTo(kMiddle + side * 20.5, 61, kMiddle + side * 17, 58.5, kMiddle + side * 15, 60.5);
    scroll.cubicTo(kMiddle + side * 13.5, 62, kMiddle + side * 15, 64, kMiddle + side * 16.5, 63);
    painter.drawPath(scroll);
    // Only the dot at the curl's end is filled; the brush is cleared again so the leaf stroke
    // below is not filled.
    painter.setBrush(black);
    painter.drawEllipse(QPointF(kMiddle + side * 16.2, 62.6), 1.1, 1.1);
    painter.setBrush(Qt::NoBrush);
    QPainterPath leaf;
    leaf.moveTo(kMiddle + side * 6, 69.5);
    leaf.cubicTo(kMiddle + side * 9, 74, kMiddle + side * 13, 74.5, kMiddle + side * 15, 72);
    painter.drawPath(leaf);
  }
  painter.restore();
  // The spade itself.
  FillPip(painter, kSpades, centre, height, false, black);
  // An inner contour in white and a filigree heart of scrolls inside it.
  painter.save();
  // In pip units the spade path can be reused as it is. Every pen width is divided by the height
  // so it stays 0.9 or 1.1 logical pixels wide.
  painter.translate(centre);
  painter.scale(height, height);
  QTransform inner;
  inner.translate(0, -0.03);
  inner.scale(0.82, 0.80);
  QPainterPath body = MakeSpade();
  painter.setPen(QPen(white, 0.9 / height));
  painter.setBrush(Qt::NoBrush);
  // Only the upper body (the stem would be too thin for a contour).
  painter.setClipRect(QRectF(-0.6, -0.6, 1.2, 0.9));
  painter.drawPath(inner.map(body));
  // Clipping is switched off so the scrolls and the diamond below are not cut by the contour's
  // clip.
  painter.setClipping(false);
  QPainterPath scrolls;
  for (const int side : {-1, 1}) {
    scrolls.moveTo(0, -0.24);
    scrolls.cubicTo(side * 0.05, -0.1, side * 0.25, -0.06, side * 0.24, 0.08);
    scrolls.cubicTo(side * 0.23, 0.17, side * 0.12, 0.17, side * 0.12, 0.09);
    scrolls.cubicTo(side * 0.12, 0.04, side * 0.18, 0.04, side * 0.18, 0.08);
    scrolls.moveTo(0, -0.24);
    scrolls.cubicTo(side * 0.02, -0.02, side * 0.06, 0.12, 0, 0.22);
  }
  painter.setPen(QPen(white, 1.1 / height, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(scrolls);
  painter.setPen(Qt::NoPen);
  painter.setBrush(white);
  // The diamond is scaled to 0.12 pip units, about 5.3 pixels high, and then moved to y -0.33 so
  // it sits above the point where the scrolls start.
  painter.drawPath(QTransform::fromScale(0.12, 0.12).map(MakeDiamond()).translated(0, -0.33));
  painter.restore();
}

}  // namespace zufta::pictures::art
