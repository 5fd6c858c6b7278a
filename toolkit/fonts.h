#pragma once

#include <QColor>
#include <QFont>

// The window's faces. The original faces are not on Linux; the stand-ins are embedded so the
// game looks the same on every machine. They were chosen by measuring the label widths of the
// window description: Liberation Sans at 11 pixels for the 8-point text, DejaVu Sans Bold at
// 13 pixels for the 10-point bold numbers and heading, both with full hinting (left to itself
// the hinting would follow each machine's fontconfig).
namespace zufta::toolkit {

// Registers the embedded faces with Qt; safe to call more than once.
void LoadEmbeddedFonts();

[[nodiscard]] QFont WindowFont();      // 8 points, regular
[[nodiscard]] QFont BoldNumberFont();  // 10 points, bold

inline const QColor kTeal(0, 128, 128);
inline const QColor kGreen(0, 128, 0);

}  // namespace zufta::toolkit
