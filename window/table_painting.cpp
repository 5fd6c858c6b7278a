// SPDX-License-Identifier: GPL-3.0-or-later
// The card table: the rows of cards, the deck pile, the widening window and the layout of the
// controls that follows the width. The two hands are the only model; every paint event draws
// the whole table again from them.
#include "main_window.h"
#include "table_description.h"

namespace zufta::window {

bool SuppressDeck = false;

void TMainWindow::PaintCard(Card card, std::int32_t slot, Side side) {
  const Point at = CardPosition(slot, side, Cards.Width());
  Client()->DrawPicture(Cards, at.x, at.y, card);
  if (Client()->PaintDepth() == 0) {
    // A card just dealt, not a repaint.
    DescribeForReaders();
    announcer_.Announce(DescribeDeal(game_.State(), side, card));
  }
}

void TMainWindow::DrawDeck(std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t step) {
  // The nested repaint clears the table and draws the cards without the pile; the pile then
  // goes on top of that and the outer run draws the cards over it again.
  SuppressDeck = true;
  Refresh();
  SuppressDeck = false;
  for (std::int32_t k = 0; k < count; ++k) {
    Client()->DrawPicture(Cards, x + k * step, y + k * step, pictures::kCardBackIndex);
  }
}

void TMainWindow::FormPaint(QObject*) {
  const GameState& state = game_.State();
  if (!SuppressDeck) {
    const Point deck = DeckPosition(Form::Width());
    DrawDeck(deck.x, deck.y, DeckBackCount(state.player.count, state.computer.count), kDeckStep);
  }
  for (std::int32_t slot = 0; slot < state.player.count; ++slot) {
    PaintCard(state.player.cards[static_cast<std::size_t>(slot)], slot, Side::Player);
  }
  for (std::int32_t slot = 0; slot < state.computer.count; ++slot) {
    PaintCard(state.computer.cards[static_cast<std::size_t>(slot)], slot, Side::Computer);
  }
}

void TMainWindow::WidenWindow(Side side) {
  const Hand& hand = game_.State().HandOf(side);
  const std::int32_t w = Cards.Width();
  if (NeedsWidening(side, hand.count, w, Form::Width())) {
    SetWidth(Form::Width() + w);
    Refresh();
  }
}

void TMainWindow::OnRatioChange(qreal device_pixel_ratio) {
  // The cards are drawn again at the screen's own ratio, so they stay sharp, not scaled.
  Cards.SetDevicePixelRatio(device_pixel_ratio);
}

void TMainWindow::FormResize(QObject*) {
  TableControls c = ReadControls();
  window::FormResize(c, Form::Width());
  ApplyControls(c);
}

void TMainWindow::FormShow(QObject*) {
  TableControls c = ReadControls();
  window::FormShow(c);
  ApplyControls(c);
}

void TMainWindow::CenterNumbers() {
  TableControls c = ReadControls();
  window::CenterNumbers(c);
  ApplyControls(c);
}

TableControls TMainWindow::ReadControls() const {
  return {Info->Bounds(), InfoBar->Bounds(), HLine->Bounds(), UScores->Bounds(), CScores->Bounds(),
          VL1->Bounds(),  VL2->Bounds(),     VL3->Bounds(),   VL4->Bounds(),     YS->Bounds(),
          CS->Bounds(),   NT->Bounds(),      NM->Bounds(),    TC->Bounds(),      CL->Bounds(),
          TTP->Bounds(),  TP->Bounds(),      L1->Bounds(),    L2->Bounds(),      YW->Bounds(),
          CW->Bounds()};
}

void TMainWindow::ApplyControls(const TableControls& c) {
  Info->SetBoundsFrom(c.Info);
  HLine->SetBoundsFrom(c.HLine);
  UScores->SetBoundsFrom(c.UScores);
  CScores->SetBoundsFrom(c.CScores);
  VL1->SetBoundsFrom(c.VL1);
  VL2->SetBoundsFrom(c.VL2);
  VL3->SetBoundsFrom(c.VL3);
  VL4->SetBoundsFrom(c.VL4);
  YS->SetBoundsFrom(c.YS);
  CS->SetBoundsFrom(c.CS);
  NT->SetBoundsFrom(c.NT);
  NM->SetBoundsFrom(c.NM);
  TC->SetBoundsFrom(c.TC);
  CL->SetBoundsFrom(c.CL);
  TTP->SetBoundsFrom(c.TTP);
  TP->SetBoundsFrom(c.TP);
  L1->SetBoundsFrom(c.L1);
  L2->SetBoundsFrom(c.L2);
  YW->SetBoundsFrom(c.YW);
  CW->SetBoundsFrom(c.CW);
}

}  // namespace zufta::window
