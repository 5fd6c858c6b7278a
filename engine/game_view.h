// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "card.h"

namespace zufta {

struct GameState;
struct TourRecord;
struct Decision;

enum class Outcome : std::uint8_t { PlayerWon, ComputerWon, Tie };

// Each action is a button and a menu item that are always enabled together.
enum class UserAction : std::uint8_t { Take, Pass, NextTour };

// The three option flags are check marks of menu items, read at the moment of use.
enum class Option : std::uint8_t {
  AMC,  // pass the move by itself once the player reaches 21 or more
  ATC,  // start the next tour by itself after a pause
  SM,   // announce the outcome in a message box
};

// The check marks before anything is loaded: AMC on, ATC off, SM on.
[[nodiscard]] constexpr bool DefaultCheck(Option option) {
  return option != Option::ATC;
}

// Everything the rules need of the window. Nothing returns to the rules but a check mark and
// whether a decided tour's outcome may show at once.
class GameView {
 public:
  // The window keeps every decided tour (the rules hand it out whole, TourRecord); a view that
  // keeps none (the simulator's) says false and is given no record, so its loop builds none.
  static constexpr bool kKeepsTours = true;

  // Sets the button, then its menu item.
  virtual void EnableAction(UserAction action, bool on) = 0;
  // Shows the card at once in its slot of the side's row.
  virtual void PaintCard(Card card, std::int32_t slot, Side side) = 0;
  // Grows the window by one card when the side's row needs room, and repaints.
  virtual void WidenWindow(Side side) = 0;
  // Writes the five number labels from the state.
  virtual void UpdateLabels(const GameState& state) = 0;
  // A move made where both were open, with the odds of both, before it plays out.
  virtual void DecisionMade(const Decision& decision) = 0;
  // The tour has just been decided and counts from now on, before its message shows: what the
  // window keeps of it is to be kept now. Not a change on screen. True: the outcome shows at
  // once. False: the window keeps the tour first and calls the rules' TourKept once it is kept,
  // the tour standing decided meanwhile, every action off.
  [[nodiscard]] virtual bool TourDecided(const TourRecord& tour) = 0;
  // Modal; returns once the user has dismissed the message.
  virtual void ShowOutcome(Outcome outcome) = 0;
  [[nodiscard]] virtual bool Checked(Option option) const = 0;
  // The window's outer width; the layout that follows runs before this returns.
  virtual void SetWidth(std::int32_t width) = 0;
  // Synchronous repaint of the whole window.
  virtual void Refresh() = 0;
  // Clicks the pass button from code; its handler must run the whole pass before this returns.
  virtual void ClickPass() = 0;

 protected:
  ~GameView() = default;
};

// The clock and the blocking pause, injected so that tests and tools never wait.
class Platform {
 public:
  // Calendar time in whole seconds, as std::time gives it.
  [[nodiscard]] virtual std::int64_t Time() = 0;
  // Blocks the calling thread.
  virtual void Sleep(std::int32_t milliseconds) = 0;

 protected:
  ~Platform() = default;
};

}  // namespace zufta
