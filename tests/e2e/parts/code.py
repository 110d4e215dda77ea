"""Code: a repository's files, a ten-thousand-line file paged to its end, a
file, its lines asked about (a question the demo's agent has a recorded
answer for among them) and edited, the history and a commit, releases and
the new-release panel, members, Security and the terminal. Actions has a
part of its own (actions.py)."""

import json
import os
import pyatspi
import subprocess
import time

from desktop import StepFailed, deviation, wait_for

# Words of a screen that is still loading or that failed.
BUSY = ("Loading", "loading…")
FAILED = ("Couldn't", "couldn't", "could not", "Could not", "went wrong")


def names(walk):
    return [walk.tree.name(node) for node in walk.tree.walk(walk.root)]


def painted(walk, name, expect, timeout=20):
    """Waits for every text of `expect` and for no loading line, fails on an
    error line, then dumps the tree and counts unnamed controls."""
    for text in expect:
        walk.find(None, text, contains=True, timeout=timeout)

    def settled():
        shown = names(walk)
        return not any(busy in text for text in shown for busy in BUSY)
    wait_for(settled, "the screen to finish loading", timeout=timeout)
    broken = [text for text in names(walk) if any(word in text for word in FAILED)]
    if broken:
        raise StepFailed("an error line shows: %r" % broken[0])
    walk.dump(name)
    walk.count(name)


def open_tab(walk, word):
    walk.press("page tab", word, contains=True)
    time.sleep(0.5)
    tab = walk.find("page tab", word, contains=True)
    wait_for(lambda: tab.getState().contains(walk.tree.pyatspi.STATE_SELECTED), "the %s tab to be chosen" % word)


def to_code(walk):
    walk.app.key("Escape")
    walk.app.key("ctrl+3")
    walk.find("list item", "tidewater", contains=True)
    painted(walk, "code-readme", ["README.md", "javascript"])
    # The README's blocks are painted, not told: the picture under its name must not be a flat fill.
    x, y, w, h = walk.tree.extents(walk.find("label", "README.md"))
    if deviation(walk.app.shot("code-readme"), x, y + 40, 500, 200) < 0.02:
        raise StepFailed("the README paints nothing")
    for word in ("readme", "files", "commits", "releases", "actions", "security", "members", "terminal"):
        walk.find("page tab", word, contains=True)


def files(walk):
    open_tab(walk, "files")
    painted(walk, "code-files", ["4 folders", "package.json", "README.md", "src/"])
    walk.press("list item", "src/")
    painted(walk, "code-files-src", ["site.js", "watch.js", "pages/"])


def long_file(walk):
    """The ten thousand titles open, their header counting them all, and a
    reader told that only the first 5,000 show; Ctrl+End goes to the last of
    them, Ctrl+Home back."""
    walk.press("push button", "tidewater")
    walk.press("list item", "data/")
    walk.press("list item", "titles.txt ", contains=True)
    painted(walk, "code-long-file", ["line 1: Getting started (part 1)", "10000 lines"])
    # The note under the last shown line is painted; a reader hears it with the lines.
    lines = walk.find("list", "Lines")
    if "Showing the first 5,000 lines." not in walk.tree.description(lines):
        raise StepFailed("a reader doesn't hear that only the first 5,000 lines show: %r"
                         % walk.tree.description(lines))
    x, y, w, h = walk.tree.extents(walk.find("list item", "line 2: Front matter (part 2)", contains=True))
    walk.app.click_at(x + w / 2, y + h / 2)
    first = walk.find("list item", "line 1: Getting started (part 1)", contains=True)
    walk.app.key("ctrl+End")
    last = walk.find("list item", "line 5000: Front matter (part 5000)", contains=True, timeout=30)
    wait_for(lambda: walk.tree.showing(last) or None, "line 5000 in view", timeout=10)
    walk.app.shot("code-long-file-end")
    walk.app.key("ctrl+Home")
    wait_for(lambda: walk.tree.showing(first) or None, "line 1 back in view", timeout=10)
    # The wheel a notch at a time: each frame keeps the lines it had and paints the ones it uncovers.
    wheel(x + w / 2, y + h / 2, 5, 25)
    wait_for(lambda: not walk.tree.showing(first) or None, "line 1 out of view after the wheel", timeout=10)
    walk.find("list item", "line 80: Watch mode (part 80)", contains=True)
    walk.app.shot("code-long-file-wheeled")
    walk.press("push button", "tidewater")
    walk.press("list item", "src/")
    painted(walk, "code-files-src", ["site.js", "watch.js", "pages/"])


def a_file(walk):
    walk.press("list item", "site.js ", contains=True)  # its name, then its size
    painted(walk, "code-file", ["line 1: import { readdir, readFile }", "line 7: export async function buildSite",
                                "Ask about site.js"])
    for control in ("edit", "history", "copy", "close", "wrap lines"):
        walk.find("push button", control)


