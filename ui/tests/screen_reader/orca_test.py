"""Orca, the screen reader, reads the window as a blind engineer hears it: every caption and
unit on the Tab walk, the typed values, and the result with its caption and unit after the
button is pressed with Space and with Enter. Speech is read from Orca's debug output, which
Orca writes line by line to a terminal: the test gives it one. Orca runs in the language of the
environment (orca_words.py finds its words) and speaks through the test's own speech-dispatcher
(voice.py). Another Orca of the same user in sight would make this one refuse to start: the test
then skips (exit status 77) and leaves it alone.
Usage (inside session.sh): orca_test.py PROGRAM"""

import os
import re
import signal
import subprocess
import sys
import threading
import time
import tty

from desktop import Desktop, Failure, other_orcas, run, test_main
from orca_words import (BUTTON, EDITABLE_COMBO_BOX, FLAT_REVIEW_START, FLAT_REVIEW_STOP, FRAME,
                        SCREEN_READER_ON, SELECTED)
from voice import Voice

# A line of speech, with its voice after it ({…}, or [{…}] for flat review's lines).
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\[?\{.*\}\]?)?$")
# Orca 48 empties its generators' caches from a thread of its own every two seconds, without
# waiting for a presentation under way: one that falls between an unnamed box's name, taken from
# its description, and the description itself says the description twice ("milimetre").
CACHE_CLEARED = "GENERATOR: Clearing cache."
STEP_SECONDS = 10
SKIPPED = 77
# Orca names its process "orca"; "orca --replace" (a user restarting the screen reader, another
# test) kills every process of that name it sees, and a plain "orca" refuses to start beside one.
# The test's Orca keeps its interpreter's name, so that neither meets it.
ORCA = ["/usr/bin/python3", "-c",
        "import runpy, sys, types; "
        "sys.modules['setproctitle'] = types.SimpleNamespace(setproctitle=lambda name: None); "
        "sys.argv[0] = '/usr/bin/orca'; runpy.run_path(sys.argv[0], run_name='__main__')"]


