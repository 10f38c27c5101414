"""The desktop a screen-reader test runs in, inside session.sh: the accessibility bus, a window
manager (without one the program's window never gets the keyboard focus) and the program with
Qt's accessibility bridge on. Every wait is bounded."""

import os
import signal
import subprocess
import sys
import time

WINDOW_TITLE = "^Kolvaran$"


class Failure(Exception):
    pass


def program_on_bus():
    """The program's application on the accessibility bus, or None before it has joined."""
    import pyatspi  # only the tests that walk the tree have it loaded

    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "kolvaran":
            return app
    return None


def test_main(main, seconds):
    """Runs a test's main function, failing it when it fails or outlives its time."""

    def out_of_time(*_):
        raise Failure(f"the test did not end within {seconds} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(seconds)
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)


def run(command, seconds):
    """Runs a short command and returns its output; a command that does not end fails the test."""
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=seconds)
    except subprocess.TimeoutExpired as expired:
        raise Failure(f"{command[0]} did not end within {seconds} s") from expired
    if done.returncode != 0:
        raise Failure(f"{' '.join(command)} failed: {done.stderr.strip()}")
    return done.stdout


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise Failure(f"{what} within {seconds} s")


def other_orcas():
    """Orcas of this user that Orca's own check for another Orca (pgrep -u USER -x orca) sees."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/comm", encoding="utf-8") as comm:
                name = comm.read().strip()
            if name == "orca" and os.stat(f"/proc/{entry}").st_uid == os.getuid():
                found.append(int(entry))
        except OSError:
            continue
    return found


class Desktop:
    def __init__(self, program=None):
        self.program = program
        self.processes = []
        self.app = None
        self.window = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exception):
        self.stop()

    def spawn(self, command, env=None, **options):
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def start(self):
        run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"], 10)
        if run(["gsettings", "get", "org.gnome.desktop.interface",
                "toolkit-accessibility"], 10).strip() != "true":
            raise Failure("toolkit accessibility did not turn on")
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_until(self.accessibility_bus_up, 10, "the accessibility bus did not start")
        # A window mapped before the window manager has taken over the screen stays unmapped.
        ready = os.path.join(os.environ["XDG_RUNTIME_DIR"], "window-manager-ready")
        self.spawn(["openbox", "--sm-disable", "--startup", f"touch {ready}"],
                   stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(ready), 10, "the window manager did not start")

    def launch(self):
        """Starts the program and waits until its window has the focus."""
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.show([self.program], env=env)

    def show(self, command, seconds=20, **options):
        """Starts what shows the window (the program, or a browser with the page) and waits until
        the window has the focus."""
        self.app = self.spawn(command, **options)
        self.window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                           WINDOW_TITLE], seconds).split()[0]
        wait_until(self.window_active, 10, "the window did not get the focus")

    def window_active(self):
        if run(["xdotool", "getactivewindow"], 5).strip() == self.window:
            return True
        subprocess.run(["xdotool", "windowactivate", self.window], capture_output=True, timeout=5)
        return False

    @staticmethod
    def accessibility_bus_up():
        # Asked of the session bus itself, so that the question does not start a second launcher.
        done = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            capture_output=True, text=True, timeout=5)
        return done.returncode == 0 and "boolean true" in done.stdout

    def key(self, *keys):
        run(["xdotool", "key", "--clearmodifiers", *keys], 10)

    def type(self, text):
        run(["xdotool", "type", "--delay", "40", text], 20)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)
        self.processes.clear()