def click_line(walk, number, shift=False):
    line = walk.find("list item", "line %d:" % number, contains=True)
    x, y, _, h = walk.tree.extents(line)
    if shift:
        subprocess.run(["xdotool", "keydown", "shift"], check=True)
    try:
        walk.app.click_at(x + 20, y + h / 2)  # the line's number
    finally:
        if shift:
            subprocess.run(["xdotool", "keyup", "shift"], check=True)


def ask_lines(walk):
    click_line(walk, 8)
    click_line(walk, 10, shift=True)
    walk.find("text", "Ask about lines 8–10", contains=True)
    walk.find("push button", "Explain these lines")
    walk.press("text", "Ask about lines 8–10", contains=True)
    walk.app.type("What do these lines read?")
    walk.app.key("Return")
    walk.find("label", "What do these lines read?", timeout=20)
    walk.find("label", "claude", timeout=30)
    walk.find("push button", "dismiss", timeout=60)
    painted(walk, "code-asked", [])
    walk.app.shot("code-asked")
    walk.press("push button", "dismiss")


def edit(walk):
    walk.press("push button", "edit")
    area = walk.find("text", "text of src/site.js")
    painted(walk, "code-edit", ["no changes yet", "on main"])
    walk.app.key("ctrl+End")
    walk.app.type("\n// Pages are built in the order readdir gives them.")
    walk.find("label", "1 line changed")
    text = area.queryText()
    if "readdir gives them." not in text.getText(0, text.characterCount):
        raise StepFailed("the typed line is not in the editor's text")
    walk.app.key("Escape")
    walk.find(None, "Discard your changes?")
    walk.press("push button", "discard")
    walk.find("push button", "edit")
    walk.press("push button", "close")


def recorded_answer(walk):
    """A question the demo's agent has an answer for, asked on a line of
    src/cache.js, reads its answer in the card."""
    walk.press("list item", "cache.js ", contains=True)
    painted(walk, "code-cache", ["line 2: const rendered = new Map();"])
    click_line(walk, 2)
    walk.press("text", "Ask about line 2", contains=True)
    walk.app.type("Why is the map module-level?")
    walk.app.key("Return")
    walk.find(None, "sits at module level so that every page", contains=True, timeout=60)
    walk.find("push button", "dismiss", timeout=60)
    walk.app.shot("code-recorded-answer")
    walk.dump("code-recorded-answer")
    walk.count("code-recorded-answer")
    walk.press("push button", "dismiss")
    walk.press("push button", "close")


def wheel(x, y, button, notches):
    subprocess.run(["xdotool", "mousemove", "--sync", str(int(x)), str(int(y))], check=True)
    subprocess.run(["xdotool", "click", "--repeat", str(notches), "--delay", "40", str(button)], check=True)


def history(walk):
    open_tab(walk, "commits")
    painted(walk, "code-history", ["50+ on main", "Keep blank pages out of the sitemap", "Document the drafts setting"])
    for control in ("branch main", "author anyone", "path"):
        walk.find(None, control)
    # The next page comes once the end of the list scrolls into view; the wheel over the list scrolls the page.
    x, y = walk.tree.centre(walk.find(None, "Document the drafts setting", contains=True))
    wheel(x, y, 5, 40)
    walk.find(None, "72 on main", timeout=30)
    # The rows were told afresh when the page came: find the first one again.
    wheel(x, y, 4, 80)
    wait_for(lambda: walk.tree.centre(walk.find(None, "Document the drafts setting", contains=True))[1] == y or None,
             "the list back at its top", timeout=10)


def a_commit(walk):
    walk.press(None, "Ignore editor backup files in watch mode", contains=True)
    painted(walk, "code-commit", ["2 files changed", "src/watch.js", "line 5 added: const ignored = [",
                                  ".gitignore"])
    walk.press("push button", "Commits")
    walk.find(None, "Keep blank pages out of the sitemap", contains=True)


def releases(walk):
    open_tab(walk, "releases")
    painted(walk, "code-releases", ["v1.0.0", "v0.10.0-rc.1", "v0.9.0", "latest", "pre-release", "draft"])
    # The newest notes' picture, given by the raw address of a file of the
    # repository, shows as the picture, taller than its alt text's one line.
    wait_for(lambda: walk.tree.extents(walk.find(None, "screenshot"))[3] > 40 or None,
             "the release's picture rather than its alt text", timeout=20)
    x, y, w, h = walk.tree.extents(walk.find(None, "screenshot"))
    if deviation(walk.app.shot("code-release-picture"), x, y, min(w, h), h) < 0.02:
        raise StepFailed("the release's picture paints nothing")


