// SPDX-License-Identifier: GPL-3.0-or-later
#include "random_source.h"

namespace zufta {

void SeedRandom(RandomState& state, std::uint32_t t) {
  auto& table = state.table;
  std::uint32_t a = t;
  std::uint32_t b = 1;
  for (int i = 54; i >= 0; --i) {
    table[static_cast<std::size_t>(i)] = b;
    const std::uint32_t next = a - b;
    a = b;
    b = next;
  }
  // Every subtraction sees the entries already changed by the ones before it.
  for (int i = 54; i >= 0; --i) {
    for (int m = i; m >= 0; --m) {
      int p = m + 30;
      // The wrap subtracts 54, not 55: entry 0 is never a partner.
      if (p > 54) {
        p -= 54;
      }
      table[static_cast<std::size_t>(m)] -= table[static_cast<std::size_t>(p)];
    }
  }
  state.j = 0;
  state.k = 31;
  state.wraps = 0;
}

void SeedAndSkip(RandomState& state, std::uint32_t seed, std::uint64_t draws) {
  SeedRandom(state, seed);
  for (std::uint64_t i = 0; i < draws; ++i) {
    (void)NextRandom(state);
  }
}

}  // namespace zufta
