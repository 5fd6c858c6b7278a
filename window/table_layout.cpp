// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_layout.h"

#include <algorithm>

namespace zufta::window {

// The separators follow the captions' right edges. With UScores at Left 10 and Width 89, the edge
// 99 plus the gap 11 gives VL1 110 and VL2 155. An L1 70 wide then gives 155 + 10 + 70 + 5 = 240
// for VL3 and 285 for VL4. A caption can move a line right of its fixed place, never left.
PanelColumns Columns(const TableControls& c) {
  PanelColumns p{};
  const std::int32_t scores_captions =
      std::max(c.UScores.Left + c.UScores.Width, c.CScores.Left + c.CScores.Width);
  p.VL1 = std::max(kScoresLine, scores_captions + kScoresCaptionGap);
  p.VL2 = p.VL1 + kNumberColumn;
  const std::int32_t wins_captions = p.VL2 + kWinsCaptionIndent + std::max(c.L1.Width, c.L2.Width);
  p.VL3 = std::max(kWinsLine, wins_captions + kWinsCaptionGap);
  p.VL4 = p.VL3 + kNumberColumn;
  return p;
}

void CenterNumbers(TableControls& c) {
  const PanelColumns p = Columns(c);
  // Centred by truncating division: a label 25 wide between 110 and 155 gets (265 - 25) / 2 = 120.
  c.YS.Left = (p.VL1 + p.VL2 - c.YS.Width) / 2;
  c.CS.Left = (p.VL1 + p.VL2 - c.CS.Width) / 2;
  c.YW.Left = (p.VL3 + p.VL4 - c.YW.Width) / 2;
  c.CW.Left = (p.VL3 + p.VL4 - c.CW.Width) / 2;
  PlaceToursCount(c);
}

void PlaceToursCount(TableControls& c) {
  constexpr std::int32_t kGap = 4;         // between the caption and the number
  constexpr std::int32_t kIndent = 10;     // VL4 to the caption
  constexpr std::int32_t kMinIndent = 4;   // as far left as the caption goes
  constexpr std::int32_t kRowHeight = 25;  // the panel's two rows
  const std::int32_t vl4 = Columns(c).VL4;
  // One pixel of air before the frame's right edge.
  const std::int32_t right = c.Info.Left + c.Info.Width - 2;
  const std::int32_t line = c.TTP.Width + kGap + c.TP.Width;
  std::int32_t left = vl4 + kIndent;
  if (left + line > right) {
    left = right - line;
  }
  if (left >= vl4 + kMinIndent) {
    c.TTP.Left = left;
    c.TTP.Top = (c.Info.Height - c.TTP.Height) / 2 + c.Info.Top;
    c.TP.Top = c.TTP.Top;
    c.TP.Left = c.TTP.Left + c.TTP.Width + kGap;
    return;
  }
  c.TTP.Left = vl4 + kIndent;
  c.TTP.Top = (kRowHeight - c.TTP.Height) / 2 + c.Info.Top;
  // The number starts under the caption, pulled left to end inside the frame, but never past VL4 +
  // 4.
  c.TP.Left = std::max(vl4 + kMinIndent, std::min(c.TTP.Left, right - c.TP.Width));
  c.TP.Top = (kRowHeight - c.TP.Height) / 2 + c.Info.Top + kRowHeight;
}

void FormResize(TableControls& c, std::int32_t W) {
  // Each assignment may read what an earlier one set: keep the order.
  const PanelColumns p = Columns(c);
  c.VL1.Left = p.VL1;
  c.VL2.Left = p.VL2;
  c.VL3.Left = p.VL3;
  c.VL4.Left = p.VL4;
  c.L1.Left = p.VL2 + kWinsCaptionIndent;
  c.L2.Left = c.L1.Left;
  c.Info.Width = W - 13;
  c.Info.Top = c.InfoBar.Top - c.Info.Height - 1;
  // Reads the VL4.Left set above, so the line ends at the last separator.
  c.HLine.Width = c.VL4.Left - 1;
  c.HLine.Top = c.Info.Top + 25;
  c.UScores.Top = (25 - c.UScores.Height) / 2 + c.Info.Top;
  c.CScores.Top = (25 - c.CScores.Height) / 2 + c.Info.Top + 25;
  c.VL1.Top = c.Info.Top + 1;
  c.VL2.Top = c.VL1.Top;
  c.VL3.Top = c.VL1.Top;
  c.VL4.Top = c.VL1.Top;
  c.YS.Top = c.UScores.Top;
  c.CS.Top = c.CScores.Top;
  c.NT.Left = W - c.NT.Width - 10;
  // NT, NM and TC line up from the right edge, 10 pixels in and 5 pixels apart.
  c.NM.Left = W - c.NT.Width - c.NM.Width - 15;
  c.TC.Left = W - c.NT.Width - c.NM.Width - c.TC.Width - 20;
  c.NT.Top = c.Info.Top - c.TC.Height - 4;
  c.NM.Top = c.NT.Top;
  c.TC.Top = c.NT.Top;
  c.CL.Left = W - kDeckFromRight;
  c.L1.Top = c.UScores.Top;
  c.L2.Top = c.CScores.Top;
  c.YW.Top = c.YS.Top;
  c.CW.Top = c.CS.Top;
  CenterNumbers(c);
}

void FormShow(TableControls& c) {
  c.VL1.Height = c.Info.Height - 2;
  c.VL2.Height = c.VL1.Height;
}

}  // namespace zufta::window
