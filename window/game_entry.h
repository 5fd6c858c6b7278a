// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QStringList>

#include "game_view.h"

namespace zufta::store {
struct SystemStore;
}

namespace zufta::window {

// What the command line asks of the game.
enum class CommandLineAsk { Play, Help, Version, Error };

// Reads the game's arguments (the program's name first) into `parser`. Qt's own options
// (-platform, -style, -reverse, ...) are known so that they reach Qt untouched; words that are
// not options are ignored, as they always were. With Error, `parser.errorText()` says why.
[[nodiscard]] CommandLineAsk ReadCommandLine(QCommandLineParser& parser,
                                             const QStringList& arguments);

// The whole run of the game: --help and --version are answered on standard output before any
// display is opened (exit 0); an unknown option is one line on standard error and exit 2.
// Otherwise the application object, its title, the one main window and the event loop, with the
// store and the platform given, and 0 at the end; an exception that escapes is shown by the
// exception display. Each decided tour is in the player's journal before its outcome shows; the
// journal is folded into the machine-wide store after each tour, at a close, on SIGTERM, SIGHUP
// or SIGINT, when the session ends, and when the display goes away.
int RunGame(int argc, char** argv, store::SystemStore* store, Platform& platform);

}  // namespace zufta::window
