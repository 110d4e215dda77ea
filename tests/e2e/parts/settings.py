"""Settings: each pane opened in turn, by its key and by a click on its
button, its lines read over AT-SPI; the Missions pane's agents and allowed
commands unfolded, the commands' repository stepped with its arrow; then a
switch (Film grain) flipped from the keyboard, seen flipped, stored, and still
flipped after leaving the screen and coming back."""

import json
import os
import subprocess
import time

from desktop import StepFailed, wait_for

# Each pane: its key, its button in the sidebar, and lines it shows.
PANES = (
    ("1", "general", ("Open at login", "Tray icon", "Search from anywhere", "Terminal command",
                      "Show in the desktop's search", "Text size", "Film grain", "Reduce motion")),
    ("2", "github", ("Account", "juniper-hale", "Synced", "Switch account", "Saved replies", "3 saved")),
    ("3", "notifications", ("Desktop notifications", "Review requests", "Mentions and replies",
                            "Your pull requests and issues", "Missions")),
    ("4", "missions", ("Default agent", "Claude Code", "Missions in one place", "Spending cap",
                       "Draft reviews for you", "Agents", "Allowed commands", "Folders")),
    ("5", "shortcuts", ("Keyboard shortcuts", "EVERYWHERE", "INBOX", "refresh", "reply")),
    ("6", "what's new", ("Check automatically", "Beta updates", "v0.5.1", "installed", "v0.5.0", "v0.4.0")),
)
ERRORS = ("couldn't", "could not", "error:")


def no_error_line(walk):
    for node in walk.tree.find_all(walk.root, "label"):
        text = walk.tree.name(node).lower()
        if any(word in text for word in ERRORS):
            raise StepFailed("the screen shows an error: %r" % walk.tree.name(node))


def pane_button(walk, name):
    """The sidebar's button of a pane, selected while its pane shows."""
    found = walk.tree.find_all(walk.root, "push button", name)
    if not found:
        raise StepFailed("no button for the pane %r" % name)
    return found[0]


def chosen(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SELECTED)


def open_settings(walk):
    walk.app.key("ctrl+comma")
    walk.find("label", "Open at login", timeout=20)
    # The tour's first card, when it still stands over the screen.
    if walk.tree.find_all(walk.root, "label", "TOUR"):
        walk.press("push button", "esc")
        wait_for(lambda: not walk.tree.find_all(walk.root, "label", "TOUR"), "the tour's card to close", timeout=5)
    walk.dump("settings")
    walk.count("settings")


def pane(walk, key, name, lines, by_click):
    def run():
        if by_click:
            walk.app.click_at(*walk.tree.centre(pane_button(walk, name)))
        else:
            walk.app.key(key)
        for line in lines:
            walk.find("label", line)
        wait_for(lambda: chosen(pane_button(walk, name)), "the %s pane's button to be selected" % name, timeout=5)
        for _, other, _ in PANES:
            if other != name and chosen(pane_button(walk, other)):
                raise StepFailed("the %s pane's button is selected too" % other)
        no_error_line(walk)
        walk.dump("settings-" + key)
        walk.count("settings-" + key)
    return run


# ---- a switch ----

def row_of(walk, title):
    label = walk.find("label", title)
    return label.parent


def pill_of(walk, title):
    """Where the line's on/off switch is painted: the last part of its row."""
    return walk.tree.last_part(lambda: row_of(walk, title))


