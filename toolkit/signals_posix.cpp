// SPDX-License-Identifier: GPL-3.0-or-later
#include "signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace zufta::toolkit {
namespace {

int wake_pipe[2] = {-1, -1};

// Only async-signal-safe calls here; errno belongs to the code the signal interrupted.
void OnSignal(int signal_number) {
  const int saved = errno;
  const char byte = static_cast<char>(signal_number);
  (void)!write(wake_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void CloseOnTerminationSignals(QWidget* window) {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;  // the signals keep their default: the process ends, the last checkpoint stands
  }
  auto* notifier = new QSocketNotifier(wake_pipe[0], QSocketNotifier::Read, window);
  const QPointer<QWidget> target = window;
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [target] {
    char bytes[16];
    while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (target != nullptr) {
      target->close();
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    sigaction(signal_number, &action, nullptr);
  }
  // A write to a display that has gone away (the X server's socket closed under a paint) must
  // fail with EPIPE rather than end the process where it stands: Qt then sees the broken
  // connection and exits, and the exit handlers save.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace zufta::toolkit
