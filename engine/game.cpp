// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"

namespace zufta {

template class BasicGame<GameView, Platform>;

}  // namespace zufta
