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
    tab(walk, "files")
    walk.press("label", "src/")
    time.sleep(1)
    walk.dump("x-src")
    walk.app.shot("x-src")
    walk.press("label", "build.js", contains=True)
    time.sleep(1.5)
    walk.dump("x-file")
    walk.app.shot("x-file")
    tab(walk, "commits")
    x, y, w, h = 599, 451, 827, 28
    walk.app.click_at(x + 200, y + 14)
    time.sleep(1.5)
    walk.dump("x-commit")
    walk.app.shot("x-commit")
    tab(walk, "releases")
    walk.press("push button", "+ new release")
    time.sleep(1)
    walk.dump("x-newrel")
    walk.app.shot("x-newrel")
    walk.app.key("Escape")
    tab(walk, "actions")
    walk.press("push button", "Open its latest run")
    time.sleep(1.5)
    walk.dump("x-run")
    walk.app.shot("x-run")


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Code", walk.section("ctrl+3", [], "code")),
        ("explore", lambda: explore(walk)),
    ]
