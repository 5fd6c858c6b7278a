#include "table_layout.h"

namespace zufta::window {

void CenterNumbers(TableControls& c) {
  c.YS.Left = (265 - c.YS.Width) / 2;
  c.CS.Left = (265 - c.CS.Width) / 2;
  c.YW.Left = (525 - c.YW.Width) / 2;
  c.CW.Left = (525 - c.CW.Width) / 2;
}

void FormResize(TableControls& c, std::int32_t W) {
  // Each assignment may read what an earlier one set: keep the order.
  c.Info.Width = W - 13;
  c.Info.Top = c.InfoBar.Top - c.Info.Height - 1;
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
  c.NM.Left = W - c.NT.Width - c.NM.Width - 15;
  c.TC.Left = W - c.NT.Width - c.NM.Width - c.TC.Width - 20;
  c.NT.Top = c.Info.Top - c.TC.Height - 4;
  c.NM.Top = c.NT.Top;
  c.TC.Top = c.NT.Top;
  c.CL.Left = W - kDeckFromRight;
  c.TTP.Left = c.VL4.Left + 10;
  c.TTP.Top = (c.Info.Height - c.TTP.Height) / 2 + c.Info.Top;
  c.TP.Top = c.TTP.Top;
  c.TP.Left = c.TTP.Left + c.TTP.Width + 4;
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
