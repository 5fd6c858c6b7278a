// SPDX-License-Identifier: GPL-3.0-or-later
// The eight menu icons of `IL`, 16 x 16 on a transparent ground: outlines on whole or half pixels
// so that they stay crisp at a ratio of 1.

#include <QLinearGradient>
#include <QPen>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

#include "card_art.h"

namespace zufta::pictures::art {
namespace {

const QColor kOutline(40, 40, 40);

void Outlined(QPainter& p, const QPainterPath& path, const QBrush& fill, qreal pen = 1.0,
              const QColor& colour = kOutline) {
  p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

void Stroke(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width,
            Qt::PenCapStyle cap = Qt::FlatCap) {
  p.setPen(QPen(colour, width, Qt::SolidLine, cap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

QPainterPath Rect(qreal x, qreal y, qreal w, qreal h) {
  QPainterPath p;
  p.addRect(QRectF(x, y, w, h));
  return p;
}

// 0: an open door: a dark red leaf swung open out of a yellow-lit doorway.
void Door(QPainter& p) {
  // The wall opening, lit from inside.
  QLinearGradient light(5, 1, 14, 15);
  light.setColorAt(0, QColor(255, 250, 170));
  light.setColorAt(1, QColor(250, 200, 40));
  Outlined(p, Rect(6.5, 1.5, 7, 13), light);
  // Light falling on the floor.
  QPainterPath floor;
  floor.moveTo(6.5, 14.5);
  floor.lineTo(13.5, 14.5);
  floor.lineTo(15.5, 15.5);
  floor.lineTo(8, 15.5);
  floor.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 220, 90, 200));
  p.drawPath(floor);
  // The leaf, hinged on the opening's left edge, turned towards us.
  QPainterPath leaf;
  leaf.moveTo(6.5, 1.5);
  leaf.lineTo(1.5, 3.5);
  leaf.lineTo(1.5, 15.5);
  leaf.lineTo(6.5, 14.5);
  leaf.closeSubpath();
  QLinearGradient wood(1, 0, 7, 0);
  wood.setColorAt(0, QColor(170, 30, 24));
  wood.setColorAt(1, QColor(110, 14, 12));
  Outlined(p, leaf, wood);
  QPainterPath panels;
  panels.moveTo(3, 5.5);
  panels.lineTo(5, 4.8);
  panels.moveTo(3, 12.5);
  panels.lineTo(5, 12.2);
  Stroke(p, panels, QColor(70, 8, 8), 1.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 60));
  p.drawEllipse(QPointF(2.9, 9.2), 0.8, 0.8);
}

// 1: a red question mark on a yellow-and-white disc.
void Question(QPainter& p) {
  QRadialGradient disc(QPointF(6, 5.5), 9);
  disc.setColorAt(0.0, QColor(255, 255, 255));
  disc.setColorAt(0.45, QColor(255, 250, 200));
  disc.setColorAt(1.0, QColor(250, 200, 30));
  QPainterPath circle;
  circle.addEllipse(QPointF(8, 8), 7.25, 7.25);
  Outlined(p, circle, disc, 1.0, QColor(180, 120, 0));
  QPainterPath mark;
  mark.moveTo(5.6, 5.6);
  mark.cubicTo(5.6, 3.8, 6.8, 3.2, 8.0, 3.2);
  mark.cubicTo(9.4, 3.2, 10.5, 4.1, 10.5, 5.5);
  mark.cubicTo(10.5, 7.2, 8.2, 7.4, 8.2, 9.6);
  mark.lineTo(8.2, 10.0);
  Stroke(p, mark, QColor(220, 0, 0), 2.0, Qt::FlatCap);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 0, 0));
  p.drawRect(QRectF(7.2, 11.2, 2, 2));
}

// 2: a clock: white dial, red rim, blue hour marks, black hands.
void Clock(QPainter& p) {
  QPainterPath rim;
  rim.addEllipse(QPointF(8, 8), 7, 7);
  p.setPen(QPen(QColor(210, 0, 0), 2.0));
  p.setBrush(QColor(255, 255, 255));
  p.drawPath(rim);
  p.setPen(QPen(QColor(120, 0, 0), 0.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 8), 7.9, 7.9);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 60, 220));
  for (int h = 0; h < 12; ++h) {
    const qreal a = h * std::numbers::pi / 6;
    const qreal len = (h % 3 == 0) ? 1.6 : 0.9;
    const qreal r = 5.2 - len / 2;
    QPainterPath mark;
    const QPointF c(8 + r * std::sin(a), 8 - r * std::cos(a));
    mark.addEllipse(c, h % 3 == 0 ? 0.75 : 0.5, h % 3 == 0 ? 0.75 : 0.5);
    p.drawPath(mark);
  }
  QPainterPath hands;
  hands.moveTo(8, 8);
  hands.lineTo(8, 3.6);  // minutes: twelve o'clock
  hands.moveTo(8, 8);
  hands.lineTo(10.8, 9.6);  // hours: four
  Stroke(p, hands, QColor(0, 0, 0), 1.2, Qt::RoundCap);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0));
  p.drawEllipse(QPointF(8, 8), 1.0, 1.0);
}

