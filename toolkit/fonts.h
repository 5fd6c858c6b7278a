// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

// The window's faces, found through the system's font configuration (fontconfig on Linux, the
// system's fonts on Windows). The original face, MS Sans Serif, is a bitmap face of old Windows;
// its stand-ins were chosen by measuring the label widths of the window description (the top
// CMakeLists.txt names them per system): on Linux Liberation Sans at 11 pixels for the 8-point text
// (Debian's fonts-liberation2) and DejaVu Sans Bold at 13 pixels for the 10-point bold numbers and
// heading (fonts-dejavu-core); on Windows Arial (Liberation Sans's widths) and Verdana Bold. All
// with full hinting (left to itself the hinting would follow each machine's fontconfig).
namespace zufta::toolkit {

// A text the window shows and the width it takes in the face the window was laid out for.
struct TextWidth {
  QString text;
  int width = 0;
};

// Looks the two faces up once per run. A face that is not installed is replaced by the installed
// family whose widths for the given texts come closest, and one line on stderr names the
// stand-in; later calls change nothing and say nothing.
void FindFaces(const std::vector<TextWidth>& regular_texts,
               const std::vector<TextWidth>& bold_texts);

[[nodiscard]] QFont WindowFont();      // 8 points, regular
[[nodiscard]] QFont BoldNumberFont();  // 10 points, bold

// Of `families`, the one whose widths for `texts` at `pixels` (bold or not) differ least from
// the widths given, summed over the texts; the earliest on a tie, empty when there is none.
[[nodiscard]] QString ClosestFamily(const QStringList& families, int pixels, bool bold,
                                    const std::vector<TextWidth>& texts);

inline const QColor kTeal(0, 128, 128);
inline const QColor kGreen(0, 128, 0);

}  // namespace zufta::toolkit
