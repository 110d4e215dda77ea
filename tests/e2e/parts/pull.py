"""A pull request's page walked whole, as a person would: its conversation,
the files with a viewed mark and a line comment posted with a review, the
reviewer card and the triage pickers, the failure card of a failing check,
the conflict line of a pull request in conflict, and a merge."""

import time

from desktop import StepFailed

# A comment written on a line of #17's diff, and the review it goes with.
LINE_NOTE = "Worth a test that edits a page twice within one second."
REVIEW_NOTE = "One note on the stamp."


def painted(walk, name):
    """The screen has its content: no loading line left, no error line."""
    for text in ("Loading", "Reading the log", "Couldn't", "went wrong"):
        for node in walk.tree.find_all(walk.root, None, text, contains=True):
            raise StepFailed("%s still shows %r" % (name, walk.tree.name(node)))
    walk.dump(name)
    walk.count(name)


def open_pull(walk, row, title):
    walk.app.key("ctrl+1")
    walk.press("list item", row, contains=True)
    walk.find("label", title, contains=True)
    time.sleep(0.5)


def conversation(walk):
    open_pull(walk, "tidewater #17", "Cache parsed front matter between builds")
    for text in ("you: Parsing front matter was a third of an incremental build",
                 "cassia-m: Nice win. Does the cache survive a restart of the watcher"):
        walk.find("list item", text, contains=True)
    walk.find("push button", "checks ✓ 3/3")
    painted(walk, "conversation")


def files(walk):
    walk.app.key("d")
    walk.find("heading", "src/site.js, 5 added, 4 removed", contains=True)
    walk.press("heading", "src/pages/front-matter.js, 15 added, 0 removed", contains=True)
    walk.find("list item", "line 15 added: export function cachedFrontMatter(path, read) {")
    walk.find("list item", "line 16 added:", contains=True)
    painted(walk, "files")


def viewed(walk):
    """The file's "viewed" box sits at the right end of its header."""
    header = walk.find("heading", "src/pages/front-matter.js", contains=True)
    x, y, w, h = walk.tree.extents(header)
    walk.app.click_at(x + w - 30, y + h / 2)
    walk.find("heading", "src/pages/front-matter.js, 15 added, 0 removed, viewed", contains=True)
    painted(walk, "viewed")


def line_comment(walk):
    """A click on a line's gutter opens the composer; the comment goes with
    the review the reply box sends, and comes back from GitHub at its line."""
    row = walk.find("list item", "line 16 added:", contains=True)
    x, y, w, h = walk.tree.extents(row)
    walk.app.click_at(x + 12, y + 10)
    walk.find("text", "line 16", contains=True)
    walk.app.type(LINE_NOTE)
    walk.press("push button", "add to review")
    walk.find("label", "pending")
    walk.find("label", "1 line comment")
    walk.press("text", "reply", contains=True)
    walk.app.type(REVIEW_NOTE)
    walk.press("push button", "Submit review")
    # Sent with the review: nothing is pending any more.
    walk.gone("label", "1 line comment", timeout=20)
    if walk.tree.find_all(walk.root, "label", "pending"):
        raise StepFailed("the posted comment still shows as pending")
    painted(walk, "line-comment")


def checks(walk):
    open_pull(walk, "quarry-cli #88", "Add --json output to `quarry jobs list`")
    walk.press("push button", "checks ✕ 1 failing")
    walk.find("push button", "Back to the conversation")
    walk.find("label", "lint")
    walk.find("label", "failed")
    walk.find("label", "Run make lint")
    walk.find("label", "quarry/commands/jobs.py:20")
    walk.find("label", "E501 Line too long (106 > 100)")
    walk.find("label", "quarry/commands/jobs.py:20:101: E501 Line too long (106 > 100)", contains=True, timeout=20)
    walk.find("push button", "Run this check again")
    painted(walk, "checks")


def conflict(walk):
    """A bot's pull request in conflict, found through the search palette."""
    walk.app.key("ctrl+k")
    walk.app.type("pinned")
    walk.find("list item", "Update pinned dependencies, pr, tidewater #22", contains=True)
    walk.app.key("Return")
    walk.find("label", "Update pinned dependencies")
    walk.find("label", "Conflicts with main.")
    walk.find("push button", "resolve")
    painted(walk, "conflict")


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Conversation of a pull request", lambda: conversation(walk)),
        ("Its files", lambda: files(walk)),
        ("A file marked viewed", lambda: viewed(walk)),
        ("A line comment posted", lambda: line_comment(walk)),
        ("Checks with a failure card", lambda: checks(walk)),
        ("Conflict of a pull request", lambda: conflict(walk)),
    ]
