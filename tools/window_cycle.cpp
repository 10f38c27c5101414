// window_cycle TITLE PROGRAM [ARGUMENT...]: starts a window program, waits until its top-level
// window titled TITLE is mapped, closes it as a window manager would and waits for the exit.
// Prints: milliseconds to the mapped window, milliseconds to the exit, peak resident memory in
// KiB and the exit status. Needs an X server without a window manager (Xvfb).
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "tools/x11_close.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool HasTitle(Display* display, Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool same = std::strcmp(name, title) == 0;
  XFree(name);
  return same;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  // Waits for the window, but not for ever: a program that ends without one ends the wait.
  double mappedMs = -1;
  int status = 0;
  rusage usage{};
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (mappedMs < 0) {
    while (mappedMs < 0 && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && HasTitle(display, event.xmap.window, argv[1])) {
        mappedMs = MillisecondsSince(start);
        RequestClose(display, event.xmap.window);
      }
    }
    if (mappedMs < 0 && wait4(child, &status, WNOHANG, &usage) == child) {
      std::fprintf(stderr, "%s ended without showing a window titled %s\n", argv[2], argv[1]);
      return 1;
    }
    if (mappedMs < 0) poll(&connection, 1, 50);
  }
  wait4(child, &status, 0, &usage);
  const double exitMs = MillisecondsSince(start);
  XCloseDisplay(display);
  std::printf("%.2f %.2f %ld %d\n", mappedMs, exitMs, usage.ru_maxrss,
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