def shown_on(walk, title, name):
    """Whether the switch shows "on": its lit segment is the left one."""
    path = walk.app.shot(name)
    x, y, w, h = pill_of(walk, title)
    left = mean(path, x, y, w // 2, h)
    right = mean(path, x + w - w // 2, y, w // 2, h)
    if abs(left - right) < 0.02:
        raise StepFailed("the %s switch shows neither on nor off (%.3f, %.3f)" % (title, left, right))
    return left > right


def mean(path, x, y, w, h):
    out = subprocess.run(["/usr/bin/convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace",
                          "gray", "-format", "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout.strip() or 0)


def stored(walk, key):
    path = os.path.join(walk.app.desktop.home, "config", "Quillmore", "defaults.json")
    try:
        with open(path) as text:
            return json.load(text).get(key)
    except (OSError, ValueError):
        return None


def cursor_to_grain(walk):
    """k up to the first line of the pane, then j down to Film grain, the
    seventh; a screen reader hears the cursor's line as the selected row."""
    for _ in range(8):
        walk.app.key("k")
    for _ in range(6):
        walk.app.key("j")
    wait_for(lambda: walk.tree.selected(row_of(walk, "Film grain")), "the cursor on Film grain", timeout=5)


def flip_a_switch(walk):
    walk.app.key("1")
    walk.find("label", "Film grain")
    if not shown_on(walk, "Film grain", "settings-grain-before"):
        raise StepFailed("Film grain is off on a fresh home")
    cursor_to_grain(walk)
    walk.app.key("space")
    wait_for(lambda: stored(walk, "grainOn") is False, "grainOn stored as off")
    time.sleep(0.3)
    if shown_on(walk, "Film grain", "settings-grain-flipped"):
        raise StepFailed("the Film grain switch still shows on")
    no_error_line(walk)
    walk.count("settings-grain")


def kept_after_leaving(walk):
    walk.app.key("ctrl+1")
    walk.find("push button", "Inbox", contains=True)
    wait_for(lambda: not walk.tree.find_all(walk.root, "label", "Film grain"), "the settings to close", timeout=5)
    walk.app.key("ctrl+comma")
    walk.find("label", "Film grain", timeout=20)
    time.sleep(0.3)
    if shown_on(walk, "Film grain", "settings-grain-again"):
        raise StepFailed("Film grain shows on again after coming back")
    if stored(walk, "grainOn") is not False:
        raise StepFailed("grainOn is stored as %r" % stored(walk, "grainOn"))
    # Flipped back, as the person had it.
    cursor_to_grain(walk)
    walk.app.key("space")
    wait_for(lambda: stored(walk, "grainOn") is True, "grainOn stored as on")
    no_error_line(walk)
    walk.count("settings-grain-again")


# ---- agents and allowed commands ----

def unfold(walk, title):
    """The cursor put on the section's line with a click, Return then opens
    its lines under it (unless the click did): its hint reads "↵ close"."""
    walk.app.click_at(*walk.tree.centre(row_of(walk, title)))
    wait_for(lambda: walk.tree.selected(row_of(walk, title)), "the cursor on " + title, timeout=5)
    time.sleep(0.3)
    if "↵ close" not in walk.tree.name(row_of(walk, title)):
        walk.app.key("Return")
    wait_for(lambda: "↵ close" in walk.tree.name(row_of(walk, title)), title + " to unfold", timeout=5)


def repository_shown(walk):
    found = [walk.tree.name(node) for node in walk.tree.find_all(walk.root, "push button", "repository ", contains=True)
             if walk.tree.name(node).startswith("repository ")]
    return found[0] if found else None


def agents_and_commands(walk):
    walk.app.key("4")
    walk.find("label", "Agents")
    unfold(walk, "Agents")
    # The demo's claude is installed and the default; the others are not.
    walk.find("label", "claude · on your PATH")
    walk.find("label", "default")
    walk.find("label", "not installed")
    unfold(walk, "Allowed commands")
    walk.find("label", "Repository")
    walk.find("label", "Claude Code may run these to check its work. Never when a brief quotes someone else.")
    wait_for(lambda: repository_shown(walk), "the repository's dropdown", timeout=5)
    before = repository_shown(walk)
    walk.app.shot("settings-agents-and-commands")
    # The arrow that can move: the shown repository may stand at either end.
    import pyatspi
    arrows = [node for name in ("next repository", "previous repository")
              for node in walk.tree.find_all(walk.root, "push button", name)
              if node.getState().contains(pyatspi.STATE_ENABLED)]
    if not arrows:
        raise StepFailed("neither repository arrow is enabled")
    walk.app.click_at(*walk.tree.centre(arrows[0]))
    wait_for(lambda: repository_shown(walk) not in (None, before), "another repository shown", timeout=5)
    no_error_line(walk)
    walk.count("settings-agents-and-commands")


def steps(walk):
    result = [
        ("Reach the inbox", walk.reach_inbox),
        ("Settings", lambda: open_settings(walk)),
    ]
    for index, (key, name, lines) in enumerate(PANES):
        # The notifications pane is reached by a click, the others by their keys.
        result.append(("Settings › " + name, pane(walk, key, name, lines, by_click=index == 2)))
    result += [
        ("Settings › agents and allowed commands", lambda: agents_and_commands(walk)),
        ("Settings › flip a switch", lambda: flip_a_switch(walk)),
        ("Settings › the switch kept", lambda: kept_after_leaving(walk)),
    ]
    return result
