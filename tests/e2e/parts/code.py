"""Code: a repository's files, and Actions with a workflow started by hand."""

import time

from desktop import StepFailed, deviation

OLD = {"readme": 21, "files": 98, "commits": 178, "releases": 276, "actions": 374, "security": 472,
       "members": 569, "terminal": 660}


def tab(walk, word):
    try:
        walk.app.click_at(*walk.tree.centre(walk.find("page tab", word, timeout=1)))
    except StepFailed:
        x, y, _, h = walk.tree.extents(walk.find("label", "branch"))
        walk.app.click_at(x - 12 + OLD[word], y + h / 2 + 58)
    time.sleep(1.5)


def explore(walk):
    walk.app.key("Escape")
    walk.press("push button", "Code")
    time.sleep(1.5)
    for word in OLD:
        tab(walk, word)
        walk.dump("x-" + word)
        walk.app.shot("x-" + word)


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Code", walk.section("ctrl+3", [], "code")),
        ("explore", lambda: explore(walk)),
    ]
