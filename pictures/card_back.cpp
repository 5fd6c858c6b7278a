// SPDX-License-Identifier: GPL-3.0-or-later
// The card back and the window icon: a red-orange dune with wind ripples under a deep-blue night
// sky, a full moon at the upper left.

#include <QLinearGradient>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

#include "card_art.h"

namespace zufta::pictures::art {
namespace {

// Stars as (x, y, size) in the unit square of the sky; a fixed list, so every back is the same.
constexpr std::array<std::array<qreal, 3>, 26> kStars = {{
    {0.52, 0.05, 1.0}, {0.66, 0.12, 0.6}, {0.83, 0.06, 0.9}, {0.93, 0.17, 0.5}, {0.75, 0.24, 1.0},
    {0.58, 0.21, 0.5}, {0.89, 0.33, 0.7}, {0.47, 0.31, 0.6}, {0.63, 0.36, 0.5}, {0.08, 0.40, 0.6},
    {0.22, 0.45, 0.5}, {0.36, 0.39, 0.8}, {0.79, 0.42, 0.5}, {0.96, 0.46, 0.6}, {0.06, 0.52, 0.5},
    {0.42, 0.49, 0.5}, {0.70, 0.50, 0.6}, {0.12, 0.03, 0.6}, {0.40, 0.09, 0.5}, {0.03, 0.22, 0.5},
    {0.55, 0.45, 0.4}, {0.87, 0.53, 0.4}, {0.30, 0.53, 0.4}, {0.98, 0.02, 0.5}, {0.71, 0.03, 0.4},
    {0.44, 0.19, 0.4},
}};

}  // namespace

void PaintLandscape(QPainter& painter, const QRectF& rect) {
  const qreal w = rect.width();
  const qreal h = rect.height();
  const bool portrait = h > w * 1.2;
  const auto at = [&](qreal u, qreal v) {
    return QPointF(rect.left() + u * w, rect.top() + v * h);
  };
  painter.save();
  painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.setPen(Qt::NoPen);

  // The sky: near black-blue at the top, a deep, clear blue down at the horizon.
  const qreal horizon = portrait ? 0.62 : 0.64;
  QLinearGradient sky(at(0, 0), at(0, horizon));
  sky.setColorAt(0.0, QColor(3, 8, 38));
  sky.setColorAt(0.55, QColor(10, 28, 96));
  sky.setColorAt(1.0, QColor(36, 66, 152));
  painter.fillRect(rect, sky);

  // Stars: warm, never pure white, more of them on the larger pictures.
  const qreal unit = w / 71.0;  // one logical pixel of the card
  const int stars = portrait ? static_cast<int>(kStars.size()) : (w >= 48 ? 14 : 7);
  for (int i = 0; i < stars; ++i) {
    const auto& star = kStars[static_cast<std::size_t>(i)];
    const QPointF centre = at(star[0], star[1] * horizon);
    const qreal size = star[2] * (portrait ? 0.62 * unit : 0.014 * w);
    QColor colour(255, 244, 214);
    colour.setAlphaF(0.55 + 0.45 * star[2]);
    painter.setBrush(colour);
    painter.drawEllipse(centre, size, size);
  }

  // The moon: a soft halo, the disc lit from its upper left, a few grey seas.
  const QPointF moon = portrait ? at(0.27, 0.19) : at(0.28, 0.26);
  const qreal r = portrait ? 0.115 * w : 0.16 * w;
  QRadialGradient halo(moon, r * 3.2);
  halo.setColorAt(0.0, QColor(255, 236, 190, 120));
  halo.setColorAt(0.35, QColor(190, 200, 235, 55));
  halo.setColorAt(1.0, QColor(120, 150, 230, 0));
  painter.setBrush(halo);
  painter.drawEllipse(moon, r * 3.2, r * 3.2);
  QRadialGradient disc(moon - QPointF(r * 0.35, r * 0.35), r * 1.5);
  disc.setColorAt(0.0, QColor(255, 251, 232));
  disc.setColorAt(0.7, QColor(246, 236, 198));
  disc.setColorAt(1.0, QColor(226, 212, 170));
  painter.setBrush(disc);
  painter.drawEllipse(moon, r, r);
  // The seas: soft-edged, irregular grey patches.
  const auto sea = [&](qreal dx, qreal dy, qreal rx, qreal ry, int alpha) {
    QRadialGradient patch(moon + QPointF(dx * r, dy * r), std::max(rx, ry) * r);
    patch.setColorAt(0.0, QColor(190, 176, 140, alpha));
    patch.setColorAt(0.7, QColor(200, 186, 150, alpha * 2 / 3));
    patch.setColorAt(1.0, QColor(210, 196, 160, 0));
    painter.setBrush(patch);
    painter.drawEllipse(moon + QPointF(dx * r, dy * r), rx * r, ry * r);
  };
  sea(-0.28, -0.22, 0.34, 0.26, 120);
  sea(0.02, -0.02, 0.22, 0.30, 90);
  sea(0.26, 0.30, 0.30, 0.22, 110);
  sea(0.36, -0.30, 0.18, 0.16, 80);
  sea(-0.26, 0.40, 0.16, 0.12, 70);

  // A far range of dunes on the horizon, dark wine-red in the moonlight.
  QPainterPath far;
  far.moveTo(at(0, horizon + 0.02));
  far.cubicTo(at(0.18, horizon - 0.05), at(0.30, horizon - 0.03), at(0.45, horizon + 0.01));
  far.cubicTo(at(0.62, horizon + 0.05), at(0.78, horizon - 0.06), at(1.0, horizon - 0.02));
  far.lineTo(at(1.0, 1.0));
  far.lineTo(at(0, 1.0));
  far.closeSubpath();
  QLinearGradient far_fill(at(0, horizon - 0.06), at(0, horizon + 0.12));
  far_fill.setColorAt(0, QColor(120, 38, 44));
  far_fill.setColorAt(1, QColor(70, 20, 36));
  painter.setBrush(far_fill);
  painter.drawPath(far);

  // The great dune: its crest rises from the left to a peak right of the middle; a sharp ridge
  // runs from the peak down to the bottom, the face towards the moon lit, the other in shadow.
  const QPointF peak = portrait ? at(0.64, 0.58) : at(0.66, 0.56);
  const QPointF foot = at(0.84, 1.0);
  QPainterPath dune;
  dune.moveTo(at(0, 0.74));
  dune.cubicTo(at(0.22, 0.70), at(0.46, 0.60), peak);
  dune.cubicTo(at(0.76, 0.60), at(0.90, 0.66), at(1.0, 0.69));
  dune.lineTo(at(1.0, 1.0));
  dune.lineTo(at(0, 1.0));
  dune.closeSubpath();
  QLinearGradient lit(at(0.1, 0.6), at(0.5, 1.0));
  lit.setColorAt(0.0, QColor(242, 118, 52));
  lit.setColorAt(0.5, QColor(226, 86, 36));
  lit.setColorAt(1.0, QColor(184, 58, 26));
  painter.setBrush(lit);
  painter.drawPath(dune);

  QPainterPath ridge;  // the ridge, from the peak down to the foot
  ridge.moveTo(peak);
  ridge.cubicTo(at(0.60, 0.70), at(0.84, 0.84), foot);
  QPainterPath shade = ridge;
  shade.lineTo(at(1.0, 1.0));
  shade.lineTo(at(1.0, 0.69));
  shade.cubicTo(at(0.90, 0.66), at(0.76, 0.60), peak);
  shade.closeSubpath();
  // Wind ripples on the lit face: dark troughs with a bright lip above each. They follow the crest
  // near the top and flatten towards the foot, closer together towards the crest (further away),
  // with a gentle sway. They are clipped to the dune; the shadow face is filled over them next.
  const QPointF c0 = at(0, 0.74);
  const QPointF c1 = at(0.22, 0.70);
  const QPointF c2 = at(0.46, 0.60);
  const auto crest_at = [&](qreal u) {  // the crest's cubic at parameter u
    const qreal v = 1 - u;
    return c0 * (v * v * v) + c1 * (3 * v * v * u) + c2 * (3 * v * u * u) + peak * (u * u * u);
  };
  painter.save();
  painter.setClipPath(dune, Qt::IntersectClip);
  painter.setBrush(Qt::NoBrush);
  const qreal line = portrait ? std::max(0.5, 0.7 * unit) : 0.012 * w;
  const int ripples = portrait ? 10 : (w >= 48 ? 7 : 4);
  constexpr int kSamples = 24;
  for (int i = 1; i <= ripples; ++i) {
    const qreal t = static_cast<qreal>(i) / (ripples + 0.5);
    const qreal depth = t * (0.45 + 0.55 * t);  // denser near the crest
    const qreal phase = i * 1.7;
    QPainterPath ripple;
    for (int k = 0; k <= kSamples; ++k) {
      const qreal s = static_cast<qreal>(k) / kSamples;
      // Along the crest, then on past the peak to the right edge.
      QPointF top;
      if (s <= 0.7) {
        top = crest_at(s / 0.7);
      } else {
        top = peak + QPointF((s - 0.7) / 0.3 * 0.4 * w, (s - 0.7) / 0.3 * 0.03 * h);
      }
      const QPointF bottom(top.x() - 0.12 * w * depth, rect.top() + 1.02 * h);
      QPointF point = top + (bottom - top) * depth;
      point.ry() += 0.007 * h * std::sin(s * 13.0 + phase) * (0.4 + depth);
      if (k == 0) {
        ripple.moveTo(point.x() - 0.05 * w, point.y());
      }
      ripple.lineTo(point);
    }
    const int alpha = 120 + static_cast<int>(70 * depth);
    painter.setPen(QPen(QColor(255, 168, 104, alpha - 30), line * 0.9, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawPath(ripple.translated(0, -line * 0.85));
    painter.setPen(
        QPen(QColor(140, 36, 14, alpha), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(ripple);
  }
  painter.restore();
  QLinearGradient dark(at(0.7, 0.6), at(1.0, 1.0));
  dark.setColorAt(0.0, QColor(150, 46, 30));
  dark.setColorAt(1.0, QColor(104, 28, 24));
  painter.setBrush(dark);
  painter.drawPath(shade);

  // Ripples on the shadow face, fainter.
  painter.save();
  painter.setClipPath(shade, Qt::IntersectClip);
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < ripples / 2 + 1; ++i) {
    const qreal v = 0.70 + 0.07 * i;
    QPainterPath ripple;
    ripple.moveTo(at(0.6, v + 0.03));
    ripple.cubicTo(at(0.75, v - 0.02), at(0.88, v + 0.01), at(1.02, v - 0.02));
    painter.setPen(QPen(QColor(80, 18, 18, 150), line, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(ripple);
  }
  painter.restore();
  // The ridge catches the moonlight.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 190, 120, 200), line * 1.1, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(ridge);
  QPainterPath crest;
  crest.moveTo(at(0.08, 0.725));
  crest.cubicTo(at(0.24, 0.69), at(0.46, 0.60), peak);
  painter.setPen(QPen(QColor(255, 200, 140, 150), line, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(crest);
  painter.restore();
}

}  // namespace zufta::pictures::art