def new_release(walk):
    walk.press("push button", "+ new release")
    walk.find("text", "tag")
    painted(walk, "code-new-release", ["gh release create", "changes since v0.10.0-rc.1", "Publish v0.10.0-rc.2",
                                       "becomes the latest release of tidewater"])
    walk.press_described(
        "push button", "GitHub's notes: the pull requests merged since the last release, and new contributors")
    wait_for(lambda: "What's Changed" in notes_text(walk), "GitHub's notes in the notes field")
    walk.app.key("Escape")
    # The keys go back to the button that opened the panel.
    button = walk.find("push button", "+ new release")
    wait_for(lambda: button.getState().contains(pyatspi.STATE_FOCUSED) or None, "the keys back on + new release",
             timeout=5)


def notes_text(walk):
    text = walk.find("text", "notes").queryText()
    return text.getText(0, text.characterCount)


def members(walk):
    open_tab(walk, "members")
    painted(walk, "code-members", ["3 people", "juniper-hale", "otterbyte", "cassia-m", "INVITED", "dmitri-vale"])


def security(walk):
    open_tab(walk, "security")
    painted(walk, "code-security", ["5 open · 1 critical, 2 high", "critical, send, Path traversal",
                                    "package-lock.json"])
    walk.press("push button", "closed")
    painted(walk, "code-security-closed", ["braces", "postcss", "cookie"])
    walk.press("push button", "open")


def terminal(walk):
    open_tab(walk, "terminal")
    walk.press("text", "Ask a question", contains=True)
    walk.app.type("$ ls")
    walk.app.key("Return")
    walk.find("label", "ls", timeout=30)
    painted(walk, "code-terminal", ["package.json", "README.md", "src"], timeout=60)


def stored(walk, key):
    path = os.path.join(walk.app.desktop.home, "config", "Quillmore", "defaults.json")
    try:
        with open(path) as text:
            return json.load(text).get(key)
    except (OSError, ValueError):
        return None


def right_edge(walk, role, name, contains=False):
    x, _, w, _ = walk.tree.extents(walk.find(role, name, contains=contains))
    return x + w


def beside_missions(walk):
    """With the missions panel beside the page, the Security and Terminal tabs
    keep the header's trailing inset, as the other tabs do."""
    alone = right_edge(walk, "push button", "Open on GitHub")
    # Missions beside each repository: "Missions in one place" off, in the settings' missions pane.
    walk.app.key("ctrl+comma")
    walk.find("label", "Open at login", timeout=20)
    walk.app.key("4")
    # A click on the line switches it.
    walk.app.click_at(*walk.tree.centre(walk.find("label", "Missions in one place").parent))
    wait_for(lambda: stored(walk, "missionsInOnePlace") is False, "missionsInOnePlace stored as off")
    walk.app.key("ctrl+3")
    walk.find("list item", "tidewater", contains=True)
    painted(walk, "code-readme-beside", ["README.md"])
    # The panel shows beside the page from then on.
    wait_for(lambda: right_edge(walk, "push button", "Open on GitHub") < alone - 200, "the missions panel to open")
    time.sleep(0.5)
    header = right_edge(walk, "push button", "Open on GitHub")
    open_tab(walk, "security")
    painted(walk, "code-security-beside", ["5 open · 1 critical, 2 high"])
    link = right_edge(walk, "push button", "on github", contains=True)
    walk.app.shot("code-security-beside")
    # The narrower tab row hides its last words; the wheel over it brings them in.
    x, y = walk.tree.centre(walk.find("page tab", "members", contains=True))
    subprocess.run(["xdotool", "mousemove", "--sync", str(int(x)), str(int(y))], check=True)
    subprocess.run(["xdotool", "click", "--repeat", "5", "--delay", "40", "5"], check=True)
    wait_for(lambda: walk.tree.showing(walk.find("page tab", "terminal", contains=True)),
             "the terminal tab to come into the row")
    time.sleep(0.5)
    open_tab(walk, "terminal")
    painted(walk, "code-terminal-beside", ["package.json"])
    ask = right_edge(walk, "push button", "ask")
    walk.app.shot("code-terminal-beside")
    print("right edges: header %d, security %d, terminal %d" % (header, link, ask))
    for what, edge, slack in (("the Security tab's header", link, 8), ("the Terminal's ask box", ask, 12)):
        if abs(edge - header) > slack:
            raise StepFailed("%s ends at %d, the page's header at %d" % (what, edge, header))


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Code", lambda: to_code(walk)),
        ("Code › files", lambda: files(walk)),
        ("Code › a long file to its end", lambda: long_file(walk)),
        ("Code › a file", lambda: a_file(walk)),
        ("Code › ask about lines", lambda: ask_lines(walk)),
        ("Code › edit the file", lambda: edit(walk)),
        ("Code › a recorded answer", lambda: recorded_answer(walk)),
        ("Code › history", lambda: history(walk)),
        ("Code › a commit", lambda: a_commit(walk)),
        ("Code › releases", lambda: releases(walk)),
        ("Code › new release", lambda: new_release(walk)),
        ("Code › members", lambda: members(walk)),
        ("Code › security", lambda: security(walk)),
        ("Code › terminal", lambda: terminal(walk)),
        ("Code beside the missions panel", lambda: beside_missions(walk)),
    ]
