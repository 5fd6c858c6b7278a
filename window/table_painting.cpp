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
    readers_->Dealt(game_.State(), side, card);  // a card just dealt, not a repaint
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

std::vector<std::pair<toolkit::Rect TableControls::*, QWidget*>> TMainWindow::LaidOut() const {
  return {{&TableControls::Info, Info},
          {&TableControls::InfoBar, InfoBar},
          {&TableControls::HLine, HLine},
          {&TableControls::UScores, UScores},
          {&TableControls::CScores, CScores},
          {&TableControls::VL1, VL1},
          {&TableControls::VL2, VL2},
          {&TableControls::VL3, VL3},
          {&TableControls::VL4, VL4},
          {&TableControls::YS, YS},
          {&TableControls::CS, CS},
          {&TableControls::NT, NT},
          {&TableControls::NM, NM},
          {&TableControls::TC, TC},
          {&TableControls::CL, CL},
          {&TableControls::TTP, TTP},
          {&TableControls::TP, TP},
          {&TableControls::L1, L1},
          {&TableControls::L2, L2},
          {&TableControls::YW, YW},
          {&TableControls::CW, CW}};
}

TableControls TMainWindow::ReadControls() const {
  TableControls c;
  for (const auto& [field, widget] : LaidOut()) {
    c.*field = toolkit::BoundsOf(*widget);
  }
  return c;
}

void TMainWindow::ApplyControls(const TableControls& c) {
  for (const auto& [field, widget] : LaidOut()) {
    toolkit::SetBounds(*widget, c.*field);
  }
}

}  // namespace zufta::window
