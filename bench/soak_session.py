"""The soak with an assistive technology, inside ui/tests/screen_reader/session.sh: the
accessibility bus and a window manager of the screen-reader tests' desktop, a listening client
(at_listener.py) or, with KOLVARAN_SOAK_READER=orca, Orca itself speaking to the tests' own
speech-dispatcher, and the soak with Qt's bridge on.
Usage: soak_session.py SOAK [ARGUMENTS...]"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui", "tests", "screen_reader"))
from desktop import Desktop, Failure, other_orcas, wait_until  # noqa: E402
from orca_test import ORCA, Speech  # noqa: E402
from orca_words import SCREEN_READER_ON  # noqa: E402
from voice import Voice  # noqa: E402


def start_listener(desktop):
    ready = os.path.join(os.environ["XDG_RUNTIME_DIR"], "listener-ready")
    listener = desktop.spawn(["/usr/bin/python3", os.path.join(HERE, "at_listener.py"), ready])
    wait_until(lambda: os.path.exists(ready), 20, "the listener did not start")
    return listener


def start_orca(desktop):
    if other_orcas():
        raise Failure("another Orca of this user runs; the soak leaves it alone")
    speech = Speech()
    voice = Voice(desktop)
    orca = desktop.spawn([*ORCA, "--debug-file", speech.path, "--user-prefs",
                          os.path.join(os.environ["HOME"], "orca")],
                         env=dict(os.environ, SPEECHD_ADDRESS=voice.address),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: any(SCREEN_READER_ON in said for said in speech.since(0)), 30,
               "Orca did not start")
    return orca


def main():
    soak, *arguments = sys.argv[1:]
    orca = os.environ.get("KOLVARAN_SOAK_READER") == "orca"
    try:
        with Desktop(soak) as desktop:
            listener = (start_orca if orca else start_listener)(desktop)
            env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
            status = subprocess.run([soak, *arguments], env=env, stdin=subprocess.DEVNULL,
                                    check=False).returncode
            # A client that is still reading the last events gets its time, not for ever.
            listener.terminate()
            try:
                listener.wait(timeout=60)
            except subprocess.TimeoutExpired:
                print("the listener did not end within 60 s of the soak")
                listener.kill()
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
