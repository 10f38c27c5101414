"""The soak with an assistive technology, inside ui/tests/screen_reader/session.sh: the
accessibility bus and a window manager of the screen-reader tests' desktop, a listening client
(at_listener.py), and the soak with Qt's bridge on.
Usage: soak_session.py SOAK [ARGUMENTS...]"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui", "tests", "screen_reader"))
from desktop import Desktop, Failure, wait_until  # noqa: E402


def main():
    soak, *arguments = sys.argv[1:]
    ready = os.path.join(os.environ["XDG_RUNTIME_DIR"], "listener-ready")
    try:
        with Desktop(soak) as desktop:
            listener = desktop.spawn(["/usr/bin/python3", os.path.join(HERE, "at_listener.py"),
                                      ready])
            wait_until(lambda: os.path.exists(ready), 20, "the listener did not start")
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
