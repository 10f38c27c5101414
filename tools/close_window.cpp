// close_window WINDOW-ID: closes one window as a window manager would.
#include <cstdio>
#include <cstdlib>

#include "tools/x11_close.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open display\n");
    return 1;
  }
  const bool sent = RequestClose(display, std::strtoul(argv[1], nullptr, 0));
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