class Speech:
    """What Orca has said so far, read from its debug output as it comes."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.spoken = []
        self.heard_at = time.monotonic()
        self.cache_cleared_at = []
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            *lines, pending = (pending + chunk).split(b"\n")
            for line in lines:
                text = line.decode("utf-8", "replace")
                if CACHE_CLEARED in text:
                    with self.lock:
                        self.cache_cleared_at.append(time.monotonic())
                match = SPEECH.search(text)
                if match:
                    with self.lock:
                        self.spoken.append(match.group(1))
                        self.heard_at = time.monotonic()

    def since(self, mark):
        with self.lock:
            return self.spoken[mark:]

    def mark(self):
        with self.lock:
            return len(self.spoken)

    def quiet_for(self, seconds):
        with self.lock:
            return time.monotonic() - self.heard_at >= seconds

    def cache_cleared_since(self, start):
        """Whether Orca emptied its caches between start and the last thing it said."""
        with self.lock:
            return any(start <= cleared <= self.heard_at for cleared in self.cache_cleared_at)


def heard(spoken, expected):
    """Whether every expected part was said: a text as it stands, or a pattern (re.compile)
    where only some of it matters; Orca reads captions as shown, double blanks too."""
    text = " ".join(" | ".join(spoken).split())
    return all(part.search(text) if isinstance(part, re.Pattern) else part in text
               for part in expected)


def times_said(spoken, part):
    """How often part (a text or a pattern) was said across all of a step's utterances: Orca
    says a selected value as "0 | selected" in one place and "0 selected." in another."""
    text = " ".join(" ".join(spoken).split())
    if isinstance(part, re.Pattern):
        return len(part.findall(text))
    return text.count(" ".join(part.split()))


class SaidTwice(Failure):
    """A part to be said once was said more often."""


class OrcaTest:
    def __init__(self, desktop, speech):
        self.desktop = desktop
        self.speech = speech
        self.transcript = []

    def step(self, name, action, *expected, absent=(), once=(), back=None):
        """Does one thing and waits until Orca has said every expected part and then gone
        quiet; the step fails with what Orca did say, and when it said an absent part or a part
        to be said once more often. A part said twice while Orca emptied its caches (CACHE_CLEARED)
        is Orca's race, not the window's: where `back` undoes the step, it is taken once more."""
        start = time.monotonic()
        try:
            self.attempt(name, action, expected, absent, once)
        except SaidTwice:
            if back is None or not self.speech.cache_cleared_since(start):
                raise
            print(f"{name}: Orca emptied its caches while it spoke; the step is taken again")
            self.step(f"{name}, back", back)
            self.attempt(f"{name}, again", action, expected, absent, once)

    def attempt(self, name, action, expected, absent, once):
        mark = self.speech.mark()
        action()
        deadline = time.monotonic() + STEP_SECONDS
        while time.monotonic() < deadline:
            spoken = self.speech.since(mark)
            if heard(spoken, expected) and self.speech.quiet_for(0.4):
                break
            time.sleep(0.05)
        spoken = self.speech.since(mark)
        self.transcript.append((name, spoken))
        if not heard(spoken, expected):
            raise Failure(f"{name}: expected {expected}, Orca said {spoken}")
        self.said_right(absent, once)

    def said_right(self, absent, once):
        """Fails when the last step's speech holds an absent part, or a part to be said once
        more often or not at all."""
        name, spoken = self.transcript[-1]
        for part in absent:
            self.never_said(part)
        for part in once:
            times = times_said(spoken, part)
            if times != 1:
                raise (SaidTwice if times > 1 else Failure)(f"{name}: Orca said {part!r} {times} times: {spoken}")

    def step_until(self, name, keys, tries, *expected, absent=(), once=()):
        """Presses keys until Orca says every expected part, at most tries times, and then checks
        that line's speech; flat review moves a line at a time, and how many lines lie between
        depends on Orca's grouping."""
        for attempt in range(1, tries + 1):
            try:
                self.step(f"{name} ({attempt})", self.keys(*keys), *expected)
                break
            except Failure:
                if attempt == tries:
                    raise
        self.said_right(absent, once)

    def keys(self, *keys):
        return lambda: self.desktop.key(*keys)

    def keys_alone(self, *keys):
        """Keys pressed long enough after the last ones that Orca does not count them as a
        second press of the same command."""
        return lambda: (time.sleep(1), self.desktop.key(*keys))

    def click(self, x, y, pressed):
        """A left click at a point of the window, held down as a hand holds it: until Orca has
        said `pressed`, the name of what the press focuses. The release takes the focus back to
        the result, and Orca keeps only the last of the focus changes it has not handled yet, so
        a click shorter than Orca's delay (xdotool's own, or 0.4 s on a busy machine) reaches it
        as no change."""
        def click():
            mark = self.speech.mark()
            run(["xdotool", "mousemove", "--window", self.desktop.window, str(x), str(y),
                 "mousedown", "1"], 10)
            deadline = time.monotonic() + STEP_SECONDS
            while not heard(self.speech.since(mark), (pressed,)) and time.monotonic() < deadline:
                time.sleep(0.05)
            run(["xdotool", "mouseup", "1"], 10)
        return click

    def never_said(self, part):
        """Fails when the last step's speech holds part."""
        name, spoken = self.transcript[-1]
        if part in " ".join(" | ".join(spoken).split()):
            raise Failure(f"{name}: Orca said {part!r}: {spoken}")

    def typed(self, text):
        return lambda: self.desktop.type(text)


