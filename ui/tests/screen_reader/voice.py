"""The speech-dispatcher of a screen-reader test: the test's own, with a configuration that loads
one output module only, a module that writes each message it is given to a file instead of
speaking it. Left to itself speech-dispatcher loads every module installed (espeak-ng's among
them), and a module that cannot open a sound device stops Orca; this one needs none (ALSA's null
device satisfies the audio output every module opens). The file holds what a voice would be
given: the text after speech-dispatcher's own processing, with the language it was asked in."""

import os
import time

from desktop import Failure, wait_until

# Debian's processing of symbols (its speechd.conf), so that the file holds what a Debian user's
# synthesizer receives.
SYMBOL_FILES = ("gender-neutral.dic", "font-variants.dic", "symbols.dic", "emojis.dic", "orca.dic",
                "orca-chars.dic")
CONFIGURATION = """\
AddModule "file" "sd_generic" "file.conf"
DefaultModule "file"
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 3
LogDir "{log}"
SymbolsPreproc "char"
{symbols}
"""
# One voice per language the tests speak; punctuation is written down as given.
MODULE = """\
GenericExecuteSynth "/bin/sh {say} \\'$LANGUAGE\\' \\'$DATA\\'"
GenericStripPunctChars ""
GenericLanguage "en" "en" "utf-8"
# Orca 48 asks for "c" under the C locale; a language without an entry is recoded to Latin-1.
GenericLanguage "c" "c" "utf-8"
GenericLanguage "tr" "tr" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "tr" "MALE1" "tr"
"""
SAY = """\
printf '%s\\t%s\\n' "$1" "$2" | tr -d '\\r' >> "{said}"
"""


# speech-dispatcher 0.12 leaves SIGPIPE fatal until its output module has answered, so an output
# module that ends while starting ends it too (status -13: seen once, in a CI run; 500 starts on a
# loaded machine did not show it again). That is the voice failing, not the program under test, so
# it is started again.
STARTS = 3


class Voice:
    """A private speech-dispatcher whose module writes what it is given to `said`."""

    def __init__(self, desktop):
        config = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
        runtime = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech")
        self.said = os.path.join(os.environ["HOME"], "said.txt")
        self.log = os.path.join(os.environ["HOME"], "speech-dispatcher")
        for folder in (os.path.join(config, "modules"), runtime, self.log):
            os.makedirs(folder, exist_ok=True)
        say = os.path.join(config, "say.sh")
        self.write(say, SAY.format(said=self.said))
        self.write(os.path.join(config, "modules", "file.conf"), MODULE.format(say=say))
        symbols = "\n".join(f'SymbolsPreprocFile "{name}"' for name in SYMBOL_FILES)
        self.write(os.path.join(config, "speechd.conf"),
                   CONFIGURATION.format(log=self.log, symbols=symbols))
        self.write(self.said, "")
        socket = os.path.join(runtime, "speechd.sock")
        command = ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
                   "--communication-method", "unix_socket", "--socket-path", socket,
                   "--pid-file", os.path.join(runtime, "speechd.pid"), "--log-dir", self.log]
        for start in range(1, STARTS + 1):
            # In the foreground (--run-single), so that it is the test's own child to end.
            self.process = desktop.spawn(command)
            wait_until(lambda: os.path.exists(socket) or self.process.poll() is not None, 10,
                       "speech-dispatcher did not open its socket")
            if self.process.poll() is None:
                break
            # Its log goes with the build folder; the test's output is what a CI run keeps.
            print(f"speech-dispatcher ended with status {self.process.returncode} while "
                  f"starting ({start} of {STARTS}); its log ends:\n{self.log_tail()}")
        else:
            raise Failure(f"speech-dispatcher ended while starting, {STARTS} times; "
                          f"see {self.log}")
        # Orca's speech-dispatcher client goes to this address instead of the user's.
        self.address = f"unix_socket:{socket}"

    def log_tail(self, lines=20):
        tail = []
        for name in sorted(os.listdir(self.log)):
            with open(os.path.join(self.log, name), encoding="utf-8", errors="replace") as file:
                tail += [f"{name}: {line.rstrip()}" for line in file.readlines()[-lines:]]
        return "\n".join(tail)

    @staticmethod
    def write(path, text):
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)

    def messages(self):
        """What the module was given so far, as (language, text)."""
        with open(self.said, encoding="utf-8", errors="replace") as file:
            return [tuple(line.rstrip("\n").split("\t", 1)) for line in file if "\t" in line]

    def wait_for(self, part, seconds=5):
        """Waits until a message given to the module holds `part`; returns the messages."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if any(part in text for _, text in self.messages()):
                break
            time.sleep(0.05)
        return self.messages()

