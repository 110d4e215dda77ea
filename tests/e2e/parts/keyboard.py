"""The keyboard alone: after the window was given the keyboard once, no
pointer at all. The welcome slides by their buttons, the inbox and a pull
request, a reply typed and left with Escape, a mission sent and its page,
Changes with a file staged, a commit and a review with its findings, Code
with a repository's tabs and its terminal, Settings, and every entry of the window's menu
reached with F10."""

import time

import pyatspi

from desktop import StepFailed, wait_for
from parts.changes import Clone
from parts.missions import TASK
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
SUMMARY = "Tidy the build script"


def keys(walk, *names, pause=0.0):
    walk.app.key(*names)
    if pause:
        time.sleep(pause)


def focused(node):
    try:
        return node.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:  # the node went while it was read
        return False


def holder(walk, role, name=None, contains=True):
    """The showing node of `role` (named so) that has the keyboard, or None."""
    return next((node for node in walk.tree.find_all(walk.root, role, name, contains) if focused(node)), None)


def tab_to(walk, role, name=None, contains=True, limit=40):
    """Presses Tab until the keyboard is on the control; the candidates are
    read again every few presses, since a view may make its controls anew."""
    candidates = []
    for press in range(limit):
        if press % 6 == 0:
            candidates = walk.tree.find_all(walk.root, role, name, contains)
        for node in candidates:
            if focused(node):
                return node
        keys(walk, "Tab")
    raise StepFailed("Tab never reached %s %r" % (role, name))


def welcome(walk):
    walk.find("label", "1 / 4", contains=True, timeout=30)
    # Tab reaches the slides' buttons with the ring; Return presses the one it is on.
    tab_to(walk, "push button", "next", contains=False)
    walk.app.shot("keyboard-welcome-next")
    keys(walk, "Return", pause=0.6)
    walk.find("label", "2 / 4", contains=True)
    tab_to(walk, "push button", "skip", contains=False)
    keys(walk, "Return", pause=0.6)
    # The keys go on to the setup page's own button.
    wait_for(lambda: holder(walk, "push button", "open inbox"), "the keyboard on open inbox", timeout=30)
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


def mission(walk):
    """Sent from the sheet with Return: the Missions screen shows the new
    mission's page, and its box has the keyboard."""
    keys(walk, "ctrl+2", pause=1.0)
    keys(walk, "ctrl+j", pause=0.8)
    walk.find("text", "describe the outcome")
    walk.app.type(TASK)
    keys(walk, "Return", pause=1.0)
    walk.find("label", "1 run", timeout=30)
    box = wait_for(lambda: holder(walk, "text"), "the keyboard in the mission's page", timeout=10)
    for word in ("Inbox", "describe the outcome"):
        if word in walk.tree.name(box):
            raise StepFailed("the keyboard is on %r" % walk.tree.name(box))
    walk.app.shot("keyboard-mission-page")
    walk.find("label", "ready to review", timeout=90)


def changes(walk):
    """A file staged by space, the commit written after c and made with
    Ctrl+Return, then the review by r with its finding."""
    clone = Clone(walk)
    keys(walk, "ctrl+4", pause=1.5)
    walk.find("heading", "staged", contains=True, timeout=20)
    keys(walk, "j", "k", pause=0.5)
    staged = sorted(clone.staged())
    keys(walk, "space", pause=1.0)
    wait_for(lambda: sorted(clone.staged()) != staged, "space to stage or unstage the file", timeout=10)
    keys(walk, "c", pause=0.5)
    wait_for(lambda: holder(walk, "text", "what this commit does"), "the keyboard in the commit summary", timeout=5)
    before = clone.git("rev-parse", "HEAD").strip()
    walk.app.type(SUMMARY)
    keys(walk, "ctrl+Return")
    wait_for(lambda: clone.git("rev-parse", "HEAD").strip() != before, "the commit in the clone")
    subject = clone.git("log", "-1", "--format=%s").strip()
    if subject != SUMMARY:
        raise StepFailed("the clone's last commit is %r" % subject)
    walk.app.shot("keyboard-changes-committed")
    keys(walk, "j", pause=0.5)
    keys(walk, "r")
    walk.find(None, "No test covers this", contains=True, timeout=60)
    tab_to(walk, "push button", "Fix it", contains=False)
    walk.app.shot("keyboard-changes-finding")


def code(walk):
    keys(walk, "ctrl+3", pause=1.5)
    walk.find("page tab list", timeout=20)
    # The list's filter narrows it to tidewater; Down goes into it and Return opens the row.
    tab_to(walk, "text", "filter repositories")
    walk.app.type("tidewater")
    keys(walk, "Down", "Return", pause=2.0)
    walk.find("label", "README.md", timeout=20)


def page_tab(walk, word):
    """From anywhere on the page, Tab to its tabs, then the arrows to `word`
    and Return."""
    tabs = tab_to(walk, "page tab list", contains=False)
    for _ in range(12):
        chosen = [node for node in walk.tree.find_all(walk.root, "page tab", word, contains=True)
                  if node.getState().contains(pyatspi.STATE_SELECTED)]
        if chosen:
            return
        keys(walk, "Right", "Return", pause=1.0)
        if not focused(tabs):
            tabs = tab_to(walk, "page tab list", contains=False)
    raise StepFailed("the arrows never reached the %s tab" % word)


def code_tabs(walk):
    for word in ("files", "commits", "actions"):
        page_tab(walk, word)
        walk.app.shot("keyboard-code-" + word)


def code_terminal(walk):
    page_tab(walk, "terminal")
    tab_to(walk, "text", "Ask a question")
    walk.app.type("$ ls")
    keys(walk, "Return")
    walk.find(None, "package.json", contains=True, timeout=30)
    walk.app.shot("keyboard-code-terminal")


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
        ("Keyboard mission", guarded(walk, mission)),
        ("Keyboard changes", guarded(walk, changes)),
        ("Keyboard code", guarded(walk, code)),
        ("Keyboard code tabs", guarded(walk, code_tabs)),
        ("Keyboard code terminal", guarded(walk, code_terminal)),
        ("Keyboard settings", guarded(walk, settings)),
        ("Keyboard menu entries", guarded(walk, menu_entries)),
    ]
