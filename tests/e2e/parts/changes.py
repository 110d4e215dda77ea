"""Changes: the person's own clone, the demo's tidewater with work in progress
(standin/demo-changes): its files, a file's diff, a hunk staged, a commit, the
self review with its finding, a fix applied and undone, and a question
stopped once the agent has edited a file, with that edit undone. What the
screen shows is checked against the clone itself, read with git."""

import os
import subprocess
import time

from desktop import StepFailed, deviation, wait_for

SUMMARY = "Cache rendered pages and rebuild on change"
# The demo agent's fix leaves this line at the end of the file it edits.
FIX_LINE = "Edited by the demo agent."
# Words on a screen that tell of a failure.
ERRORS = ("couldn't", "could not", "error:", "isn't a clone", "✕")


class Clone:
    """The demo's clone of tidewater under the walk's home."""

    def __init__(self, walk):
        self.path = os.path.join(walk.app.desktop.home, "clones", "tidewater")

    def git(self, *arguments):
        return subprocess.run(["git", "-C", self.path, *arguments], capture_output=True, text=True,
                              check=True).stdout

    def staged(self):
        return self.git("diff", "--cached", "--name-only").split()

    def unstaged(self):
        return self.git("diff", "--name-only").split()

    def read(self, path):
        with open(os.path.join(self.path, path)) as text:
            return text.read()


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def no_error_line(walk):
    for node in walk.tree.find_all(walk.root, "label"):
        text = walk.tree.name(node).lower()
        if any(word in text for word in ERRORS):
            raise StepFailed("the screen shows an error: %r" % walk.tree.name(node))


def close_tour(walk):
    """The tour's card may still stand over the screen; a person closes it."""
    cards = walk.tree.find_all(walk.root, "label", "TOUR")
    if cards:
        walk.press("push button", "esc")
        wait_for(lambda: not walk.tree.find_all(walk.root, "label", "TOUR"), "the tour's card to close", timeout=5)


def the_list(walk, clone):
    walk.app.key("ctrl+4")
    walk.find("heading", "staged 3", timeout=20)
    close_tour(walk)
    for row in ("README.md, modified, staged", "build.js, src, modified, staged", "cache.js, src, modified, staged",
                "rebuilds.md, notes, new, not tracked yet", "package.json, modified", "build.js, src, modified"):
        walk.find("list item", row)
    walk.find("heading", "not staged 3")
    walk.find("label", "3 files → main", contains=True)
    if sorted(clone.staged()) != ["README.md", "src/build.js", "src/cache.js"]:
        raise StepFailed("the clone's staged files are %s" % clone.staged())
    no_error_line(walk)
    walk.dump("changes")
    walk.count("changes")


def a_file(walk):
    walk.press("list item", "package.json, modified")
    walk.find("label", "package.json")
    walk.find("label", "not in your next commit", contains=True)
    walk.find(None, "changes +1 −1")
    walk.dump("changes-file")
    line = walk.find("list item", '"watch": "tidewater build --watch"', contains=True)
    walk.find("heading", "Lines 3–8")
    # The rows are painted, not only told: the diff's card is not a flat fill.
    x, y, w, h = walk.tree.extents(line.parent)
    if deviation(walk.app.shot("changes-file-diff"), x, y, w, min(h, 200)) < 0.02:
        raise StepFailed("the diff paints nothing")
    no_error_line(walk)
    walk.dump("changes-file")
    walk.count("changes-file")


def stage_a_hunk(walk, clone):
    walk.press("push button", "put in commit")
    walk.find("list item", "package.json, modified, staged", timeout=20)
    walk.find("heading", "staged 4")
    wait_for(lambda: "package.json" in clone.staged() and "package.json" not in clone.unstaged(),
             "package.json staged in the clone")
    walk.find("label", "4 files → main", contains=True)
    no_error_line(walk)
    walk.dump("changes-staged")
    walk.count("changes-staged")


def commit(walk, clone):
    before = clone.git("rev-parse", "HEAD").strip()
    staged = sorted(clone.staged())
    walk.press("text", "what this commit does")
    walk.app.type(SUMMARY)
    wait_for(lambda: text_of(walk.find("text", "what this commit does")) == SUMMARY, "the summary as typed", timeout=5)
    walk.press("push button", "commit")
    wait_for(lambda: clone.git("rev-parse", "HEAD").strip() != before, "the commit in the clone")
    subject = clone.git("log", "-1", "--format=%s").strip()
    if subject != SUMMARY:
        raise StepFailed("the clone's last commit is %r" % subject)
    committed = clone.git("show", "--name-only", "--format=", "HEAD").split()
    if sorted(committed) != staged:
        raise StepFailed("the commit holds %s, not what was staged (%s)" % (committed, staged))
    # The screen follows: the commit waits to be pushed, nothing is staged,
    # the rest of the work waits.
    walk.dump("changes-committed")
    walk.find("push button", "push ↑1", contains=True, timeout=10)
    walk.find("list item", "build.js, src, modified")
    walk.find("list item", "rebuilds.md, notes, new, not tracked yet")
    if walk.tree.find_all(walk.root, "heading", "staged", contains=True):
        raise StepFailed("the list still has a staged section")
    if clone.staged():
        raise StepFailed("still staged in the clone: %s" % clone.staged())
    if text_of(walk.find("text", "what this commit does")):
        raise StepFailed("the summary stays after the commit")
    no_error_line(walk)
    walk.count("changes-committed")


