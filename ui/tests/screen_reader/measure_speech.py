"""Measures what a voice is given, and what espeak-ng makes of it, for the texts Orca speaks for
the window's numbers, in English and Turkish: each text goes through a private speech-dispatcher
(voice.py, with Debian's processing of symbols and Orca's default punctuation level) to the
module that writes it down, and espeak-ng shows the phonemes it would speak for it. The last
rows try other forms of the result's spoken name.
Usage (scripts/measure-speech): measure_speech.py"""

import os
import subprocess
import sys
import tempfile

from voice import Voice

# (language, what Orca says): Orca 43's words for the result label, a box and the list's text.
TEXTS = [
    ("en", "53.6 metre label."),
    ("tr", "53.6 metre etiket."),
    ("en", ".5 metre label."),
    ("tr", ".5 metre etiket."),
    ("en", "25.5 selected."),
    ("tr", "25.5 seçilmiş."),
    ("tr", "Boru İç Çapı : 53.0."),
    # Other forms of the result's name, each changing what braille or English speech gets.
    ("tr", "53,6 metre etiket."),
    ("en", "53,6 metre label."),
    ("tr", "53\u2060.6 metre etiket."),
    ("tr", "0.5 metre etiket."),
]


class Processes:
    """The little of a desktop that Voice needs: starting processes and ending them after."""

    def __init__(self):
        self.started = []

    def spawn(self, command, **options):
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   **options)
        self.started.append(process)
        return process

    def stop(self):
        for process in self.started:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def phonemes(language, text):
    return subprocess.run(["espeak-ng", "-v", language, "-q", "-x", text], capture_output=True,
                          text=True, check=True).stdout.strip()


def main():
    with tempfile.TemporaryDirectory() as home:
        os.environ.update(HOME=home, XDG_CONFIG_HOME=f"{home}/config",
                          XDG_RUNTIME_DIR=f"{home}/runtime")
        processes = Processes()
        try:
            voice = Voice(processes)
            env = dict(os.environ, SPEECHD_ADDRESS=voice.address)
            for language, text in TEXTS:
                subprocess.run(["spd-say", "--wait", "--language", language,
                                "--punctuation-mode", "most", text], env=env, check=True)
            given = voice.messages()
        finally:
            processes.stop()
    if len(given) != len(TEXTS):
        sys.exit(f"the voice was given {len(given)} texts instead of {len(TEXTS)}")
    for (language, said), (_, text) in zip(TEXTS, given):
        print(f"{language}  Orca: {said!r}\n    voice given: {text!r}\n"
              f"    espeak-ng: {phonemes(language, text)}\n"
              f"    espeak-ng on Orca's text itself: {phonemes(language, said)}")


if __name__ == "__main__":
    main()