# The Tab walk from the straight length: what each stop must say (its caption, its unit, and a
# box's whole value as Orca reads it on arrival, selected, for Tab selects it), what of that it
# must say once (Orca 43 read a selected value twice, once for the selection and once with the
# focus), and what it must not say: the captions' colons, which Orca speaks as a word. The empty
# diameter list is an editable one with nothing said after its role, as an empty text box says
# nothing after its own: Orca 43 reads the list's value from the box inside it, Orca 48 from the
# list's name, or its value attribute, which are its text alone. Its caption is said once: a
# second would be read as a diameter chosen (an unchosen diameter makes the result 0).
EMPTY_DIAMETER_SAYS = ("Boru İç Çapı", f"{EDITABLE_COMBO_BOX}.", "milimetre")
CAPTION_ONLY = ("Boru İç Çapı", "milimetre")


# The eight fittings in the tab order: what the steps call them, and their captions.
FITTINGS = [
    ("check valves", "Çek Valf"),
    ("diaphragm valves", "Diyaframlı Valf"),
    ("ball valves", "Küresel Vana"),
    ("sharp elbows", "90 derece Köşeli Dirsek"),
    ("R= d elbows", "90 derece R= d dirsek"),
    ("R= 2d elbows", "90 derece R= 2d dirsek"),
    ("tees", "T Bağlantı"),
    ("reducers", "D= 2d Redüksiyon Bağlantı"),
]


def fitting(name, caption):
    says = (caption, f"0 {SELECTED}", "adet")
    return (f"Tab to {name}", says, says, (":",))


TAB_WALK = [
    # row, says, says once, never says
    ("Tab to the empty diameter", EMPTY_DIAMETER_SAYS, CAPTION_ONLY, (":",)),
    ("Tab to the button", ("Hesapla", BUTTON), ("Hesapla",), ()),
    *(fitting(name, caption) for name, caption in FITTINGS),
    ("Tab back to the straight length", ("Düz Boru Uzunluğu", "metre"),
     ("Düz Boru Uzunluğu", "metre"), (":",)),
]
# Flat review of the empty window, line by line from the straight length's: each caption and
# unit once (an empty box was read by its own name, the caption again, and the diameter's unit
# by its description and its label, "milimetre mm"), and the divider lines beside the fittings'
# heading say nothing (Orca 43 read each by its role, "frame").
FLAT_REVIEW_EMPTY = [
    # row, keys, says, says once, never says
    ("read the straight length's line", "KP_Up", ("Düz Boru Uzunluğu",),
     ("Düz Boru Uzunluğu", "metre"), (":", "metre m")),
    ("up to the diameter's line", "KP_Home", ("Boru İç Çapı",), ("Boru İç Çapı", "milimetre"),
     (":", "milimetre mm")),
    ("down to the fittings' heading", "KP_Prior", ("Kullanılan Fitting'ler",),
     ("Kullanılan Fitting'ler",), (FRAME,)),
]


def nothing():
    """Undoes a where-am-I, which changes nothing."""


# The method note's formula, which its tooltip shows only under the mouse.
FORMULA = "Efektif uzunluk = düz boru uzunluğu + her fitting için adet × eşdeğer uzunluk"
RESULT = ("Efektif Boru Uzunluğu", "53.6 metre")
# The middle of "Hesapla" (4200, 2640, 1935 × 375 twips).
HESAPLA_MIDDLE = (344, 188)


