"""Text questions asked over the accessibility bus, as any client may ask them, of the straight
length, a count box and the diameter field: characters, words, sentences and lines at every
offset, at the end of the text and past it. Every question must be answered within a few
seconds and rightly; a window that stops answering fails the test.
Usage (inside session.sh): text_queries_test.py PROGRAM"""

import sys
import threading

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

from desktop import Desktop, Failure, program_on_bus, test_main, wait_until  # noqa: E402

QUERY_SECONDS = 5
WORKED_LENGTH = "25.5"
LIST_ENTRY = '53.0  (2", DN 50)'

CHAR = pyatspi.TEXT_BOUNDARY_CHAR
WORD_START = pyatspi.TEXT_BOUNDARY_WORD_START
WORD_END = pyatspi.TEXT_BOUNDARY_WORD_END
SENTENCE_START = pyatspi.TEXT_BOUNDARY_SENTENCE_START
SENTENCE_END = pyatspi.TEXT_BOUNDARY_SENTENCE_END
LINE_START = pyatspi.TEXT_BOUNDARY_LINE_START
LINE_END = pyatspi.TEXT_BOUNDARY_LINE_END
BOUNDARIES = (CHAR, WORD_START, WORD_END, SENTENCE_START, SENTENCE_END, LINE_START, LINE_END)

# The boxes by their role and caption, with the text each holds once the test has typed it.
BOXES = {
    "Text1": ((pyatspi.ROLE_TEXT, "Düz Boru Uzunluğu"), WORKED_LENGTH),
    "Text2": ((pyatspi.ROLE_TEXT, "Çek Valf"), "0"),
    "Combo1": ((pyatspi.ROLE_COMBO_BOX, None), LIST_ENTRY),  # named by its current entry
}

# (box, question, boundary, offset) -> (text, start, end); first the questions that used to
# freeze the window.
ANSWERS = [
    ("Text1", "at", WORD_START, 4, ("25.5", 0, 4)),
    ("Text1", "at", SENTENCE_START, 4, ("25.5", 0, 4)),
    ("Text1", "at", WORD_END, 4, ("25.5", 0, 4)),
    ("Text1", "at", CHAR, 3, ("5", 3, 4)),
    ("Text1", "at", CHAR, 4, ("", 4, 4)),
    ("Text1", "at", CHAR, 5, ("", 4, 4)),
    ("Text1", "at", SENTENCE_END, 4, ("25.5", 0, 4)),
    ("Text1", "at", LINE_START, 4, ("25.5", 0, 4)),
    ("Text1", "at", LINE_END, 2, ("25.5", 0, 4)),
    ("Text1", "at", WORD_START, 5, ("", 4, 4)),
    ("Text1", "at", SENTENCE_START, 5, ("", 4, 4)),
    ("Text1", "before", CHAR, 4, ("5", 3, 4)),
    ("Text1", "before", WORD_START, 4, ("", 0, 0)),
    ("Text1", "after", CHAR, 0, ("5", 1, 2)),
    ("Text1", "after", SENTENCE_START, 0, ("", 4, 4)),
    ("Text2", "at", CHAR, 0, ("0", 0, 1)),
    ("Text2", "at", CHAR, 1, ("", 1, 1)),
    ("Text2", "at", WORD_START, 1, ("0", 0, 1)),
    ("Text2", "at", SENTENCE_START, 1, ("0", 0, 1)),
    ("Text2", "at", SENTENCE_END, 2, ("", 1, 1)),
    ("Text2", "before", CHAR, 1, ("0", 0, 1)),
    ("Combo1", "at", WORD_START, 0, ("53.0  (", 0, 7)),
    ("Combo1", "at", WORD_START, 8, ('2", ', 7, 11)),
    ("Combo1", "at", WORD_START, 17, ("50)", 14, 17)),
    ("Combo1", "before", WORD_START, 17, ("DN ", 11, 14)),
    ("Combo1", "after", WORD_START, 11, ("50)", 14, 17)),
    ("Combo1", "at", SENTENCE_START, 17, (LIST_ENTRY, 0, 17)),
    ("Combo1", "at", LINE_START, 5, (LIST_ENTRY, 0, 17)),
    ("Combo1", "at", CHAR, 18, ("", 17, 17)),
]