// 3: a typewriter: a sheet with lines of text above a white machine with a red knob at each
// side, on a grey base.
void Typewriter(QPainter& p) {
  Outlined(p, Rect(4.5, 0.5, 7, 7), QColor(255, 255, 255), 1.0, QColor(90, 90, 90));
  QPainterPath text;
  for (const qreal y : {2.5, 4.0, 5.5}) {
    text.moveTo(6, y);
    text.lineTo(y == 5.5 ? 8.5 : 10, y);
  }
  Stroke(p, text, QColor(40, 40, 120), 0.8);
  // The carriage (a roller across the top of the machine) with the knobs.
  Outlined(p, Rect(2.5, 6.5, 11, 2), QColor(235, 235, 235), 1.0, QColor(70, 70, 70));
  p.setPen(QPen(QColor(110, 0, 0), 0.8));
  p.setBrush(QColor(230, 20, 20));
  p.drawEllipse(QPointF(1.6, 7.5), 1.3, 1.5);
  p.drawEllipse(QPointF(14.4, 7.5), 1.3, 1.5);
  // The body with rows of keys.
  QPainterPath body;
  body.moveTo(2.5, 9.5);
  body.lineTo(13.5, 9.5);
  body.lineTo(14.5, 13.5);
  body.lineTo(1.5, 13.5);
  body.closeSubpath();
  Outlined(p, body, QColor(255, 255, 255), 1.0, QColor(70, 70, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 60));
  for (int i = 0; i < 5; ++i)
    p.drawRect(QRectF(3.5 + i * 2, 10.6, 1, 1));
  for (int i = 0; i < 5; ++i)
    p.drawRect(QRectF(4.0 + i * 2, 12.0, 1, 0.8));
  // The grey base.
  Outlined(p, Rect(0.5, 13.5, 15, 2), QColor(150, 150, 150), 1.0, QColor(70, 70, 70));
}