def run_test(test):
    test.step("enter flat review", test.keys("KP_Subtract"), FLAT_REVIEW_START)
    for name, key, expected, once, absent in FLAT_REVIEW_EMPTY:
        test.step_until(name, (key,), 4, *expected, once=once, absent=absent)
    test.step("leave flat review", test.keys("KP_Subtract"), FLAT_REVIEW_STOP)

    for name, expected, once, absent in TAB_WALK:
        test.step(name, test.keys("Tab"), *expected, once=once, absent=absent,
                  back=test.keys("shift+Tab"))
        if name == "Tab to the empty diameter":
            test.step("where am I on the empty diameter", test.keys("KP_Enter"),
                      "Boru İç Çapı", once=CAPTION_ONLY, absent=(":",), back=nothing)
        if name == "Tab to the button":
            # Pressed on the empty window, the button calculates 0 and the focus moves on to
            # the result: the result the worked example gives later is computed, not left over.
            test.step("Tab to the empty result", test.keys("Tab"), "Efektif Boru Uzunluğu boş")
            test.step("Shift+Tab back to the button", test.keys("shift+Tab"), "Hesapla")
            test.step("press Hesapla with Enter, nothing typed", test.keys("Return"),
                      "Efektif Boru Uzunluğu", "0 metre")

    # The worked example: DN 50 (its inner diameter typed), 25.5 m, one fitting of each kind.
    test.step("type 25.5", test.typed("25.5"), "5")
    test.step("Tab to the diameter", test.keys("Tab"), "Boru İç Çapı")
    test.step("type 53.0", test.typed("53.0"), "0")
    test.step("Tab to the button", test.keys("Tab"), "Hesapla")
    test.step("Tab to the result", test.keys("Tab"), "Efektif Boru Uzunluğu", "0 metre")
    for name, _ in FITTINGS:
        test.step(f"to {name}", test.keys("Tab"), "adet")
        test.step("type 1", test.keys("ctrl+a", "1"), "1")
    # A box's whole value is read when it takes the focus, its last character included.
    test.step("Tab to the straight length", test.keys("Tab"), "Düz Boru Uzunluğu",
              f"25.5 {SELECTED}")
    test.step("Tab to the diameter", test.keys("Tab"), "Boru İç Çapı", "53.0",
              once=("Boru İç Çapı", "53.0", "milimetre"), back=test.keys("shift+Tab"))
    test.step("Tab to the button", test.keys("Tab"), "Hesapla")

    test.step("press Hesapla with Space", test.keys("space"), *RESULT)
    test.step("Shift+Tab back to the button", test.keys("shift+Tab"), "Hesapla")
    test.step("press Hesapla with Enter", test.keys("Return"), *RESULT)
    test.step("Shift+Tab back to the button", test.keys("shift+Tab"), "Hesapla")
    test.step("Tab to hear the result again", test.keys("Tab"), *RESULT)
    # Orca's where-am-I (keypad Enter in its desktop layout) names the focused result.
    test.step("where am I on the result", test.keys("KP_Enter"),
              "Efektif Boru Uzunluğu 53.6 metre")
    test.step("title of the window", test.keys_alone("Insert+KP_Enter"), "Kolvaran")

    # A mouse click leaves the focus on the result; the result is read every time.
    click_hesapla = test.click(*HESAPLA_MIDDLE, "Hesapla")
    test.step("click Hesapla, the focus on the result", click_hesapla,
              "Efektif Boru Uzunluğu 53.6 metre")
    test.step("to check valves", test.keys("Tab"), "Çek Valf")
    test.step("type 2", test.keys("ctrl+a", "2"), "2")
    test.step("Shift+Tab back to the result", test.keys("shift+Tab"), "53.6 metre")
    test.step("click Hesapla, two check valves", click_hesapla,
              "Efektif Boru Uzunluğu 68.6 metre")
    test.step("click Hesapla once more", click_hesapla, "Efektif Boru Uzunluğu 68.6 metre")

    # Flat review reads the result's line: the result with its caption, its unit once.
    test.step("enter flat review", test.keys("KP_Subtract"), FLAT_REVIEW_START)
    test.step("read the result's line", test.keys("KP_Up"), "Efektif Boru Uzunluğu 68.6 metre",
              absent=("metre m", ":"))
    # A line or two up, flat review reads the method note with its formula; above it the
    # straight length and the diameter, each value and unit once.
    test.step_until("up to the method note's line", ("KP_Home",), 4, "Eşdeğer boy yöntemi",
                    FORMULA)
    test.step_until("up to the straight length's line", ("KP_Home",), 3, "Düz Boru Uzunluğu",
                    "25.5", once=("Düz Boru Uzunluğu", "25.5"), absent=("metre m",))
    test.step_until("up to the diameter's line", ("KP_Home",), 3, "Boru İç Çapı", "53.0",
                    once=("Boru İç Çapı", "53.0"), absent=("milimetre mm",))
    test.step("leave flat review", test.keys("KP_Subtract"), FLAT_REVIEW_STOP)

    # Opening the diameter list names the entry the arrow keys start from.
    test.step("Shift+Tab to the button", test.keys("shift+Tab"), "Hesapla")
    test.step("Shift+Tab to the diameter", test.keys("shift+Tab"), "Boru İç Çapı")
    test.step("open the diameter list", test.keys("alt+Down"), '27.2 (1", DN 25)')
    test.step("down the list", test.keys("Down", "Down"), '53.0 (2", DN 50)')
    test.step("choose DN 50", test.keys("Return"), "53.0",
              once=("Boru İç Çapı", '53.0 (2", DN 50)', "milimetre"))
    test.step("open the diameter list again", test.keys("alt+Down"), '53.0 (2", DN 50)')
    test.step("close the list", test.keys("Escape"))
    # Emptied after a choice, the box is empty again to Orca, not the entry last chosen.
    test.step("empty the diameter", test.keys("ctrl+a", "Delete"))
    test.step("Shift+Tab to the straight length", test.keys("shift+Tab"), "Düz Boru Uzunluğu")
    test.step("Tab to the emptied diameter", test.keys("Tab"), *EMPTY_DIAMETER_SAYS,
              absent=(":", "53.0"), once=CAPTION_ONLY, back=test.keys("shift+Tab"))