def bounded(what, question):
    """Asks one question on a thread of its own, so that a window that never answers fails the
    test instead of holding it."""
    reply = []

    def ask():
        try:
            reply.append(question())
        except Exception as error:  # a D-Bus error or timeout arrives as a GLib error
            reply.append(error)

    thread = threading.Thread(target=ask, daemon=True)
    thread.start()
    thread.join(QUERY_SECONDS)
    if thread.is_alive() or not reply:
        raise Failure(f"{what}: no answer within {QUERY_SECONDS} s")
    if isinstance(reply[0], Exception):
        raise Failure(f"{what}: {reply[0]}")
    return reply[0]


def labels(node):
    """The names of what labels node: over AT-SPI a box has no name of its own, its caption
    labels it."""
    found = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            found += [relation.getTarget(index).name for index in range(relation.getNTargets())]
    return found


def find(node, role, name, depth=0):
    if node is None or depth > 8:
        return None
    if node.getRole() == role and (name is None or name == node.name or name in labels(node)):
        return node
    for index in range(node.childCount):
        found = find(node.getChildAtIndex(index), role, name, depth + 1)
        if found is not None:
            return found
    return None


def find_text(app, box):
    role, name = BOXES[box][0]
    node = find(app, role, name)
    if node is not None and role == pyatspi.ROLE_COMBO_BOX:
        # The diameter field is the list's text box.
        children = [node.getChildAtIndex(index) for index in range(node.childCount)]
        node = next((child for child in children if child.getRole() == pyatspi.ROLE_TEXT), None)
    return node


def text_of(app, box):
    value = BOXES[box][1]
    node = bounded(f"finding {box}", lambda: find_text(app, box))
    if node is None:
        raise Failure(f"no text box for {box}")
    text = node.queryText()
    wait_until(lambda: bounded(f"{box} text", lambda: text.getText(0, -1)) == value, 10,
               f"{box} did not come to hold {value!r}")
    return text


def ask(text, question, boundary, offset):
    method = {"at": text.getTextAtOffset, "before": text.getTextBeforeOffset,
              "after": text.getTextAfterOffset}[question]
    return tuple(method(offset, boundary))


def check_table(texts):
    for box, question, boundary, offset, expected in ANSWERS:
        what = f"{box} {question} {boundary} {offset}"
        answer = bounded(what, lambda: ask(texts[box], question, boundary, offset))
        if answer != expected:
            raise Failure(f"{what}: {answer} instead of {expected}")


def check_every_offset(texts):
    """Every question at every offset from before the start to past the end is answered, and
    each answer is the text between its own ends."""
    count = 0
    for box, text in texts.items():
        value = BOXES[box][1]
        for boundary in BOUNDARIES:
            for offset in range(-1, len(value) + 3):
                for question in ("at", "before", "after"):
                    what = f"{box} {question} {boundary} {offset}"
                    got, start, end = bounded(what, lambda: ask(text, question, boundary, offset))
                    if got != value[max(start, 0):max(end, 0)]:
                        raise Failure(f"{what}: {got!r} is not the text in [{start}, {end})")
                    count += 1
        # A box's text is one attribute run, so a reader that reads run by run reads it all.
        run = bounded(f"{box} attribute run", lambda: tuple(text.getAttributeRun(1, False))[1:])
        if run != (0, len(value)):
            raise Failure(f"{box}: attribute run {run} instead of (0, {len(value)})")
    return count


def main():
    Atspi.set_timeout(QUERY_SECONDS * 1000, 15000)
    with Desktop(sys.argv[1]) as desktop:
        desktop.launch()
        # Typed as a user types: the straight length, then the third list entry.
        desktop.type(WORKED_LENGTH)
        desktop.key("Tab")
        desktop.key("Down", "Down", "Down")
        wait_until(lambda: program_on_bus() is not None, 10, "the program did not join the bus")
        app = program_on_bus()
        texts = {box: text_of(app, box) for box in BOXES}
        check_table(texts)
        count = check_every_offset(texts)
        if desktop.app.poll() is not None:
            raise Failure(f"the program ended with status {desktop.app.returncode}")
        # Still answering after every question.
        bounded("the straight length afterwards", lambda: texts["Text1"].getText(0, -1))
    print(f"{len(ANSWERS)} answers as expected; {count} questions at every offset answered")


if __name__ == "__main__":
    test_main(main, 100)