def self_review(walk):
    # A click on a row takes the keyboard from the summary field, so "r"
    # reaches the screen.
    walk.press("list item", "build.js, src, modified")
    walk.app.key("r")
    walk.find(None, "No test covers this", contains=True, timeout=60)
    walk.dump("changes-review")
    walk.find("push button", "build.js · line 1")
    walk.find("push button", "Fix it")
    # The review wrote a commit message into the empty box.
    wait_for(lambda: text_of(walk.find("text", "what this commit does")) == "Tidy up the changed files",
             "the review's commit message in the summary field", timeout=5)
    no_error_line(walk)
    walk.dump("changes-review")
    walk.count("changes-review")


def finding_in_the_diff(walk):
    """The finding also sits under its line in the file's diff, as a note a
    reader hears whole, with the explanation the review pane shows."""
    walk.press("push button", "file")
    walk.find(None, "No test covers this: This new part is not checked by any test yet.", contains=True,
              timeout=10)
    walk.find(None, "line 1 added:", contains=True)
    no_error_line(walk)
    walk.app.shot("changes-finding-note")
    walk.dump("changes-finding-note")
    walk.count("changes-finding-note")
    walk.press("push button", "review")
    walk.find("push button", "Fix it")


def fix_and_undo(walk, clone, state):
    state["before"] = clone.read("src/build.js")
    walk.dump("changes-fix")
    walk.press("push button", "Fix it")
    walk.find("push button", "undo the fix", timeout=60)
    after = clone.read("src/build.js")
    if not after.rstrip().endswith(FIX_LINE):
        raise StepFailed("the fix did not reach src/build.js: %r" % after[-80:])
    if clone.staged():
        raise StepFailed("the fix staged %s" % clone.staged())
    no_error_line(walk)
    walk.dump("changes-fixed")
    walk.count("changes-fixed")


def undo(walk, clone, state):
    walk.press("push button", "undo the fix")
    wait_for(lambda: clone.read("src/build.js") == state["before"], "src/build.js as it was before the fix")
    time.sleep(0.5)
    if walk.tree.find_all(walk.root, "push button", "undo the fix"):
        raise StepFailed("the undo button stays after the undo")
    walk.find("list item", "build.js, src, modified")
    no_error_line(walk)
    walk.dump("changes-undone")
    walk.count("changes-undone")


def stopped_question(walk, clone):
    """A question the agent answers by editing, stopped after its edit: the
    card says so and names the file it changed, whose undo puts it back."""
    before = clone.read("src/build.js")
    field = walk.find("text", "Ask about", contains=True)
    walk.app.click_at(*walk.tree.centre(field))
    walk.app.type("Add a note on what changed")
    walk.app.key("Return")
    walk.find(None, "claude is reading your changes…", timeout=20)
    wait_for(lambda: clone.read("src/build.js").rstrip().endswith(FIX_LINE) or None,
             "the agent's edit in src/build.js", timeout=30)
    walk.press("push button", "stop")
    walk.find(None, "Stopped.", timeout=10)
    walk.find(None, "changed build.js", contains=True)
    walk.gone(None, "claude is reading your changes…")
    walk.app.shot("changes-stopped")
    walk.dump("changes-stopped")
    walk.count("changes-stopped")
    walk.press("push button", "undo")
    wait_for(lambda: clone.read("src/build.js") == before, "src/build.js as it was before the question")
    walk.find(None, "put back build.js", contains=True)
    walk.press("push button", "dismiss")
    walk.gone(None, "Stopped.")


def steps(walk):
    clone = Clone(walk)
    state = {}
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Changes", lambda: the_list(walk, clone)),
        ("Changes › a file", lambda: a_file(walk)),
        ("Changes › stage a hunk", lambda: stage_a_hunk(walk, clone)),
        ("Changes › commit", lambda: commit(walk, clone)),
        ("Changes › self review", lambda: self_review(walk)),
        ("Changes › the finding in the diff", lambda: finding_in_the_diff(walk)),
        ("Changes › fix", lambda: fix_and_undo(walk, clone, state)),
        ("Changes › undo the fix", lambda: undo(walk, clone, state)),
        ("Changes › a question stopped after its edit", lambda: stopped_question(walk, clone)),
    ]
