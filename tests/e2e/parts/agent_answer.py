"""An agent's answer on a pull request's page: a comment sent to the demo's
agent from #17's conversation, its answer card with the AI mark and its
actions, the mission's diff shown and hidden under the card, the page's
diff walked with the keyboard to a line comment, the work pushed onto #17's
own branch in the demo's origin once confirmed, and a question asked in
the reply box answered as asked."""

import os
import subprocess

from desktop import StepFailed, wait_for

COMMENT = "cassia-m: Nice win. Does the cache survive a restart of the watcher"


def pointer_to(node, walk, wheel=0):
    """Moves the pointer over `node`, and turns the wheel down there."""
    x, y = walk.tree.centre(node)
    subprocess.run(["xdotool", *walk.app.move_to(x, y)], check=True)
    if wheel:
        subprocess.run(["xdotool", "click", "--repeat", str(wheel), "--delay", "40", "5"], check=True)


def on_screen(walk, role, name, over):
    """Scrolls the page, with the pointer over `over`, until the control is
    inside the page's column."""
    for _ in range(12):
        node = walk.find(role, name)
        _, y, _, h = walk.tree.extents(node)
        if 0 < y and y + h < 800:
            return node
        pointer_to(walk.find(*over), walk, wheel=3)
    raise StepFailed("%r never came on screen" % name)


def send_comment(walk):
    walk.app.key("ctrl+1")
    walk.press("list item", "tidewater #17", contains=True)
    walk.find("heading", "Cache parsed front matter between builds", contains=True)
    # The chip shows while the pointer is over its comment.
    pointer_to(walk.find("list item", COMMENT, contains=True), walk)
    walk.press("push button", "▶ send to claude")
    walk.find("label", "finished · 2 files changed", contains=True, timeout=120)
    # Read by their labels, their tips after them.
    post = walk.find("push button", "post to thread ↗")
    if post.description != "Post it as your comment":
        raise StepFailed("the post action describes itself as %r" % post.description)
    on_screen(walk, "push button", "view diff", ("list item", COMMENT, True))
    walk.app.shot("answer")
    walk.dump("answer")
    walk.count("answer")


def view_diff(walk):
    walk.press("push button", "view diff")
    walk.find("push button", "hide diff")
    walk.find(None, "The agent's changes", timeout=20)
    # With several files each starts folded; its header opens it.
    walk.press("heading", "src/build.js, 2 added, 1 removed, folded")
    walk.find("heading", "src/build.js, 2 added, 1 removed", timeout=10)
    walk.find("list item", "line 1: export function build(pages) {", contains=True, timeout=10)
    walk.app.shot("answer-diff")
    walk.dump("answer-diff")
    walk.count("answer-diff")


def hide_diff(walk):
    walk.press("push button", "hide diff")
    walk.find("push button", "view diff")
    walk.gone(None, "The agent's changes")
    walk.app.shot("answer-diff-hidden")


def diff_keys(walk):
    """The page's diff from the keyboard: a click on a file's header opens it
    and gives the diff the keys, Down walks to its first line with a ring
    around it, Return opens the comment composer there, as a click on its
    gutter does."""
    header = on_screen(walk, "heading", "src/site.js, 5 added, 4 removed, folded", ("push button", "view diff"))
    walk.app.click_at(*walk.tree.centre(header))
    walk.find("heading", "src/site.js, 5 added, 4 removed", timeout=10)
    # The key row starts at the first row in view that acts (a header in
    # view), and walks on into the opened file's lines.
    for _ in range(3):
        walk.app.key("Down")
    walk.app.shot("diff-key-row")
    walk.app.key("Return")
    walk.find("text", "on line", contains=True)
    walk.dump("diff-keys")
    walk.count("diff-keys")
    walk.app.key("Escape")


def origin_log(walk, branch):
    origin = os.path.join(walk.app.desktop.home, "data", "quillmore-demo-origins", "juniper-hale", "tidewater.git")
    done = subprocess.run(["git", "--git-dir=" + origin, "log", "--format=%s", branch], capture_output=True, text=True)
    return done.stdout.splitlines() if done.returncode == 0 else []


def push_to_branch(walk):
    """The answer's push goes onto the pull request's own branch, after the
    card says so."""
    before = origin_log(walk, "front-matter-cache")
    if not before:
        raise StepFailed("the demo's origin has no branch front-matter-cache")
    on_screen(walk, "push button", "push to #17", ("list item", COMMENT, True))
    walk.press("push button", "push to #17")
    walk.find(None, "Push to pull request #17?", contains=True)
    walk.find(None, "Then pushes to front-matter-cache, the branch of #17 in juniper-hale/tidewater.", contains=True)
    walk.app.shot("push-confirm")
    walk.dump("push-confirm")
    walk.count("push-confirm")
    walk.press("push button", "push")
    wait_for(lambda: len(origin_log(walk, "front-matter-cache")) > len(before) or None,
             "the mission's commit on front-matter-cache", timeout=60)
    walk.gone(None, "Push to pull request #17?", contains=True)


def ask_in_reply(walk):
    """Asked in the reply box, the agent answers the question as it was
    asked, and the answer reads on the page."""
    # The reply box shows its modes once it has the keys.
    walk.app.click_at(*walk.tree.centre(walk.find("text", "reply…")))
    # A mode chip is named by its words; its tip says what it does.
    walk.press_described("push button", "Ask claude in a working copy of this branch; only you see it")
    field = walk.find("text", "ask claude about #17", contains=True)
    walk.app.click_at(*walk.tree.centre(field))
    walk.app.type("Is the cache safe when two pages share a path?")
    walk.app.key("ctrl+Return")
    answer = walk.find(None, "looks pages up by", contains=True, timeout=90)
    pointer_to(answer, walk)
    walk.app.shot("reply-answer")
    walk.dump("reply-answer")
    walk.count("reply-answer")


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("A comment sent to the agent", lambda: send_comment(walk)),
        ("The answer's diff", lambda: view_diff(walk)),
        ("The diff hidden", lambda: hide_diff(walk)),
        ("The diff from the keyboard", lambda: diff_keys(walk)),
        ("The work pushed onto the pull request's branch", lambda: push_to_branch(walk)),
        ("A question asked in the reply box", lambda: ask_in_reply(walk)),
    ]
