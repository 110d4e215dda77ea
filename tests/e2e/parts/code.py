"""Code: a repository's files, and Actions with a workflow started by hand."""

import subprocess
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
    tab(walk, "actions")
    walk.press("push button", "Run it on main, with its inputs")
    time.sleep(0.8)
    walk.app.type("1.4.0")
    walk.press("push button", "run")
    time.sleep(2)
    walk.dump("x-started")
    walk.app.shot("x-started")
    nodes = walk.tree.find_all(walk.root, "push button", "Open its latest run")
    walk.app.click_at(*walk.tree.centre(nodes[-1]))
    time.sleep(12)
    walk.dump("x-run")
    walk.app.shot("x-run")
    tab(walk, "files")
    walk.press("label", "src/")
    time.sleep(1)
    walk.press("label", "site.js", contains=True)
    time.sleep(1.5)
    l1 = walk.find("list item", "line 2:", contains=True)
    x, y, w, h = walk.tree.extents(l1)
    walk.app.click_at(x + 20, y + h / 2)
    walk.press("text", "Ask about line", contains=True)
    walk.app.type("What does this line do?")
    walk.app.key("Return")
    time.sleep(8)
    walk.dump("x-asked")
    walk.app.shot("x-asked")
    tab(walk, "terminal")
    walk.press("text", "Ask a question", contains=True)
    walk.app.type("$ ls")
    walk.app.key("Return")
    time.sleep(6)
    walk.dump("x-term")
    walk.app.shot("x-term")


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Code", walk.section("ctrl+3", [], "code")),
        ("explore", lambda: explore(walk)),
    ]
