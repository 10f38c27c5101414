"""Orca, the screen reader, hears the page in Debian's Chromium as a blind engineer does: the
worked example filled in with the keyboard, the diameter box heard with what it holds each time
the focus arrives in it, and Hesapla pressed with Space, with Space again on the same inputs,
and with Enter. Each press leaves the focus on the button, so the result is heard only from the
page's status region: its caption, its digits and its unit, once a press.
Chromium opens the single file from the disk in a window of its own on the session's X server,
with a profile in the session's home; Orca is started as the window's Orca test starts it.
Usage (inside session.sh): orca_page_test.py PAGE-FILE"""

import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "ui/tests/screen_reader"))

from desktop import Desktop, Failure, test_main  # noqa: E402
from orca_test import (FITTINGS, OrcaTest, Speech, check_voice, report,  # noqa: E402
                       skip_beside_other_orcas, start_orca)
from orca_words import (BUTTON, EDITABLE_COMBO_BOX, SCREEN_READER_ON, SELECTED,  # noqa: E402
                        message)

CHROMIUM = "/usr/bin/chromium"
# Orca's punctuation between the parts may change with its version and its settings; the
# caption, the digits and the unit, in this order and in one utterance, may not.
RESULT = re.compile(r"Efektif Boru Uzunluğu\W+53\.6\W+metre")
FOCUS_MODE = message("MODE_FOCUS")
# Arriving in the diameter box, Orca says its caption, its role and the text it holds; the
# caption again where the text should be is what an unread value sounds like.
CHOSEN_DIAMETER = re.compile(r'Boru İç Çapı\W+' + re.escape(EDITABLE_COMBO_BOX) +
                             r'\W+53\.0\s+\(2", DN 50\)')
TYPED_DIAMETER = re.compile(r"Boru İç Çapı\W+" + re.escape(EDITABLE_COMBO_BOX) + r"\W+40\b")
CAPTION_AS_VALUE = f"{EDITABLE_COMBO_BOX} Boru İç Çapı"


def chromium(page, home):
    """Chromium with the page alone in its window (an application window: the page has the
    keyboard from the start, as when it is opened from the disk), its accessibility tree built
    from the start rather than once the browser has noticed Orca, and nothing of the browser's
    own that would talk to the network or ask the user something."""
    command = [CHROMIUM, f"--user-data-dir={home}/chromium", "--force-renderer-accessibility",
               "--no-first-run", "--no-default-browser-check", "--password-store=basic",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--disable-extensions", "--disable-default-apps",
               "--disable-breakpad", "--disable-search-engine-choice-screen",
               # A page in Turkish in an English browser would be offered a translation.
               "--disable-features=Translate", "--window-position=0,0",
               "--window-size=1024,768", f"--app={pathlib.Path(page).resolve().as_uri()}"]
    # Chromium's sandbox needs an unprivileged user; a root inside a test machine has none.
    if os.getuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


def run_test(test):
    # The worked example: 25.5 m, DN 50 from the list, one fitting of each kind.
    test.step("type 25.5", test.typed("25.5"), "5")
    test.step("Tab to the diameter", test.keys("Tab"), "Boru İç Çapı", EDITABLE_COMBO_BOX,
              "milimetre", absent=(CAPTION_AS_VALUE,))
    # Arriving again, from either side, the box says the diameter it holds, typed or chosen.
    test.step("type 40", test.keys("4", "0"), "0")
    test.step("Shift+Tab to the straight length", test.keys("shift+Tab"), "Düz Boru Uzunluğu",
              f"25.5 {SELECTED}")
    test.step("Tab to the typed diameter", test.keys("Tab"), TYPED_DIAMETER, "milimetre",
              absent=(CAPTION_AS_VALUE,))
    test.step("open the diameter list", test.keys("Down"), '27.2 (1", DN 25)')
    test.step("down the list", test.keys("Down", "Down"), '53.0 (2", DN 50)')
    test.step("choose DN 50", test.keys("Return"), CHOSEN_DIAMETER, absent=(CAPTION_AS_VALUE,))
    test.step("Tab to the button", test.keys("Tab"), "Hesapla", BUTTON)
    test.step("Shift+Tab to the chosen diameter", test.keys("shift+Tab"), CHOSEN_DIAMETER,
              "milimetre", absent=(CAPTION_AS_VALUE,))
    test.step("Tab to the button", test.keys("Tab"), "Hesapla", BUTTON)
    for name, caption in FITTINGS:
        test.step(f"Tab to {name}", test.keys("Tab"), caption, "adet")
        test.step("type 1", test.keys("ctrl+a", "1"), "1")
    # Back to the button, each box read with the count it now holds.
    for name, caption in reversed(FITTINGS[:-1]):
        test.step(f"Shift+Tab to {name}", test.keys("shift+Tab"), caption, f"1 {SELECTED}")
    test.step("Shift+Tab to the button", test.keys("shift+Tab"), "Hesapla", BUTTON)

    test.step("press Hesapla with Space", test.keys("space"), RESULT, once=(RESULT,))
    test.step("press Hesapla with Space again, the same inputs", test.keys("space"), RESULT,
              once=(RESULT,))
    test.step("press Hesapla with Enter", test.keys("Return"), RESULT, once=(RESULT,))


def main():
    page = sys.argv[1]
    if not os.path.exists(page):
        raise Failure(f"no page at {page}: build it first (scripts/web --artefacts)")
    skip_beside_other_orcas()
    home = os.environ["HOME"]
    log = os.path.join(home, "chromium.log")
    speech = Speech()
    with Desktop() as desktop:
        voice, orca = start_orca(desktop, speech)
        test = OrcaTest(desktop, speech)
        try:
            # Started first, Orca hears the page appear, the focus in its first box, where
            # Orca's keys pass to the page (focus mode) and the digits typed are the box's.
            test.step("Orca started", lambda: None, SCREEN_READER_ON)
            with open(log, "wb") as output:
                test.step("page shown",
                          lambda: desktop.show(chromium(page, home), seconds=30, stdout=output,
                                               stderr=subprocess.STDOUT),
                          "Düz Boru Uzunluğu", "metre", FOCUS_MODE)
            run_test(test)
            if desktop.app.poll() is not None:
                raise Failure(f"Chromium ended with status {desktop.app.returncode}")
            check_voice(voice)
        except Failure:
            with open(log, encoding="utf-8", errors="replace") as output:
                print("Chromium's output ends:")
                for line in output.readlines()[-20:]:
                    print(f"  {line.rstrip()}")
            raise
        finally:
            report(test, orca)
    print("Orca said the result at every press of Hesapla")


if __name__ == "__main__":
    test_main(main, 150)