// 4: a glowing light bulb with yellow rays.
void Bulb(QPainter& p) {
  QPainterPath rays;
  for (const qreal deg : {-90.0, -45.0, -135.0, 0.0, 180.0}) {
    const qreal a = deg * std::numbers::pi / 180;
    rays.moveTo(8 + 5.6 * std::cos(a), 6.5 + 5.6 * std::sin(a));
    rays.lineTo(8 + 7.4 * std::cos(a), 6.5 + 7.4 * std::sin(a));
  }
  Stroke(p, rays, QColor(245, 190, 0), 1.2, Qt::RoundCap);
  QRadialGradient glass(QPointF(7, 5), 5.5);
  glass.setColorAt(0.0, QColor(255, 255, 230));
  glass.setColorAt(0.5, QColor(255, 240, 100));
  glass.setColorAt(1.0, QColor(250, 190, 0));
  QPainterPath bulb;
  bulb.moveTo(6.2, 11);
  bulb.cubicTo(6.0, 9.6, 3.6, 8.8, 3.6, 6.2);
  bulb.cubicTo(3.6, 3.6, 5.6, 2.0, 8, 2.0);
  bulb.cubicTo(10.4, 2.0, 12.4, 3.6, 12.4, 6.2);
  bulb.cubicTo(12.4, 8.8, 10.0, 9.6, 9.8, 11);
  bulb.closeSubpath();
  Outlined(p, bulb, glass, 0.9, QColor(170, 110, 0));
  QPainterPath filament;
  filament.moveTo(7, 10.5);
  filament.lineTo(7, 7.5);
  filament.lineTo(7.6, 6.8);
  filament.lineTo(8.4, 7.6);
  filament.lineTo(9, 6.8);
  filament.lineTo(9, 10.5);
  Stroke(p, filament, QColor(200, 90, 0), 0.6);
  // The screw base.
  Outlined(p, Rect(6.0, 11.0, 4.0, 3.5), QColor(170, 170, 170), 0.8, QColor(70, 70, 70));
  QPainterPath thread;
  thread.moveTo(6.0, 12.2);
  thread.lineTo(10.0, 12.7);
  thread.moveTo(6.0, 13.4);
  thread.lineTo(10.0, 13.9);
  Stroke(p, thread, QColor(80, 80, 80), 0.6);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(QRectF(7, 14.5, 2, 1));
}

// 5: a tear-off calendar sheet: a red band, a short word, the digit 1, the top right corner
// folded over.
void Calendar(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(1.5, 1.5);
  sheet.lineTo(11.5, 1.5);
  sheet.lineTo(14.5, 4.5);
  sheet.lineTo(14.5, 15.5);
  sheet.lineTo(1.5, 15.5);
  sheet.closeSubpath();
  Outlined(p, sheet, QColor(255, 255, 255), 1.0, QColor(80, 80, 80));
  // The red band along the top, under the fold.
  QPainterPath band;
  band.moveTo(2, 2);
  band.lineTo(11.3, 2);
  band.lineTo(14, 4.7);
  band.lineTo(14, 5);
  band.lineTo(2, 5);
  band.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 20, 20));
  p.drawPath(band);
  // Binding holes in the band.
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(QRectF(4, 3, 1, 1));
  p.drawRect(QRectF(8, 3, 1, 1));
  // The fold.
  QPainterPath fold;
  fold.moveTo(11.5, 1.5);
  fold.lineTo(11.5, 4.5);
  fold.lineTo(14.5, 4.5);
  fold.closeSubpath();
  Outlined(p, fold, QColor(200, 200, 200), 1.0, QColor(80, 80, 80));
  // A short word (a month in three little letters) and the big digit 1.
  QPainterPath word;  // "ЯНВ", January
  word.moveTo(5.0, 8.6);
  word.lineTo(5.0, 6.4);
  word.lineTo(3.6, 6.4);
  word.lineTo(3.6, 7.5);
  word.lineTo(5.0, 7.5);
  word.moveTo(4.4, 7.6);
  word.lineTo(3.4, 8.6);
  word.moveTo(6.9, 6.4);
  word.lineTo(6.9, 8.6);
  word.moveTo(8.5, 6.4);
  word.lineTo(8.5, 8.6);
  word.moveTo(6.9, 7.5);
  word.lineTo(8.5, 7.5);
  word.moveTo(10.4, 8.6);
  word.lineTo(10.4, 6.4);
  word.lineTo(11.8, 6.4);
  word.moveTo(10.4, 7.5);
  word.lineTo(12.0, 7.5);
  word.lineTo(12.0, 8.6);
  word.lineTo(10.4, 8.6);
  Stroke(p, word, QColor(60, 60, 60), 0.8);
  QPainterPath one;
  one.moveTo(6.2, 10.9);
  one.lineTo(8.6, 9.6);
  one.lineTo(8.6, 14.5);
  Stroke(p, one, QColor(0, 0, 0), 1.6, Qt::FlatCap);
  QPainterPath foot;
  foot.moveTo(6.5, 14.5);
  foot.lineTo(10.7, 14.5);
  Stroke(p, foot, QColor(0, 0, 0), 1.0);
}

