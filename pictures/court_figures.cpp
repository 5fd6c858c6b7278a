// SPDX-License-Identifier: GPL-3.0-or-later
// The court cards: a double-ended bust in yellow, red, blue and black inside a black frame. The
// upper half is drawn, then the same turned by 180 degrees about the card's centre. King: crown,
// beard, ermine and a sceptre. Queen: a hood over a diadem, a necklace and a rose. Jack: a cap with
// a long feather, a ruff and a halberd.

#include <QLineF>
#include <QPen>

#include <initializer_list>

#include "card_art.h"

namespace zufta::pictures::art {
namespace {

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kYellow(252, 200, 20);
const QColor kFigureRed(226, 18, 24);
const QColor kBlue(28, 62, 196);

struct Palette {
  QColor main;    // the garment
  QColor second;  // the front panel, the hood
  QColor trim;    // bands and edges
};

Palette PaletteOf(int suit) {
  switch (suit) {
    case kSpades:
      return {kBlue, kFigureRed, kYellow};
    case kHearts:
      return {kFigureRed, kYellow, kBlue};
    case kDiamonds:
      return {kYellow, kFigureRed, kBlue};
    case kClubs:
    default:
      return {kBlue, kYellow, kFigureRed};
  }
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath p;
  bool first = true;
  for (const QPointF& point : points) {
    if (first) {
      p.moveTo(point);
      first = false;
    } else {
      p.lineTo(point);
    }
  }
  p.closeSubpath();
  return p;
}

// Fills `path` and outlines it in black.
void Shape(QPainter& painter, const QPainterPath& path, const QColor& fill, qreal pen = 0.8) {
  painter.setPen(QPen(kInk, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(fill);
  painter.drawPath(path);
}

void Line(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal width) {
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

void Dot(QPainter& painter, QPointF centre, qreal r, const QColor& colour) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(centre, r, r);
}

// --- Shared parts of the bust -------------------------------------------------------------------

constexpr qreal kHeadX = 33.0;
constexpr qreal kHeadY = 24.0;

// Shoulders and chest down to the centre line.
void Body(QPainter& painter, const Palette& c) {
  QPainterPath body;
  body.moveTo(13.5, 49);
  body.lineTo(13.5, 37.5);
  body.cubicTo(17, 34.2, 22, 32.4, 28, 31.5);
  body.lineTo(38, 31.5);
  body.cubicTo(44, 32.4, 51, 34.2, 57.5, 37.5);
  body.lineTo(57.5, 49);
  body.closeSubpath();
  Shape(painter, body, c.main);
  // Folds of the sleeves.
  QPainterPath folds;
  folds.moveTo(21, 34.5);
  folds.cubicTo(22.5, 39, 22.5, 44, 21.5, 48.5);
  folds.moveTo(45, 34.5);
  folds.cubicTo(43.5, 39, 43.5, 44, 44.5, 48.5);
  folds.moveTo(13.5, 44);
  folds.cubicTo(16, 43, 18, 44, 20.5, 46);
  Line(painter, folds, kInk, 0.6);
}

void Face(QPainter& painter, bool beard, bool lashes) {
  QPainterPath face;
  face.addEllipse(QPointF(kHeadX, kHeadY), 4.8, 6.0);
  Shape(painter, face, kPaper);
  // Brows, eyes (looking a little to the side), nose and mouth.
  QPainterPath brows;
  brows.moveTo(29.8, 21.4);
  brows.quadTo(31.0, 20.6, 32.2, 21.3);
  brows.moveTo(33.9, 21.3);
  brows.quadTo(35.1, 20.6, 36.3, 21.4);
  Line(painter, brows, kInk, 0.55);
  Dot(painter, QPointF(31.3, 22.9), 0.6, kInk);
  Dot(painter, QPointF(35.0, 22.9), 0.6, kInk);
  if (lashes) {
    QPainterPath l;
    l.moveTo(30.2, 22.4);
    l.lineTo(32.2, 22.4);
    l.moveTo(34.0, 22.4);
    l.lineTo(36.0, 22.4);
    Line(painter, l, kInk, 0.45);
  }
  QPainterPath nose;
  nose.moveTo(33.2, 23.0);
  nose.quadTo(33.0, 25.2, 32.4, 25.9);
  nose.quadTo(33.1, 26.4, 34.0, 26.0);
  Line(painter, nose, kInk, 0.5);
  if (!beard) {
    QPainterPath mouth;
    mouth.moveTo(31.8, 27.9);
    mouth.quadTo(33.1, 28.7, 34.4, 27.9);
    Line(painter, mouth, kFigureRed, 0.9);
  }
}

// Long hair framing the face.
void Locks(QPainter& painter, const QColor& colour, qreal bottom) {
  for (const int side : {-1, 1}) {
    QPainterPath lock;
    lock.moveTo(kHeadX + side * 3.5, 18.6);
    lock.cubicTo(kHeadX + side * 7.8, 19.5, kHeadX + side * 8.2, bottom - 5, kHeadX + side * 6.8,
                 bottom);
    lock.cubicTo(kHeadX + side * 5.6, bottom - 1.5, kHeadX + side * 4.8, bottom - 4,
                 kHeadX + side * 4.6, 24);
    lock.closeSubpath();
    Shape(painter, lock, colour, 0.7);
    QPainterPath curls;
    curls.moveTo(kHeadX + side * 6.0, 21);
    curls.quadTo(kHeadX + side * 7.0, 24, kHeadX + side * 6.2, bottom - 2);
    Line(painter, curls, kInk, 0.4);
  }
}

// A sleeve from `shoulder` to the wrist just short of `hand`, with a cuff of the trim colour.
void Arm(QPainter& painter, QPointF shoulder, QPointF hand, const QColor& sleeve,
         const QColor& cuff) {
  const QLineF axis(shoulder, hand);
  const QPointF along = (hand - shoulder) / axis.length();
  const QPointF across(-along.y(), along.x());
  const QPointF wrist = hand - along * 1.6;
  QPainterPath arm;
  arm.moveTo(shoulder + across * 3.0);
  arm.quadTo((shoulder + wrist) / 2 + across * 2.8, wrist + across * 2.1);
  arm.lineTo(wrist - across * 2.1);
  arm.quadTo((shoulder + wrist) / 2 - across * 2.4, shoulder - across * 3.0);
  arm.closeSubpath();
  Shape(painter, arm, sleeve, 0.7);
  QPainterPath band;
  band.moveTo(wrist + across * 2.3);
  band.lineTo(wrist - across * 2.3);
  band.lineTo(wrist - across * 2.1 - along * 1.8);
  band.lineTo(wrist + across * 2.1 - along * 1.8);
  band.closeSubpath();
  Shape(painter, band, cuff, 0.55);
}

// A hand holding something at `at` (an ellipse with two finger lines).
void Hand(QPainter& painter, QPointF at) {
  QPainterPath hand;
  hand.addEllipse(at, 2.6, 2.0);
  Shape(painter, hand, kPaper, 0.7);
  QPainterPath fingers;
  fingers.moveTo(at.x() - 1.6, at.y() - 0.5);
  fingers.lineTo(at.x() + 1.6, at.y() - 0.5);
  fingers.moveTo(at.x() - 1.6, at.y() + 0.6);
  fingers.lineTo(at.x() + 1.6, at.y() + 0.6);
  Line(painter, fingers, kInk, 0.35);
}

// --- The king -----------------------------------------------------------------------------------

void King(QPainter& painter, const Palette& c) {
  Body(painter, c);
  // The robe's front: a panel with a border of the trim colour and a row of buttons.
  QPainterPath front = Polygon({{29.5, 31.5}, {36.5, 31.5}, {41.5, 49}, {24.5, 49}});
  Shape(painter, front, c.second);
  QPainterPath band = Polygon({{31.6, 31.5}, {34.4, 31.5}, {35.6, 49}, {30.4, 49}});
  Shape(painter, band, c.trim, 0.6);
  for (qreal y = 40; y < 48.5; y += 3.2)
    Dot(painter, QPointF(33, y), 0.75, kInk);
  // Ermine collar over the shoulders: white with black tails.
  QPainterPath collar;
  collar.moveTo(17.5, 38.5);
  collar.cubicTo(21, 34.5, 26, 32.5, 33, 32.8);
  collar.cubicTo(40, 32.5, 45, 34.5, 48.5, 38.5);
  collar.cubicTo(45, 37.4, 41, 36.8, 38, 37.6);
  collar.lineTo(33, 39.5);
  collar.lineTo(28, 37.6);
  collar.cubicTo(25, 36.8, 21, 37.4, 17.5, 38.5);
  collar.closeSubpath();
  Shape(painter, collar, kPaper, 0.7);
  for (const QPointF& tail : {QPointF(21.5, 36.6), QPointF(26, 35.0), QPointF(40, 35.0),
                              QPointF(44.5, 36.6), QPointF(33, 36.6)}) {
    QPainterPath mark =
        Polygon({tail + QPointF(0, -0.9), tail + QPointF(0.6, 0.7), tail + QPointF(-0.6, 0.7)});
    Shape(painter, mark, kInk, 0.2);
  }
  // Hair, face and a forked beard.
  Locks(painter, kYellow, 29);
  Face(painter, true, false);
  QPainterPath beard;
  beard.moveTo(28.4, 25.2);
  beard.cubicTo(28.6, 29.5, 30.5, 33.5, 32.2, 35.2);
  beard.lineTo(33, 33.6);
  beard.lineTo(33.8, 35.2);
  beard.cubicTo(35.5, 33.5, 37.4, 29.5, 37.6, 25.2);
  beard.cubicTo(36.4, 27.8, 34.6, 27.0, 33, 27.0);
  beard.cubicTo(31.4, 27.0, 29.6, 27.8, 28.4, 25.2);
  beard.closeSubpath();
  Shape(painter, beard, kYellow, 0.7);
  QPainterPath whiskers;
  whiskers.moveTo(30.4, 28.8);
  whiskers.quadTo(31.2, 31.5, 32.4, 33.6);
  whiskers.moveTo(35.6, 28.8);
  whiskers.quadTo(34.8, 31.5, 33.6, 33.6);
  Line(painter, whiskers, kInk, 0.4);
  Line(
      painter,
      [] {
        QPainterPath m;
        m.moveTo(31.6, 27.5);
        m.lineTo(34.4, 27.5);
        return m;
      }(),
      kFigureRed, 0.8);
  // The crown: a red cap under a golden band with five points, each with a pearl.
  QPainterPath cap;
  cap.moveTo(28.2, 18.8);
  cap.cubicTo(28.0, 14.5, 30.5, 12.6, 33, 12.6);
  cap.cubicTo(35.5, 12.6, 38.0, 14.5, 37.8, 18.8);
  cap.closeSubpath();
  Shape(painter, cap, kFigureRed, 0.6);
  QPainterPath crown;
  crown.moveTo(27.2, 20.2);
  crown.lineTo(26.8, 13.6);
  crown.lineTo(29.0, 16.6);
  crown.lineTo(30.6, 12.6);
  crown.lineTo(33.0, 15.8);
  crown.lineTo(35.4, 12.6);
  crown.lineTo(37.0, 16.6);
  crown.lineTo(39.2, 13.6);
  crown.lineTo(38.8, 20.2);
  crown.cubicTo(35, 19.4, 31, 19.4, 27.2, 20.2);
  crown.closeSubpath();
  Shape(painter, crown, kYellow, 0.7);
  for (const QPointF& pearl :
       {QPointF(26.8, 13.1), QPointF(30.6, 12.1), QPointF(35.4, 12.1), QPointF(39.2, 13.1)}) {
    QPainterPath dot;
    dot.addEllipse(pearl, 0.9, 0.9);
    Shape(painter, dot, kPaper, 0.45);
  }
  QPainterPath jewel;
  jewel.addEllipse(QPointF(33, 18.2), 1.1, 1.0);
  Shape(painter, jewel, kBlue, 0.45);
  Dot(painter, QPointF(29.5, 18.4), 0.6, kFigureRed);
  Dot(painter, QPointF(36.5, 18.4), 0.6, kFigureRed);
  // The sceptre in the left hand: a golden rod with an orb and a cross.
  QPainterPath rod = Polygon({{18.6, 46}, {19.6, 46}, {20.0, 19}, {19.0, 19}});
  Shape(painter, rod, kYellow, 0.6);
  QPainterPath orb;
  orb.addEllipse(QPointF(19.5, 17.2), 2.3, 2.3);
  Shape(painter, orb, c.second == kYellow ? kFigureRed : c.second, 0.6);
  QPainterPath orb_band;
  orb_band.moveTo(17.2, 17.2);
  orb_band.lineTo(21.8, 17.2);
  orb_band.moveTo(19.5, 14.9);
  orb_band.lineTo(19.5, 19.5);
  Line(painter, orb_band, kYellow, 0.7);
  QPainterPath cross;
  cross.moveTo(19.5, 14.9);
  cross.lineTo(19.5, 11.8);
  cross.moveTo(18.2, 13.0);
  cross.lineTo(20.8, 13.0);
  Line(painter, cross, kInk, 0.8);
  Arm(painter, QPointF(26.0, 41.5), QPointF(19.4, 40.5), c.second == kYellow ? c.trim : c.second,
      kYellow == c.second ? kPaper : kYellow);
  Hand(painter, QPointF(19.4, 40.5));
}

// --- The queen ----------------------------------------------------------------------------------

void Queen(QPainter& painter, const Palette& c) {
  // The hood falls behind the shoulders, so it comes first.
  QPainterPath hood;
  hood.moveTo(24.0, 34.5);
  hood.cubicTo(23.0, 26, 23.5, 14.5, 33, 12.2);
  hood.cubicTo(42.5, 14.5, 43.0, 26, 42.0, 34.5);
  hood.closeSubpath();
  Shape(painter, hood, c.second);
  Body(painter, c);
  // The bodice with a low, rounded neckline edged in the trim colour.
  QPainterPath bodice;
  bodice.moveTo(25.5, 49);
  bodice.lineTo(27.0, 33.0);
  bodice.lineTo(39.0, 33.0);
  bodice.lineTo(40.5, 49);
  bodice.closeSubpath();
  Shape(painter, bodice, c.trim);
  for (qreal y = 38; y < 48.5; y += 2.6) {
    QPainterPath lace;
    lace.moveTo(30, y);
    lace.lineTo(36, y + 1.3);
    lace.moveTo(36, y);
    lace.lineTo(30, y + 1.3);
    Line(painter, lace, kInk, 0.45);
  }
  QPainterPath neck;
  neck.moveTo(28.2, 31);
  neck.lineTo(37.8, 31);
  neck.cubicTo(37.6, 35.5, 35.5, 37.0, 33, 37.0);
  neck.cubicTo(30.5, 37.0, 28.4, 35.5, 28.2, 31);
  neck.closeSubpath();
  Shape(painter, neck, kPaper, 0.7);
  // A string of pearls.
  for (int i = 0; i <= 6; ++i) {
    const qreal t = i / 6.0;
    const QPointF pearl(29.4 + 7.2 * t, 33.2 + 2.1 * (1 - (2 * t - 1) * (2 * t - 1)));
    QPainterPath p;
    p.addEllipse(pearl, 0.62, 0.62);
    Shape(painter, p, kYellow, 0.3);
  }
  // The hood's lining around the face, the face, the hair parted in the middle.
  QPainterPath lining;
  lining.addEllipse(QPointF(kHeadX, kHeadY - 0.4), 6.9, 8.2);
  Shape(painter, lining, c.trim == kYellow ? kPaper : kYellow, 0.6);
  QPainterPath hair;
  hair.moveTo(27.6, 25);
  hair.cubicTo(27.2, 19.5, 29.5, 17.0, 33, 17.0);
  hair.cubicTo(36.5, 17.0, 38.8, 19.5, 38.4, 25);
  hair.closeSubpath();
  Shape(painter, hair, kYellow, 0.6);
  Face(painter, false, true);
  QPainterPath parting;
  parting.moveTo(33, 17.2);
  parting.quadTo(31, 17.8, 29.0, 20.5);
  parting.moveTo(33, 17.2);
  parting.quadTo(35, 17.8, 37.0, 20.5);
  Line(painter, parting, kInk, 0.45);
  // A small diadem with a red stone on the brow of the hood.
  QPainterPath diadem;
  diadem.moveTo(28.0, 16.6);
  diadem.quadTo(33, 13.8, 38.0, 16.6);
  diadem.lineTo(37.4, 15.0);
  diadem.lineTo(35.4, 14.4);
  diadem.lineTo(33, 12.2);
  diadem.lineTo(30.6, 14.4);
  diadem.lineTo(28.6, 15.0);
  diadem.closeSubpath();
  Shape(painter, diadem, kYellow, 0.55);
  Dot(painter, QPointF(33, 14.6), 0.85, kFigureRed);
  // The rose in her right hand: a stem with a leaf, petals around a golden heart.
  QPainterPath stem;
  stem.moveTo(45.8, 41);
  stem.cubicTo(46.4, 36, 46.2, 31.5, 47.2, 27.5);
  Line(painter, stem, kInk, 0.8);
  QPainterPath leaf;
  leaf.moveTo(46.4, 33.5);
  leaf.cubicTo(48.5, 31.8, 50.5, 32.2, 51.6, 33.2);
  leaf.cubicTo(50.0, 34.8, 48.0, 34.8, 46.4, 33.5);
  leaf.closeSubpath();
  Shape(painter, leaf, kBlue, 0.5);
  for (int i = 0; i < 5; ++i) {
    QPainterPath petal;
    petal.addEllipse(QPointF(0, -1.9), 1.45, 1.9);
    QTransform t;
    t.translate(47.4, 25.8);
    t.rotate(i * 72.0);
    Shape(painter, t.map(petal), kFigureRed, 0.45);
  }
  QPainterPath heart;
  heart.addEllipse(QPointF(47.4, 25.8), 1.3, 1.3);
  Shape(painter, heart, kYellow, 0.45);
  Arm(painter, QPointF(39.5, 44.0), QPointF(45.6, 40.8), c.second, c.trim);
  Hand(painter, QPointF(45.6, 40.8));
}

// --- The jack -----------------------------------------------------------------------------------

void Jack(QPainter& painter, const Palette& c) {
  Body(painter, c);
  // A doublet striped down the front.
  QPainterPath front = Polygon({{27.5, 32}, {38.5, 32}, {40.5, 49}, {25.5, 49}});
  Shape(painter, front, c.second);
  for (const qreal x : {29.8, 33.0, 36.2}) {
    QPainterPath stripe;
    stripe.moveTo(x, 33.5);
    stripe.lineTo(x + (x - 33) * 0.12, 49);
    Line(painter, stripe, c.trim == kYellow ? kYellow : c.trim, 1.4);
    Line(painter, stripe, kInk, 0.3);
  }
  // The halberd on his left: a long shaft with an axe blade and a spike.
  QPainterPath shaft = Polygon({{49.6, 46}, {50.6, 46}, {50.6, 24}, {49.6, 24}});
  Shape(painter, shaft, kYellow, 0.55);
  QPainterPath blade;
  blade.moveTo(50.6, 25.2);
  blade.cubicTo(53.4, 25.0, 55.2, 26.6, 55.6, 29.0);
  blade.cubicTo(55.6, 31.4, 53.6, 32.4, 50.6, 32.0);
  blade.closeSubpath();
  Shape(painter, blade, kBlue == c.main ? kPaper : kBlue, 0.6);
  QPainterPath spike = Polygon({{49.6, 24}, {50.1, 21.0}, {50.6, 24}});
  Shape(painter, spike, kPaper, 0.5);
  QPainterPath hook = Polygon({{49.6, 26.5}, {46.8, 25.0}, {49.6, 28.5}});
  Shape(painter, hook, kPaper, 0.5);
  Arm(painter, QPointF(42.0, 43.5), QPointF(50.1, 40.0), c.main == kBlue ? kFigureRed : kBlue,
      kYellow);
  Hand(painter, QPointF(50.1, 40.0));
  // A white ruff around the neck.
  QPainterPath ruff;
  ruff.moveTo(26.0, 31.0);
  for (int i = 0; i < 8; ++i) {
    const qreal x = 26.0 + i * 1.75;
    ruff.quadTo(x + 0.875, 34.6, x + 1.75, 31.0);
  }
  ruff.cubicTo(38.0, 29.5, 28.0, 29.5, 26.0, 31.0);
  ruff.closeSubpath();
  Shape(painter, ruff, kPaper, 0.6);
  // Short hair, the face with a small moustache, then the cap and its feather.
  QPainterPath hair;
  hair.moveTo(27.6, 28.0);
  hair.cubicTo(26.4, 22.0, 27.5, 17.0, 33, 17.0);
  hair.cubicTo(38.5, 17.0, 39.6, 22.0, 38.4, 28.0);
  hair.cubicTo(37.0, 26.5, 29.0, 26.5, 27.6, 28.0);
  hair.closeSubpath();
  Shape(painter, hair, kYellow, 0.6);
  Face(painter, false, false);
  QPainterPath moustache;
  moustache.moveTo(31.0, 27.2);
  moustache.quadTo(33, 26.1, 35.0, 27.2);
  Line(painter, moustache, kInk, 0.6);
  // The feather: a long plume sweeping back over the left.
  QPainterPath feather;
  feather.moveTo(28.5, 16.5);
  feather.cubicTo(24.0, 11.0, 19.0, 11.2, 15.8, 14.2);
  feather.cubicTo(19.0, 13.6, 22.0, 15.4, 23.0, 18.2);
  feather.cubicTo(24.5, 17.0, 26.5, 17.2, 28.5, 18.5);
  feather.closeSubpath();
  Shape(painter, feather, c.main == kFigureRed ? kYellow : kFigureRed, 0.6);
  QPainterPath quill;
  quill.moveTo(28.0, 17.5);
  quill.cubicTo(24.0, 13.8, 20.0, 13.2, 16.6, 14.2);
  Line(painter, quill, kInk, 0.4);
  QPainterPath cap;
  cap.moveTo(25.4, 19.4);
  cap.cubicTo(25.0, 14.2, 29.0, 12.0, 34.0, 12.4);
  cap.cubicTo(39.5, 12.8, 42.0, 15.5, 41.0, 19.0);
  cap.cubicTo(36.5, 17.6, 30.0, 17.8, 25.4, 19.4);
  cap.closeSubpath();
  Shape(painter, cap, c.second == kYellow ? kBlue : c.second);
  QPainterPath brim;
  brim.moveTo(25.2, 19.6);
  brim.cubicTo(30.0, 17.4, 36.5, 17.2, 41.2, 19.0);
  brim.lineTo(41.0, 20.8);
  brim.cubicTo(36.5, 19.2, 30.0, 19.4, 25.4, 21.4);
  brim.closeSubpath();
  Shape(painter, brim, kYellow, 0.6);
  Dot(painter, QPointF(28.4, 17.8), 0.9, kPaper);
}

}  // namespace

void PaintCourtFigure(QPainter& painter, int suit, int rank) {
  const Palette palette = PaletteOf(suit);
  const QRectF upper(kFrameLeft + 1, kFrameTop + 1, kFrameRight - kFrameLeft - 1,
                     kCardHeight / 2.0 - kFrameTop - 1);
  const QColor pip_colour = QColor::fromRgb(SuitColour(suit));
  // Only the upper half: the caller turns it into the lower half pixel for pixel (pictures.cpp).
  painter.save();
  painter.setClipRect(upper, Qt::IntersectClip);
  switch (rank) {
    case kKing:
      King(painter, palette);
      break;
    case kQueen:
      Queen(painter, palette);
      break;
    case kJack:
    default:
      Jack(painter, palette);
      break;
  }
  painter.restore();
  // The suit's pip in the frame's top right corner (the turned copy lands bottom left).
  FillPip(painter, suit, QPointF(kFrameRight - 5.5, kFrameTop + 6.0), 7.5, false, pip_colour);
  // The frame: one-pixel black lines on whole pixels.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  painter.drawRect(QRectF(kFrameLeft, kFrameTop, kFrameRight - kFrameLeft + 1, 1));
  painter.drawRect(QRectF(kFrameLeft, kFrameBottom, kFrameRight - kFrameLeft + 1, 1));
  painter.drawRect(QRectF(kFrameLeft, kFrameTop, 1, kFrameBottom - kFrameTop + 1));
  painter.drawRect(QRectF(kFrameRight, kFrameTop, 1, kFrameBottom - kFrameTop + 1));
  painter.restore();
}

}  // namespace zufta::pictures::art
