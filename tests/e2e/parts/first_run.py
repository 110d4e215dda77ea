"""A new person's first minute: the welcome slides, each with its picture,
the checklist, the tour card by card, the window's own menu on a desktop
that shows none, the notifications panel, and feedback sent."""

import time

from desktop import StepFailed, deviation, log
from parts.window_menu import key_path, read_menus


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


def tour(walk):
    first = walk.find("label", "1 / ", contains=True)
    count = int(walk.tree.name(first).split("/")[1])
    for index in range(count):
        walk.find("label", "%d / %d" % (index + 1, count))
        time.sleep(0.4)  # the card's move
        walk.app.shot("tour-card-%d" % (index + 1))
        walk.count("tour card %d" % (index + 1))
        if index == count - 1:
            walk.find(None, "Replay it any time from Help › Quillmore Tour.")
            walk.press("push button", "done")
        else:
            walk.press("push button", "next →")
    time.sleep(0.5)
    if walk.tree.find_all(walk.root, "label", "%d / %d" % (count, count)):
        raise StepFailed("the tour's last card stays after done")


def notifications_panel(walk):
    walk.press("push button", "unread notifications", contains=True)
    time.sleep(0.5)
    walk.dump("notifications")
    walk.find(None, "mark all read")
    walk.find("label", "unread", contains=True)
    rows = walk.tree.find_all(walk.root, "list item")
    if not any("tidewater" in walk.tree.name(row) or "lantern" in walk.tree.name(row) for row in rows):
        raise StepFailed("the notifications panel shows no rows of the demo's repositories")
    walk.count("notifications")
    walk.app.key("Escape")


def feedback_sent(walk):
    walk.find("label", "$ quillmore feedback", contains=True)
    walk.app.type("The tour's last card is easy to miss on a small screen.")
    walk.count("feedback")
    walk.app.shot("feedback-filled")
    walk.press("push button", "Send →", contains=True)
    walk.find(None, "Thanks, it's on its way.", timeout=20)


def window_menu(walk):
    walk.press("push button", "Menu")
    try:
        time.sleep(0.5)
        path = walk.app.shot("window-menu-open")
        x, y = walk.tree.centre(walk.find("push button", "Menu"))
        if deviation(path, int(x), int(y) + 20, 80, 120) < 0.05:
            raise StepFailed("the menu did not open under its button")
        # The toolkit's menus are reached with the keys a person uses, in
        # the order the code builds them.
        walk.app.key(*key_path(read_menus(), "Send Feedback…"))
        walk.app.key("Return")
        walk.find("label", "$ quillmore feedback", contains=True)
    except StepFailed:
        # A menu left open would take the keys of the steps after.
        walk.app.key("Escape")
        walk.app.key("Escape")
        raise


def steps(walk):
    return [
        ("Welcome slides", lambda: welcome_slides(walk)),
        ("Checklist to the inbox", lambda: checklist_to_inbox(walk)),
        ("Tour, card by card", lambda: tour(walk)),
        ("Notifications panel", lambda: notifications_panel(walk)),
        ("Window menu › Help › Send Feedback", lambda: window_menu(walk)),
        ("Feedback filled and sent", lambda: feedback_sent(walk)),
    ]
