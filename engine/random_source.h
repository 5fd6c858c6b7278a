// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace zufta {

// Subtractive lagged Fibonacci generator: X[n] = X[n-24] - X[n-55] mod 2^32. All arithmetic is
// on unsigned words so that it wraps; outputs are read as signed only at the interface.
struct RandomState {
  std::array<std::uint32_t, 55> table{};
  std::int32_t j = 0;   // entry the next call reads; runs down and wraps from 0 to 54
  std::int32_t k = 31;  // offset from j to the entry overwritten; 31 or -24, j + k in 0..54
  // Times j has wrapped from 0 to 54 since seeding: with j it tells how many outputs were drawn,
  // at no cost to a draw that does not wrap.
  std::uint64_t wraps = 0;
};

// Fills the table from t, the low 32 bits of the calendar clock in seconds.
void SeedRandom(RandomState& state, std::uint32_t t);

// The indices are read once and written once: a write to the table may alias them (a signed and
// an unsigned word), so working on the fields would reload them after every write.
[[nodiscard]] inline std::int32_t NextRandom(RandomState& state) {
  auto& table = state.table;
  std::int32_t j = state.j;
  std::int32_t k = state.k;
  const std::uint32_t r =
      table[static_cast<std::size_t>(j)] - table[static_cast<std::size_t>(j + k)];
  table[static_cast<std::size_t>(j + k)] = r;
  --j;
  if (j < 0) {
    j = 54;
    k -= 55;
    ++state.wraps;
  }
  if (j + k < 0) {
    k += 55;
  }
  state.j = j;
  state.k = k;
  return static_cast<std::int32_t>(r);
}

// Where the generator stands, as cheap to copy as two words: enough to tell how many outputs it
// has given since seeding.
struct RandomPosition {
  std::uint64_t wraps = 0;
  std::int32_t j = 0;
};
[[nodiscard]] constexpr RandomPosition PositionOf(const RandomState& state) {
  return {state.wraps, state.j};
}
// How many outputs NextRandom has given since seeding: j runs 0, 54, 53 .. 0, wrapping at the
// first call and every 55 calls after it.
[[nodiscard]] constexpr std::uint64_t Draws(const RandomPosition& at) {
  return at.wraps == 0 ? 0 : (at.wraps - 1) * 55 + static_cast<std::uint64_t>(55 - at.j);
}
[[nodiscard]] constexpr std::uint64_t Draws(const RandomState& state) {
  return Draws(PositionOf(state));
}

// Seeds with `seed` and draws `draws` outputs: the source as it stood after them.
void SeedAndSkip(RandomState& state, std::uint32_t seed, std::uint64_t draws);

// The candidate a generator output stands for: the output read as unsigned, modulo 36. No
// correction for the four extra values that 2^32 leaves to the cards 0..3.
[[nodiscard]] constexpr std::int32_t CandidateOf(std::int32_t output) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(output) % 36U);
}

}  // namespace zufta
