#include "game.h"

namespace zufta {

template class BasicGame<GameView, Platform>;

}  // namespace zufta
