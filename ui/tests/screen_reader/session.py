"""The private desktop session a screen-reader test runs in, started by session.sh: an X server
(Xvfb, on a display it picks itself and guarded by a cookie), a D-Bus session bus on a socket in
the runtime folder, a home folder of its own, and the test. Every process started under it ends
with it: this process takes in every orphaned descendant (daemons that fork away, services the
buses start) and, once the test is over, ends them all, with SIGKILL after a grace period, and
waits for each.
Usage: session.py RUNTIME-FOLDER HOME-FOLDER TEST-SCRIPT ARGUMENTS..."""

import ctypes
import os
import secrets
import signal
import subprocess
import sys
import time

# The soak (bench/soak.sh) runs longer than any test.
TEST_SECONDS = int(os.environ.get("KOLVARAN_SESSION_SECONDS", "165"))
GRACE_SECONDS = 3
PR_SET_CHILD_SUBREAPER = 36
# What the user's own desktop would hand down and must not reach this session.
FOREIGN = ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY",
           "XAUTHORITY", "QT_QPA_PLATFORM", "SPEECHD_ADDRESS", "SESSION_MANAGER",
           "PULSE_SERVER")


class SessionError(Exception):
    pass


def read_line(fd, what, seconds=15):
    """Reads the line a starting server writes when it is ready."""
    deadline = time.monotonic() + seconds
    data = b""
    os.set_blocking(fd, False)
    while not data.endswith(b"\n"):
        if time.monotonic() > deadline:
            raise SessionError(f"{what} did not start within {seconds} s")
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(0.02)
            continue
        if not chunk:
            raise SessionError(f"{what} ended while starting")
        data += chunk
    os.close(fd)
    return data.decode().strip()


def start_ready(command, what, env):
    """Starts a server that writes a line to a given descriptor when ready; returns the line."""
    reading, writing = os.pipe()
    subprocess.Popen([part.replace("{fd}", str(writing)) for part in command], env=env,
                     stdin=subprocess.DEVNULL, pass_fds=(writing,))
    os.close(writing)
    return read_line(reading, what)


def start_x(runtime, env):
    cookie = secrets.token_hex(16)
    server_auth = os.path.join(runtime, "server-auth")
    client_auth = os.path.join(runtime, "Xauthority")
    for path in (server_auth, client_auth):
        open(path, "wb").close()
    # The server takes every cookie of its file, whatever display an entry names.
    subprocess.run(["xauth", "-q", "-f", server_auth, "add", ":0", ".", cookie], check=True)
    display = ":" + start_ready(
        ["Xvfb", "-displayfd", "{fd}", "-auth", server_auth, "-screen", "0", "1024x768x24",
         "-nolisten", "tcp"], "the X server", env)
    subprocess.run(["xauth", "-q", "-f", client_auth, "add", display, ".", cookie], check=True)
    return {"DISPLAY": display, "XAUTHORITY": client_auth}


def start_bus(runtime, env):
    address = start_ready(
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}",
         f"--address=unix:path={runtime}/bus"], "the D-Bus session bus", env)
    return {"DBUS_SESSION_BUS_ADDRESS": address}


def session_environment(runtime, home):
    env = {name: value for name, value in os.environ.items() if name not in FOREIGN}
    env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
               XDG_CACHE_HOME=f"{home}/cache", XDG_STATE_HOME=f"{home}/state",
               XDG_RUNTIME_DIR=runtime)
    return env


def descendants():
    """This process's living descendants by pid and name (zombies are only waited for)."""
    children = {}
    names = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                fields = stat.read()
        except OSError:
            continue
        name, rest = fields[fields.index("(") + 1:].rsplit(")", 1)
        state, parent = rest.split()[:2]
        if state != "Z":
            names[int(entry)] = name
        children.setdefault(int(parent), []).append(int(entry))
    found = {}
    pending = [os.getpid()]
    while pending:
        for child in children.get(pending.pop(), []):
            pending.append(child)
            if child in names:
                found[child] = names[child]
    return found


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_everything():
    """Ends every descendant, SIGTERM first and SIGKILL after the grace period, and waits for
    each; returns the names of those ended. Fails when one outlives SIGKILL."""
    ended = {}
    killing_from = time.monotonic() + GRACE_SECONDS
    while True:
        reap()
        living = descendants()
        if not living:
            return sorted(set(ended.values()))
        now = time.monotonic()
        if now > killing_from + 5:
            raise SessionError(f"still running after SIGKILL: {living}")
        for pid, name in living.items():
            if pid not in ended or now > killing_from:
                try:
                    os.kill(pid, signal.SIGTERM if now <= killing_from else signal.SIGKILL)
                except ProcessLookupError:
                    pass
                ended[pid] = name
        time.sleep(0.05)


def run_test(command, env):
    test = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL)
    try:
        return test.wait(timeout=TEST_SECONDS)
    except subprocess.TimeoutExpired:
        print(f"FAIL: the test did not end within {TEST_SECONDS} s")
        return 1


def stop_on_signal(number, _frame):
    raise SystemExit(128 + number)


def main():
    runtime, home, *test = sys.argv[1:]
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, stop_on_signal)
    status = 1
    try:
        env = session_environment(runtime, home)
        env.update(start_x(runtime, env))
        # Started after the X server, so that the services the bus starts find the display.
        env.update(start_bus(runtime, env))
        status = run_test(["/usr/bin/python3", *test], env)
    except SessionError as error:
        print(f"FAIL: {error}")
    finally:
        try:
            ended = end_everything()
        except SessionError as error:
            print(f"FAIL: {error}")
            status = 1
        else:
            print(f"session over; ended with it: {', '.join(ended)}")
    return status


if __name__ == "__main__":
    sys.exit(main())