QPainterPath Gear(QPointF centre, qreal outer, qreal inner, int teeth, qreal turn) {
  QPainterPath gear;
  for (int i = 0; i < teeth * 4; ++i) {
    const qreal a = turn + i * std::numbers::pi * 2 / (teeth * 4);
    const qreal r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
    const QPointF point(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    if (i == 0) {
      gear.moveTo(point);
    } else {
      gear.lineTo(point);
    }
  }
  gear.closeSubpath();
  gear.addEllipse(centre, inner * 0.38, inner * 0.38);
  gear.setFillRule(Qt::OddEvenFill);
  return gear;
}

// 6: grey cogwheels, a large one and a small one in mesh.
void Cogwheels(QPainter& p) {
  QLinearGradient steel(0, 0, 16, 16);
  steel.setColorAt(0, QColor(215, 215, 220));
  steel.setColorAt(1, QColor(120, 120, 128));
  Outlined(p, Gear(QPointF(6.2, 9.6), 6.0, 4.4, 8, 0.1), steel, 0.8, QColor(50, 50, 55));
  Outlined(p, Gear(QPointF(12.2, 4.2), 3.7, 2.6, 6, 0.3), steel, 0.8, QColor(50, 50, 55));
}

// 7: a hand pointing down with its index finger, yellow and white, black and cyan cuff.
void PointingHand(QPainter& p) {
  // The cuff at the top: cyan with a black band at its lower edge.
  Outlined(p, Rect(3.5, 0.5, 9, 3), QColor(0, 210, 235), 1.0, QColor(0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0));
  p.drawRect(QRectF(4, 2.5, 8, 1));
  QLinearGradient skin(2, 0, 14, 0);
  skin.setColorAt(0, QColor(255, 255, 245));
  skin.setColorAt(0.45, QColor(255, 232, 130));
  skin.setColorAt(1, QColor(240, 180, 30));
  // The back of the hand, with the index finger pointing down at the left and three fingers
  // curled under at the right.
  QPainterPath hand;
  hand.moveTo(4.0, 3.5);
  hand.lineTo(12.0, 3.5);
  hand.cubicTo(13.6, 4.5, 14.0, 6.5, 13.8, 8.0);
  hand.cubicTo(13.8, 9.6, 12.9, 10.2, 12.2, 10.2);
  hand.cubicTo(11.6, 10.8, 10.4, 10.8, 9.9, 10.2);
  hand.cubicTo(9.4, 10.8, 8.4, 10.8, 7.9, 10.2);
  hand.lineTo(7.9, 14.0);
  hand.cubicTo(7.9, 15.9, 4.9, 15.9, 4.9, 14.0);
  hand.lineTo(4.9, 9.6);
  hand.cubicTo(3.4, 9.0, 2.4, 7.8, 2.6, 6.2);
  hand.cubicTo(2.7, 5.0, 3.2, 4.1, 4.0, 3.5);
  hand.closeSubpath();
  Outlined(p, hand, skin, 1.0, QColor(0, 0, 0));
  QPainterPath creases;
  creases.moveTo(9.9, 10.0);
  creases.lineTo(9.9, 8.2);
  creases.moveTo(12.1, 10.0);
  creases.lineTo(12.1, 8.4);
  creases.moveTo(7.9, 10.2);
  creases.lineTo(7.9, 8.0);
  creases.moveTo(5.0, 13.0);
  creases.lineTo(7.8, 13.0);
  Stroke(p, creases, QColor(0, 0, 0), 0.7);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 220));
  p.drawRect(QRectF(5.6, 10.0, 0.9, 2.4));
}

}  // namespace

void PaintMenuIcon(QPainter& painter, int index) {
  painter.save();
  switch (index) {
    case 0:
      Door(painter);
      break;
    case 1:
      Question(painter);
      break;
    case 2:
      Clock(painter);
      break;
    case 3:
      Typewriter(painter);
      break;
    case 4:
      Bulb(painter);
      break;
    case 5:
      Calendar(painter);
      break;
    case 6:
      Cogwheels(painter);
      break;
    case 7:
    default:
      PointingHand(painter);
      break;
  }
  painter.restore();
}

}  // namespace zufta::pictures::art
