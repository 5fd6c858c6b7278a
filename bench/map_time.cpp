// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program on the X display and prints how long it took until its first top-level window
// was mapped, and then the program's peak resident memory. The window manager is left out (run
// it on a bare Xvfb): a top-level window is then a child of the root, and its MapNotify arrives
// on the root's substructure.
//
// Usage: map_time SETTLE_MS PROGRAM [ARGUMENTS...]
// Prints: MAPPED_MS PEAK_RSS_KB CPU_MS (user and system time, the whole run)
// SETTLE_MS is how long the program runs on after the map (its first paint, the icon and the
// rest of its start-up) before it is killed; its peak memory covers all of that.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: map_time SETTLE_MS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const int settle_ms = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_time: no X display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double mapped_ms = -1;
  pollfd x{ConnectionNumber(display), POLLIN, 0};
  while (mapped_ms < 0) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        mapped_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        break;
      }
    }
    if (mapped_ms >= 0) {
      break;
    }
    if (std::chrono::duration<double>(Clock::now() - start).count() > 20.0 ||
        waitpid(child, nullptr, WNOHANG) == child) {
      std::fprintf(stderr, "map_time: %s mapped no window\n", argv[2]);
      kill(child, SIGKILL);
      return 1;
    }
    poll(&x, 1, 50);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
  kill(child, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XCloseDisplay(display);
  const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  std::printf("%.1f %ld %.1f\n", mapped_ms, usage.ru_maxrss, cpu_ms);
  return 0;
}
