"""The keyboard alone: after the window was given the keyboard once, no
pointer at all. The welcome slides, the inbox and a pull request, a reply
typed and left with Escape, Missions and its sheet, Changes, Code with a
repository's tabs, Settings, and every entry of the window's menu reached
with F10."""

import time

from desktop import StepFailed
from parts.window_menu import read_menus

# Entries chosen because what they do is seen and undone with Escape; the
# others are reached, then the menu is closed again.
CHOSEN = {
    "Keyboard Shortcuts": ("label", "Keyboard shortcuts"),
    "What's New": ("label", "Check automatically"),
    "Welcome to Quillmore": ("label", "1 / 4"),
    "Send Feedback…": ("label", "$ quillmore feedback"),
    "New Mission": (None, "mission"),
}
# Entries the demo's state hides; the keys pass over them.
HIDDEN = {"Show Missions Panel"}


def keys(walk, *names, pause=0.0):
    walk.app.key(*names)
    if pause:
        time.sleep(pause)


def welcome(walk):
    walk.find("label", "1 / 4", contains=True, timeout=30)
    for index in range(1, 4):
        keys(walk, "Right", pause=0.6)
        walk.find("label", "%d / 4" % (index + 1), contains=True)
    keys(walk, "Right")
    walk.find(None, "open inbox", contains=True, timeout=30)
    keys(walk, "Return")
    walk.find("push button", "Inbox", contains=True, timeout=30)
    try:
        walk.find("label", "TOUR", timeout=5)
    except StepFailed:
        return
    keys(walk, "Escape")
    walk.gone("label", "TOUR")


def inbox(walk):
    keys(walk, "ctrl+1", pause=0.5)
    keys(walk, "j", "j", "k", pause=0.5)
    keys(walk, "ctrl+alt+2", pause=0.8)
    keys(walk, "ctrl+alt+1", pause=0.8)
    walk.find("list item", "tidewater", contains=True)


def pull(walk):
    keys(walk, "ctrl+1", pause=0.5)
    # The first row of the first tab, then its page's tabs by their keys.
    keys(walk, "Home", pause=0.3)
    for key in ("v", "d", "c"):
        keys(walk, key, pause=0.8)
    walk.find("push button", "checks", contains=True)


def reply(walk):
    keys(walk, "r", pause=0.5)
    walk.app.type("looks right")
    keys(walk, "Escape", pause=0.3)
    keys(walk, "j", pause=0.5)
    for node in walk.tree.find_all(walk.root, "text"):
        if "looks rightj" in walk.tree.name(node):
            raise StepFailed("after Escape, j was typed into the reply")


def missions(walk):
    keys(walk, "ctrl+2", pause=1.0)
    keys(walk, "ctrl+j", pause=0.8)
    walk.find(None, "mission", contains=True)
    keys(walk, "Escape", pause=0.5)


def changes(walk):
    keys(walk, "ctrl+4", pause=1.5)
    keys(walk, "j", "k", pause=0.5)
    keys(walk, "space", pause=1.0)
    keys(walk, "r", pause=1.5)


def code(walk):
    keys(walk, "ctrl+3", pause=1.5)
    walk.find("page tab list", timeout=20)
    # Where the list shows, its filter's Down goes into it and Return opens the row.
    for _ in range(30):
        if focused_filter(walk):
            keys(walk, "Down", "Return", pause=2.0)
            return
        if not walk.tree.find_all(walk.root, "text", "filter repositories", contains=True):
            return
        keys(walk, "Tab")


def focused_filter(walk):
    import pyatspi
    for node in walk.tree.find_all(walk.root, "text", "filter repositories", contains=True):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return True
    return False


def code_tabs(walk):
    """From the list, Tab to the page's tabs, then each tab by the arrows."""
    import pyatspi
    tabs = None
    for _ in range(30):
        keys(walk, "Tab")
        for node in walk.tree.find_all(walk.root, "page tab list"):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                tabs = node
        if tabs:
            break
    if not tabs:
        raise StepFailed("Tab never reached the repository's tabs")
    for name, path in (("files", ["Right"]), ("commits", ["Right"]), ("actions", ["Right", "Right"]),
                       ("terminal", ["End"])):
        keys(walk, *path, "Return", pause=1.5)
        walk.app.shot("keyboard-code-" + name)
        walk.dump("keyboard-code-" + name)


def settings(walk):
    keys(walk, "ctrl+comma", pause=1.0)
    walk.find("label", "Open at login", timeout=20)
    keys(walk, "2", pause=0.5)
    keys(walk, "1", pause=0.5)


def f10_path(menus, title):
    """F10 opens the first menu on its first entry: Left back to the menus,
    Down to the entry's menu, Right into it, Down to the entry."""
    shown = [(menu, [entry for entry in entries if entry not in HIDDEN]) for menu, entries in menus]
    for index, (_, entries) in enumerate(shown):
        if title in entries:
            return ["F10", "Left"] + ["Down"] * index + ["Right"] + ["Down"] * entries.index(title)
    raise StepFailed("no menu entry %r" % title)


def menu_entries(walk):
    menus = read_menus()
    keys(walk, "ctrl+1", pause=0.5)
    for menu, entries in menus:
        for title in entries:
            if title in HIDDEN:
                continue
            keys(walk, *f10_path(menus, title))
            if title in CHOSEN:
                keys(walk, "Return", pause=0.8)
                role, name = CHOSEN[title]
                walk.find(role, name, contains=True)
                walk.app.shot("keyboard-menu-" + title.lower().replace(" ", "-").replace("…", ""))
                keys(walk, "Escape", pause=0.5)
            else:
                keys(walk, "Escape", "Escape")
        keys(walk, "ctrl+1", pause=0.3)


def guarded(walk, run):
    """A step that leaves the window as it found it even when it fails."""
    def step():
        try:
            run(walk)
        finally:
            keys(walk, "Escape")
    return step


def steps(walk):
    return [
        ("Keyboard welcome slides", lambda: welcome(walk)),
        ("Keyboard inbox", guarded(walk, inbox)),
        ("Keyboard pull request", guarded(walk, pull)),
        ("Keyboard reply and Escape", guarded(walk, reply)),
        ("Keyboard missions", guarded(walk, missions)),
        ("Keyboard changes", guarded(walk, changes)),
        ("Keyboard code", guarded(walk, code)),
        ("Keyboard code tabs", guarded(walk, code_tabs)),
        ("Keyboard settings", guarded(walk, settings)),
        ("Keyboard menu entries", guarded(walk, menu_entries)),
    ]
