// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace zufta::toolkit {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The colour of `designed`'s hue and saturation at each lightness from `from` towards `to`, in
// steps of 1/255, until one reaches `wanted` against `background`; the best one met when none does.
QColor Search(const QColor& designed, const QColor& background, int from, int to, double wanted) {
  QColor best = designed;
  double best_ratio = ContrastRatio(designed, background);
  const int step = to >= from ? 1 : -1;
  for (int lightness = from;; lightness += step) {
    // A grey has no hue (-1): any hue at its saturation of 0 is the same grey.
    const QColor candidate =
        QColor::fromHsl(std::max(designed.hslHue(), 0), designed.hslSaturation(), lightness)
            .toRgb();
    const double ratio = ContrastRatio(candidate, background);
    if (ratio >= wanted) {
      return candidate;
    }
    if (ratio > best_ratio) {
      best = candidate;
      best_ratio = ratio;
    }
    if (lightness == to) {
      return best;
    }
  }
}

}  // namespace

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDark(const QColor& window) {
  return window.toHsl().lightnessF() < 0.5;
}

QColor ReadableOn(const QColor& designed, const QColor& background) {
  if (!IsDark(background) || ContrastRatio(designed, background) >= kTextContrast) {
    return designed;
  }
  const int lightness = designed.toHsl().lightness();
  const QColor lighter = Search(designed, background, lightness, 255, kTextContrast);
  if (ContrastRatio(lighter, background) >= kTextContrast) {
    return lighter;
  }
  // A window just below half lightness leaves too little room above it: darker is the way.
  const QColor darker = Search(designed, background, lightness, 0, kTextContrast);
  return ContrastRatio(darker, background) > ContrastRatio(lighter, background) ? darker : lighter;
}

FrameShades VisibleFrameShades(const QPalette& palette, QPalette::ColorGroup group) {
  const QColor window = palette.color(group, QPalette::Window);
  if (!IsDark(window)) {
    return {palette.color(group, QPalette::Dark), palette.color(group, QPalette::Light)};
  }
  // Nothing is darker than black: both lines are lighter than a dark window, the light one more.
  const QColor grey = QColor::fromHsl(0, 0, window.toHsl().lightness());
  const int lightness = grey.toHsl().lightness();
  return {Search(grey, window, lightness, 255, kFrameContrast),
          Search(grey, window, lightness, 255, kTextContrast)};
}

}  // namespace zufta::toolkit
