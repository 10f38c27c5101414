"""Orca's own words (role names, states, messages) as the installed Orca speaks them in the
language of the run, so that the Orca test expects them in English and Turkish alike and on
every Orca version. Debian's Python finds Orca's modules beside its own."""

import locale

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
from orca import messages, object_properties  # noqa: E402

# The role names come from the C libraries' translations, which follow the process's locale.
locale.setlocale(locale.LC_ALL, "")


def role_name(role):
    """What Orca says for an Atspi.Role. Orca 43 (Debian 12) speaks ATK's name of the role
    ("push button"); later Orcas speak AT-SPI's own localized name, which for a push button is
    "button" (Orca 48, Debian 13)."""
    if hasattr(Atspi, "role_get_localized_name"):
        return Atspi.role_get_localized_name(role)
    gi.require_version("Atk", "1.0")
    from gi.repository import Atk  # noqa: PLC0415

    return Atk.role_get_localized_name(Atk.role_for_name(Atspi.role_get_name(role)))


def message(name):
    """One of Orca's messages (orca/messages.py) by its name, translated."""
    return getattr(messages, name)


SCREEN_READER_ON = message("START_ORCA")
SELECTED = message("TEXT_SELECTED")
FLAT_REVIEW_START = message("FLAT_REVIEW_START")
FLAT_REVIEW_STOP = message("FLAT_REVIEW_STOP")
BUTTON = role_name(Atspi.Role.PUSH_BUTTON)
FRAME = role_name(Atspi.Role.FRAME)
# Orca's own role name for a combo box one can type in (orca/object_properties.py).
EDITABLE_COMBO_BOX = object_properties.ROLE_EDITABLE_COMBO_BOX

