"""The application's accessibility tree over AT-SPI, as a screen reader sees
it: controls found by role and name, their places on the screen, and counts
of what the tree holds."""

import collections
import time

import pyatspi

from desktop import StepFailed, wait_for

# Roles a person acts on or reads: each must carry a name.
CONTROLS = {"push button", "toggle button", "check box", "radio button", "combo box", "entry", "text",
            "page tab", "menu item", "list item", "link", "slider", "spin button", "table cell"}
# Lists, which must say what they hold.
LISTS = {"list", "list box"}
# Strips of page tabs, which must say what they switch.
TAB_LISTS = {"page tab list"}


def application(pid, timeout=90):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_for(find, "the application on the accessibility bus", timeout=timeout)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def selected(node):
    try:
        return node.getState().contains(pyatspi.STATE_SELECTED)
    except Exception:
        return False


def placed(node, depth=0):
    """Every node under `node` (itself included) that shows on screen, with its depth."""
    if node is None or depth > 60:
        return
    if depth > 0 and not showing(node):
        return
    yield node, depth
    for child in children(node):
        yield from placed(child, depth + 1)


def children(node):
    """The children of `node` that can be read; none when it went away."""
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(min(count, 5000)):
        try:
            yield node.getChildAtIndex(index)
        except Exception:
            continue


def walk(node):
    """Every node under `node` (itself included) that shows on screen."""
    for each, _ in placed(node):
        yield each


def walk_by_depth(node):
    """As walk(), the shallow nodes first: a toast shows for seconds near the
    top of the window, and reading the whole tree before it can take longer."""
    level = [node]
    for depth in range(61):
        below = []
        for each in level:
            if depth > 0 and not showing(each):
                continue
            yield each
            below.extend(children(each))
        if not below:
            return
        level = below


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def matching(app, role_name=None, name_text=None, contains=False):
    for node in (walk_by_depth if role_name == "alert" else walk)(app):
        if role_name and role(node) != role_name:
            continue
        text = name(node)
        if name_text is not None and not (name_text in text if contains else text == name_text):
            continue
        yield node


def find_all(app, role_name=None, name_text=None, contains=False):
    return list(matching(app, role_name, name_text, contains))


def find(app, role_name=None, name_text=None, contains=False, timeout=15):
    def first():
        # Each node read is a round trip to the application: stop at the first match.
        try:
            return next(matching(app, role_name, name_text, contains), None)
        except Exception:  # a node that went away while the tree was read
            return None
    return wait_for(first, "%s %r in the accessibility tree" % (role_name or "a node", name_text), timeout=timeout)


def centre(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        raise StepFailed("%s %r has no place on the screen" % (role(node), name(node)))
    return extents.x + extents.width / 2, extents.y + extents.height / 2


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def retried(read, attempts=3):
    """`read()`, read again when it fails: a list that makes its rows anew on
    a change can take a node away between finding it and reading its place."""
    for attempt in range(attempts):
        try:
            return read()
        except Exception:
            if attempt == attempts - 1:
                raise
            time.sleep(0.3)


def last_part(find_row, attempts=3):
    """Where the last part of a row is, the row found by `find_row`."""
    def read():
        row = find_row()
        return extents(row.getChildAtIndex(row.childCount - 1))
    return retried(read, attempts)


def description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def place(node):
    try:
        x, y, w, h = extents(node)
    except Exception:
        x = y = w = h = 0
    return "@%d,%d %dx%d" % (x, y, w, h)


def census(app):
    """Counts of the showing tree: roles and controls without a name, and
    where each unnamed control is (a list or a strip of page tabs without a
    name among them); then what else a reader stumbles on: a control read by
    its tip (its description is its name), a list whose rows are not list
    items."""
    roles = collections.Counter()
    unnamed = collections.Counter()
    places = []
    troubles = []
    for node in walk(app):
        kind = role(node)
        roles[kind] += 1
        called = name(node).strip()
        if kind in CONTROLS or kind in LISTS or kind in TAB_LISTS:
            if not called:
                unnamed[kind] += 1
                places.append("%s %s" % (kind, place(node)))
            elif kind in CONTROLS and description(node).strip() == called:
                troubles.append("%s %r %s is read by its tip" % (kind, called, place(node)))
        if kind in LISTS:
            # A scroll area's viewport is no row; a list of one child is an
            # empty list under its header; a list of groups each folded to its
            # heading (a diff's files, with their boxes) holds no items yet.
            rows = [role(child) for child in children(node) if role(child) != "filler"]
            if len(rows) > 1 and "list item" not in rows and not set(rows) <= {"heading", "check box"}:
                troubles.append("list %r %s holds %s, not list items" % (called, place(node), sorted(set(rows))))
    return roles, unnamed, places, troubles


def children(node):
    """The showing children of `node`."""
    try:
        count = min(node.childCount, 5000)
    except Exception:
        return []
    shown = []
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is not None and showing(child):
            shown.append(child)
    return shown


def dump(app, path):
    """The showing tree as indented lines of role, name and place, into `path`."""
    def line(node, depth):
        try:
            x, y, w, h = extents(node)
        except Exception:
            x = y = w = h = 0
        return "%s%s %r @%d,%d %dx%d" % ("  " * depth, role(node), name(node), x, y, w, h)
    with open(path, "w") as out:
        out.write("\n".join(line(node, depth) for node, depth in placed(app)) + "\n")
