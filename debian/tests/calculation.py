"""The worked example typed into the installed program: DN 50, 25.5 m and one fitting of each
kind give 53.6 m, read back from the result's accessible name.
Usage (inside session.sh): calculation.py PROGRAM"""

import sys

import pyatspi

from desktop import Desktop, Failure, test_main, wait_until

RESULT = "Efektif Boru Uzunluğu"
FITTINGS = 8


def names(node, depth=0):
    if node is None or depth > 8:
        return
    yield node.name or ""
    for index in range(node.childCount):
        yield from names(node.getChildAtIndex(index), depth + 1)


def result_text():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "kolvaran":
            return next((name for name in names(app) if name.startswith(RESULT)), None)
    return None


def main():
    with Desktop(sys.argv[1]) as desktop:
        desktop.launch()
        wait_until(lambda: result_text() is not None, 10, "no result on the accessibility bus")
        before = result_text()
        if "53.6" in before:
            raise Failure(f"the result shows before any calculation: {before!r}")
        # The Tab walk: length, diameter (third entry: DN 50), button, result, the eight counts.
        desktop.type("25.5")
        desktop.key("Tab", "Down", "Down", "Down", "Tab", "Tab")
        for _ in range(FITTINGS):
            desktop.key("Tab")
            desktop.type("1")
        desktop.key("Tab", "Tab", "Tab", "space")
        wait_until(lambda: result_text() == f"{RESULT} 53.6 metre", 10,
                   f"the result did not become 53.6 metre: {result_text()!r}")
        if desktop.app.poll() is not None:
            raise Failure(f"the program ended with status {desktop.app.returncode}")
    print(f"{RESULT}: 53.6 metre")


if __name__ == "__main__":
    test_main(main, 60)
