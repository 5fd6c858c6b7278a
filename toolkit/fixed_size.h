// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace zufta::toolkit {

// Keeps a top-level window of fixed size at its size on every desktop. Its size constraints and
// flags tell the window manager or compositor that it cannot be resized or maximised; whatever
// one asks all the same (a maximise or full-screen shortcut, a title bar's maximise button drawn
// by a toolkit that ignores the flags) is answered by asking for the normal state back at once.
//
// Under Wayland a commit made while a maximised configuration is the last one acknowledged must
// have the maximised size, and a compositor such as weston ends a client whose size does not
// match; full screen allows a smaller surface. Qt acknowledges each configuration as it applies
// it, so the window paints nothing from a maximised state until a full-screen one has been
// acknowledged, commits one frame of its own size there, and only then asks for the normal state:
// weston answers a request to leave a state only once that state has been committed.
void KeepFixedSize(QWidget* window);

}  // namespace zufta::toolkit
