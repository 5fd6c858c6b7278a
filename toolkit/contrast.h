// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// Colours that stay readable on whatever palette the desktop gives. The window was designed on a
// light grey: there its colours are kept exactly. On a dark palette (a window colour whose
// lightness is below one half, high-contrast black among them) the same hues are lightened until
// text reaches WCAG's 4.5:1 against the window colour, and the sunken frames take shades that
// stand out from it.
namespace zufta::toolkit {

inline constexpr double kTextContrast = 4.5;   // WCAG 2, level AA, normal text
inline constexpr double kFrameContrast = 3.0;  // WCAG 2.1, graphical objects

// WCAG 2's relative luminance of an sRGB colour: 0 for black, 1 for white.
[[nodiscard]] double RelativeLuminance(const QColor& color);
// (L1 + 0.05) / (L2 + 0.05) with the lighter colour on top: 1 to 21.
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);

[[nodiscard]] bool IsDark(const QColor& window);

// The colour to draw text designed as `designed` on `background`: `designed` itself on a light
// background; on a dark one the variant of its hue and saturation with the least change of
// lightness that reaches kTextContrast (or, should none reach it, the one that comes closest).
[[nodiscard]] QColor ReadableOn(const QColor& designed, const QColor& background);

// The two lines of a sunken frame: `shadow` on the top and left edges, `light` on the bottom and
// right. The palette's own Dark and Light on a light palette; on a dark one greys lighter than the
// window, the shadow at kFrameContrast and the light line at kTextContrast, so that both show and
// the top-left stays the darker edge.
struct FrameShades {
  QColor shadow;
  QColor light;
};
[[nodiscard]] FrameShades VisibleFrameShades(const QPalette& palette,
                                             QPalette::ColorGroup group = QPalette::Active);

}  // namespace zufta::toolkit
