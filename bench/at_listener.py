"""An assistive technology for the soak: listens to the events a screen reader listens to and,
as one does, asks the source of each for what it would speak (name, role, caption, the line at
the caret). Writes READY-FILE once it listens; prints how many events it handled on SIGTERM.
Usage: at_listener.py READY-FILE"""

import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

EVENTS = ("object:state-changed:focused", "object:text-changed", "object:text-caret-moved",
          "object:text-selection-changed", "object:property-change:accessible-name",
          "object:property-change:accessible-value", "object:selection-changed",
          "object:active-descendant-changed", "window:activate")
handled = {}


def speak(source, offset=None, boundary=pyatspi.TEXT_BOUNDARY_LINE_START):
    words = [source.name, source.getRoleName(), source.description]
    for relation in source.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            words += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    try:
        text = source.queryText()
    except NotImplementedError:
        return words
    at = text.caretOffset if offset is None else offset
    words.append(text.getTextAtOffset(at, boundary)[0])
    return words


def on_event(event):
    kind = event.type.split(":")[1] if event.type.count(":") else event.type
    handled[kind] = handled.get(kind, 0) + 1
    try:
        if event.type.startswith("object:state-changed:focused") and not event.detail1:
            return
        if event.type.startswith("object:text-caret-moved"):
            speak(event.source, event.detail1, pyatspi.TEXT_BOUNDARY_CHAR)
        else:
            speak(event.source)
    except Exception:  # noqa: BLE001 - an object may be gone by the time it is asked
        pass


def stop():
    print("assistive technology handled:",
          ", ".join(f"{count} {kind}" for kind, count in sorted(handled.items())), flush=True)
    pyatspi.Registry.stop()
    return GLib.SOURCE_REMOVE


def main():
    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    with open(sys.argv[1], "w", encoding="utf-8"):
        pass
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