def check_voice(voice):
    """Orca's speech reached the test's own speech-dispatcher; shows what the voice was given for
    the result, which is not always what Orca said (speech-dispatcher splits "53.6" apart)."""
    given = voice.wait_for("Hesapla")
    if not any("Hesapla" in text for _, text in given):
        raise Failure(f"nothing Orca said reached the test's speech-dispatcher ({voice.said})")
    for language, text in dict.fromkeys(m for m in given if re.search(r"\d.*metre", m[1])):
        print(f"given to the voice ({language}): {text}")


def skip_beside_other_orcas():
    """Another Orca of the same user in sight would make the test's refuse to start: the test
    then skips (77) and leaves it alone."""
    running = other_orcas()
    if running:
        print(f"SKIP: another Orca of this user runs (pid {', '.join(map(str, running))}) and "
              "would make the test's Orca refuse to start; the test does not end it")
        sys.exit(SKIPPED)


def start_orca(desktop, speech):
    """Starts the test's Orca in the desktop, its debug output going to `speech` and its voice
    to a speech-dispatcher of the test's own; returns that voice and Orca's process."""
    voice = Voice(desktop)
    # No --replace: that would end every Orca of the user, wherever it runs.
    orca = desktop.spawn([*ORCA, "--debug-file", speech.path, "--user-prefs",
                          os.path.join(os.environ["HOME"], "orca")],
                         env=dict(os.environ, SPEECHD_ADDRESS=voice.address),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return voice, orca


def report(test, orca):
    """Prints what Orca said at each step, and how Orca ended if it has."""
    for name, spoken in test.transcript:
        print(f"{name}: {' | '.join(spoken)}")
    if orca.poll() is not None:
        print(f"Orca ended with status {orca.returncode}")
        if orca.returncode == -signal.SIGKILL:
            print("(killed from outside the test: an 'orca --replace' of this user ends "
                  "every Orca it can see)")


def main():
    program = sys.argv[1]
    skip_beside_other_orcas()
    speech = Speech()
    with Desktop(program) as desktop:
        voice, orca = start_orca(desktop, speech)
        test = OrcaTest(desktop, speech)
        try:
            # Started first, Orca hears the window appear.
            test.step("Orca started", lambda: None, SCREEN_READER_ON)
            test.step("window shown", desktop.launch, "Düz Boru Uzunluğu", "metre")
            run_test(test)
            if desktop.app.poll() is not None:
                raise Failure(f"the program ended with status {desktop.app.returncode}")
            check_voice(voice)
        finally:
            report(test, orca)
    print("Orca spoke every caption, unit, value and the result")


if __name__ == "__main__":
    test_main(main, 150)
