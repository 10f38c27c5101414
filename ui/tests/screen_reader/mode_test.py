"""Whom the screen reader's extras reach, on the desktop's real accessibility bus and without a
screen reader: with the accessibility switch on (IsEnabled) the window keeps its eleven tab stops
and the focus on "Hesapla" after a calculation where the release can tell a screen reader from
other assistive technology, and takes the screen reader's ways where it cannot (the blind user
wins); with the screen-reader switch on (ScreenReaderEnabled) it takes them everywhere, without
a restart, and gives them back when the switch goes off. The keyboard focus is read over the
bus, as any client reads it.
Usage (inside session.sh): mode_test.py PROGRAM"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402

from desktop import Desktop, Failure, program_on_bus, run, test_main  # noqa: E402

SCREEN_READER_SWITCH = ["org.gnome.desktop.a11y.applications", "screen-reader-enabled"]
SETTLE_SECONDS = 10


def focused(node, depth=0):
    if node is None or depth > 8:
        return None
    if node.getState().contains(pyatspi.STATE_FOCUSED) and node.getRole() != pyatspi.ROLE_FRAME:
        return node
    for index in range(node.childCount):
        found = focused(node.getChildAtIndex(index), depth + 1)
        if found is not None:
            return found
    return None


def where(app):
    """The focused control: the result by its name, the button by its name, a box by its role."""
    node = focused(app)
    if node is None:
        return None
    if node.getRole() == pyatspi.ROLE_LABEL:
        return "result"
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return node.name
    return node.getRoleName()


def until(what, condition):
    deadline = time.monotonic() + SETTLE_SECONDS
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise Failure(what)


def to_button(desktop, app, name):
    """Shift+Tab until "Hesapla" has the focus, from the result or a box after it."""
    for _ in range(3):
        if where(app) == "Hesapla":
            return
        desktop.key("shift+Tab")
        time.sleep(0.3)
    raise Failure(f"{name}: Shift+Tab did not reach Hesapla ({where(app)})")


def check(desktop, app, name, extras):
    """From "Hesapla", Tab lands on the result only with the extras, and a calculation with
    Space leaves the focus on the button without them. The window follows a switch within
    SETTLE_SECONDS."""
    after = "result" if extras else "text"

    def tab_from_button():
        to_button(desktop, app, name)
        desktop.key("Tab")
        time.sleep(0.3)
        return where(app) == after

    until(f"{name}: Tab from Hesapla did not land on the {after}", tab_from_button)
    to_button(desktop, app, name)
    desktop.key("space")
    expected = "result" if extras else "Hesapla"
    until(f"{name}: after Hesapla the focus is not on {expected} ({where(app)})",
          lambda: where(app) == expected)
    print(f"{name}: Tab after Hesapla reaches the {'result' if extras else 'next box'}, a "
          f"calculation leaves the focus on {expected}")


def main():
    program = sys.argv[1]
    with Desktop(program) as desktop:
        desktop.launch()
        app = program_on_bus()
        if app is None:
            raise Failure("the program is not on the accessibility bus")
        version = tuple(int(part) for part in app.get_toolkit_version().split(".")[:2])
        # A build with Qt 6.8 goes by announcement listeners; older ones cannot tell.
        switch_alone = version < (6, 8)
        print(f"Qt {app.get_toolkit_version()}: the accessibility switch alone gives the extras: "
              f"{switch_alone}")
        desktop.key("Tab", "Tab")  # from the straight length over the diameter to the button
        until("Tab did not reach Hesapla", lambda: where(app) == "Hesapla")
        check(desktop, app, "accessibility switch", switch_alone)
        run(["gsettings", "set", *SCREEN_READER_SWITCH, "true"], 10)
        check(desktop, app, "screen-reader switch on", True)
        run(["gsettings", "set", *SCREEN_READER_SWITCH, "false"], 10)
        check(desktop, app, "screen-reader switch off again", switch_alone)
        if desktop.app.poll() is not None:
            raise Failure(f"the program ended with status {desktop.app.returncode}")
    print("the extras followed the desktop's switches")


if __name__ == "__main__":
    test_main(main, 120)
