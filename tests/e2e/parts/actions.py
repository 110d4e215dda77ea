"""Code › Actions: the workflows, the Release workflow started by hand with
its inputs, and that run followed to its end: its page, its job and the
job's log."""

import time

from desktop import StepFailed, deviation, wait_for
from parts.code import open_tab, painted


def actions(walk):
    walk.app.key("Escape")
    walk.app.key("ctrl+3")
    walk.find("list item", "tidewater", contains=True)
    open_tab(walk, "actions")
    painted(walk, "actions", ["2 workflows", "CI", "Release", "#102 · main · workflow_dispatch"])


def release_inputs(walk):
    # The card's inputs went missing from the second opening on.
    for time_ in ("first", "second"):
        # The run button of the workflow that takes inputs: in its row, told by its tip.
        run = walk.described("push button", "Run it on main, with its inputs")
        if walk.tree.name(run) != "run":
            raise StepFailed("the run button is read as %r" % walk.tree.name(run))
        walk.app.click_at(*walk.tree.centre(run))
        time.sleep(0.8)  # the card's fade
        walk.dump("release-inputs")
        path = walk.app.shot("release-inputs-" + time_)
        for name in ("version", "channel", "dry-run", "retries"):
            x, y, w, h = walk.tree.extents(walk.find("label", name))
            if deviation(path, x, y, max(w, 1), max(h, 1)) < 0.05:
                raise StepFailed("the start card, opened a %s time, paints the input %r without its name"
                                 % (time_, name))
        if time_ == "first":
            walk.app.key("Escape")
            time.sleep(0.5)
    walk.count("release-inputs")


def start_release(walk):
    walk.press("text", "version")
    walk.app.type("1.4.0")
    # The card's own "run", not the workflow row's that opened it.
    card_run = [node for node in walk.tree.find_all(walk.root, "push button", "run")
                if walk.tree.description(node) != "Run it on main, with its inputs"]
    if not card_run:
        raise StepFailed("the inputs card has no run button")
    walk.app.click_at(*walk.tree.centre(card_run[0]))
    # Queued, or already running when the machine is quick.
    walk.find("label", " · #107 · main", contains=True)
    painted(walk, "release-started", [])


def told_elsewhere(walk):
    # The start's report comes though its tab has gone meanwhile.
    open_tab(walk, "readme")
    walk.find(None, "Release passed", timeout=120)
    walk.app.shot("release-told")
    open_tab(walk, "actions")
    painted(walk, "actions-again", ["2 workflows", "Release"])


def follow_run(walk):
    walk.press("push button", "Open the latest Release run")
    walk.find("label", "#107")
    walk.find("label", "publish")
    line = walk.find("label", "main · workflow_dispatch · juniper-hale", contains=True)

    def ended():
        text = walk.tree.name(line)
        return "running" not in text and "queued" not in text
    wait_for(ended, "the run to end", timeout=90)
    painted(walk, "release-run", ["jobs"])
    if "success" not in walk.tree.name(line) and "passed" not in walk.tree.name(line):
        walk.dump("release-run")


def job_steps(walk):
    walk.press("label", "publish")
    painted(walk, "release-job", ["1 Set up job", "2 Run actions/checkout@v4", "5 Complete job"])


def job_log(walk):
    walk.press("push button", "show log")
    time.sleep(1)
    walk.dump("release-log")
    painted(walk, "release-log", ["publish step 1", "12 steps passed", "docs/reference/config.md"])


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Code › Actions", lambda: actions(walk)),
        ("Code › Actions › Run Release", lambda: release_inputs(walk)),
        ("Code › Actions › Start Release", lambda: start_release(walk)),
        ("Code › Actions › told on another tab", lambda: told_elsewhere(walk)),
        ("Code › Actions › the run to its end", lambda: follow_run(walk)),
        ("Code › Actions › the job's steps", lambda: job_steps(walk)),
        ("Code › Actions › the job's log", lambda: job_log(walk)),
    ]
