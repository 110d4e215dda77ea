"""The keyboard alone: after the window was given the keyboard once, no
pointer at all. The welcome slides by their buttons, the inbox and a pull
request, a reply typed and left with Escape, a page's header button, a
mission sent and its page,
Changes with a file staged, a commit and a review with its findings, Code
with a folder and a file moved through, the history and one commit, Actions
with a run's jobs and log, and the terminal, Settings, and every entry of the
window's menu reached with F10."""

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


def tab_to(walk, role, name=None, contains=True, limit=40, nodes=None):
    """Presses Tab until the keyboard is on the control (or on one of what
    `nodes` gives); the candidates are read again every few presses, since a
    view may make its controls anew."""
    candidates = []
    for press in range(limit):
        if press % 6 == 0:
            candidates = nodes() if nodes else walk.tree.find_all(walk.root, role, name, contains)
        for node in candidates:
            if focused(node):
                return node
        keys(walk, "Tab")
    raise StepFailed("Tab never reached %s %r" % (role, name))


def tab_to_list_of(walk, row):
    """Tab to the list that holds the row named `row`."""
    return tab_to(walk, "list", row, nodes=lambda: [node.parent for node in
                                                   walk.tree.find_all(walk.root, "list item", row, True)])


def key_row(walk, name):
    """The name of the row the keys are on in the list called `name`."""
    listing = wait_for(lambda: holder(walk, "list", name, contains=False), "the keyboard on the list %r" % name)
    return next((walk.tree.name(row) for row in walk.tree.children(listing) if focused(row)), "")


def arrow_to(walk, name, word, limit=20):
    """Down in the list called `name` until the keys are on the row that
    begins with `word`."""
    for _ in range(limit):
        if key_row(walk, name).startswith(word):
            return
        keys(walk, "Down", pause=0.3)
    raise StepFailed("Down never reached the row %r of %r" % (word, name))


def shown_rows(walk, listing):
    return [walk.tree.name(row) for row in walk.tree.children(listing)]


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


def header_close(walk):
    """The inbox's keys to #41, then Tab to its page's "close" with the ring."""
    keys(walk, "ctrl+1", pause=0.5)
    # It is the first row of today's, at the top: k until its page shows.
    for _ in range(20):
        try:
            walk.find("heading", "Flush the batch exporter", contains=True, timeout=1)
            break
        except StepFailed:
            keys(walk, "k", pause=0.5)
    else:
        raise StepFailed("k never reached lantern #41")
    tab_to(walk, "push button", "close", nodes=lambda: [
        node for node in walk.tree.find_all(walk.root, "push button", "close")
        if walk.tree.description(node) == "Close #41"])
    walk.app.shot("keyboard-pull-close")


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


def code_file(walk):
    """The files tab, Tab into its list, a folder by the arrows and Return,
    a file in it the same way, then its "edit" with the ring and its lines
    moved by End."""
    page_tab(walk, "files")
    walk.find("list item", "README.md", contains=True)
    tab_to_list_of(walk, "README.md")
    if key_row(walk, "Files") == "":
        raise StepFailed("Tab reached the files but no row")
    arrow_to(walk, "Files", "src/")
    keys(walk, "Return", pause=1.5)
    # The keys stay on the folder's list, on its first row.
    walk.find("list item", "render.js", contains=True, timeout=20)
    arrow_to(walk, "Files", "render.js")
    walk.app.shot("keyboard-code-folder")
    keys(walk, "Return", pause=1.5)
    walk.find("push button", "wrap lines", timeout=20)
    tab_to(walk, "push button", "edit", contains=False)
    walk.app.shot("keyboard-code-file-edit")
    lines = tab_to(walk, "list", "Lines", contains=False)
    last = "return render(node, context);"
    if any(last in row for row in shown_rows(walk, lines)):
        raise StepFailed("the file's last lines show before End")
    keys(walk, "End", pause=0.8)
    wait_for(lambda: any(last in row for row in shown_rows(walk, lines)) or None, "End to the file's last lines")
    walk.app.shot("keyboard-code-file")
    walk.dump("keyboard-code-file")


def code_history(walk):
    page_tab(walk, "commits")
    walk.find(None, "on main", contains=True, timeout=20)
    tab_to_list_of(walk, "Keep blank pages out of the sitemap")
    keys(walk, "Home", "Return", pause=1.5)
    walk.find(None, "changed", contains=True, timeout=20)
    walk.app.shot("keyboard-code-commit")


def code_actions(walk):
    """Actions, the Release workflow's latest run by Tab and Return, its
    job from the run's list by Tab and Return, then the job's log and its
    lines."""
    page_tab(walk, "actions")
    walk.find(None, "2 workflows", timeout=20)
    tab_to(walk, "push button", "Open the latest Release run", contains=False)
    keys(walk, "Return", pause=1.5)
    walk.find(None, "jobs", contains=True, timeout=20)
    tab_to(walk, "list item", "publish")
    walk.app.shot("keyboard-code-job")
    keys(walk, "Return", pause=1.5)
    tab_to(walk, "push button", "show log", contains=False)
    keys(walk, "Return", pause=1.5)
    walk.find(None, "publish step 1", contains=True, timeout=20)
    # Tab goes on into the log, whose lines a reader hears as its rows.
    log = tab_to(walk, "list", "Log", contains=False)
    if not any("publish step 1" in row for row in shown_rows(walk, log)):
        raise StepFailed("the log's lines are not its rows: %r" % shown_rows(walk, log)[:5])
    walk.app.shot("keyboard-code-log")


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
        ("Keyboard page header", guarded(walk, header_close)),
        ("Keyboard mission", guarded(walk, mission)),
        ("Keyboard changes", guarded(walk, changes)),
        ("Keyboard code", guarded(walk, code)),
        ("Keyboard code file", guarded(walk, code_file)),
        ("Keyboard code history", guarded(walk, code_history)),
        ("Keyboard code actions", guarded(walk, code_actions)),
        ("Keyboard code terminal", guarded(walk, code_terminal)),
        ("Keyboard settings", guarded(walk, settings)),
        ("Keyboard menu entries", guarded(walk, menu_entries)),
    ]
