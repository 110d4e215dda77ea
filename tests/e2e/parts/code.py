"""Code: a repository's files, and Actions with a workflow started by hand."""

import time

from desktop import StepFailed, deviation


def release_inputs(walk):
    walk.app.key("Escape")
    walk.press("push button", "Code")
    time.sleep(1.5)
    # The tab strip paints its words, so no control names "actions": it sits
    # 374 points into the strip, whose row is 58 points under the facts' labels.
    x, y, _, h = walk.tree.extents(walk.find("label", "branch"))
    walk.app.click_at(x - 12 + 374, y + h / 2 + 58)
    time.sleep(1.5)
    walk.dump("code-actions")
    # The card's inputs went missing from the second opening on.
    for time_ in ("first", "second"):
        walk.press("push button", "Run it on main, with its inputs")
        time.sleep(0.8)  # the card's fade
        walk.dump("release-inputs")
        path = walk.app.shot("release-inputs-" + time_)
        for name in ("version", "channel", "dry-run", "retries"):
            x, y, w, h = walk.tree.extents(walk.find("label", name))
            if deviation(path, x, y, max(w, 1), max(h, 1)) < 0.05:
                raise StepFailed("the start card, opened a %s time, paints the input %r without its name"
                                 % (time_, name))
        walk.app.key("Escape")
        time.sleep(0.5)


def steps(walk):
    return [
        ("Reach the inbox", walk.reach_inbox),
        ("Code", walk.section("ctrl+3", [], "code")),
        ("Code › Actions › Run Release", lambda: release_inputs(walk)),
    ]
