"""A new person's first minute: the welcome slides, each with its picture,
the checklist, and the window's own menu on a desktop that shows none."""

import time

from desktop import StepFailed, deviation, log


def welcome_slides(walk):
    variations = []
    for index in range(4):
        counter = walk.find("label", "%d / 4" % (index + 1), contains=True, timeout=30)
        x, y, w, h = walk.tree.extents(counter)
        time.sleep(0.6)  # the slide's fade
        path = walk.app.shot("welcome-slide-%d" % (index + 1))
        # The picture sits in a 580 × 340 frame centred under the texts.
        left = int(x + w / 2 - 290)
        best = max(deviation(path, left, int(y) + top, 580, 340) for top in range(60, 260, 20))
        if best < 0.04:
            raise StepFailed("slide %d shows an empty picture frame" % (index + 1))
        variations.append(best)
        walk.app.key("Right")
    log("  pictures' variation: " + ", ".join("%.3f" % v for v in variations))


def checklist_to_inbox(walk):
    walk.find(None, "open inbox", contains=True)
    walk.app.key("Return")
    walk.find("push button", "Inbox", contains=True, timeout=30)


def window_menu(walk):
    walk.app.key("Escape")  # the tour's first card
    walk.press("push button", "Menu")
    try:
        time.sleep(0.5)
        path = walk.app.shot("window-menu-open")
        x, y = walk.tree.centre(walk.find("push button", "Menu"))
        if deviation(path, int(x), int(y) + 20, 80, 120) < 0.05:
            raise StepFailed("the menu did not open under its button")
        # The toolkit's menus are reached with the keys a person uses: the
        # last menu is Help, opened on its first entry; "Send Feedback…" is
        # the fifth.
        walk.app.key("Up", "Right")
        for _ in range(4):
            walk.app.key("Down")
        walk.app.key("Return")
        walk.find("label", "$ quillmore feedback", contains=True)
    finally:
        # A menu left open would take the keys of the steps after.
        walk.app.key("Escape")
        walk.app.key("Escape")


def steps(walk):
    return [
        ("Welcome slides", lambda: welcome_slides(walk)),
        ("Checklist to the inbox", lambda: checklist_to_inbox(walk)),
        ("Window menu › Help › Send Feedback", lambda: window_menu(walk)),
    ]
