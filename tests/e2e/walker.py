"""What every part of the walk shares: its steps, which fail without hiding
the others, and the ways a person and a screen reader reach a screen."""

import os
import time
import traceback

import tree
from desktop import StepFailed, log, wait_for


class Walk:
    def __init__(self, app):
        self.app = app
        self.tree = tree
        self.root = tree.application(app.process.pid)
        self.failures = []
        self.census = {}
        self._counted = False

    def step(self, name, run):
        log("— " + name)
        started = time.monotonic()
        self._counted = False
        try:
            run()
            # Every screen a step leaves on is read as a screen reader would.
            if not self._counted:
                self.count(name)
            troubles = self.app.troubles()
            if troubles:
                raise StepFailed("the application wrote:\n    " + "\n    ".join(troubles))
        except StepFailed as failure:
            self.failures.append("%s: %s" % (name, failure))
            log("  FAILED: %s" % failure)
        except Exception as failure:  # a broken step must not hide the others
            self.failures.append("%s: %r" % (name, failure))
            log("  FAILED: %r\n%s" % (failure, traceback.format_exc(limit=-3)))
        finally:
            log("  %.1f s" % (time.monotonic() - started))
            self.app.shot(name.lower().replace(" ", "-").replace("›", "").replace("--", "-"))

    def find(self, role, name=None, contains=False, timeout=15):
        return self.tree.find(self.root, role, name, contains, timeout=timeout)

    def described(self, role, text, timeout=15):
        """The showing node of `role` whose tip, its description, is `text`."""
        def first():
            try:
                return next((node for node in self.tree.matching(self.root, role)
                             if self.tree.description(node) == text), None)
            except Exception:  # the tree changed while it was read
                return None
        return wait_for(first, "%s described %r in the accessibility tree" % (role, text), timeout=timeout)

    def press_described(self, role, text):
        """Clicks the showing node of `role` whose tip is `text`: a control
        whose shown words name it, found by what its tip says it does."""
        return self._click(lambda: self.described(role, text))

    def press(self, role, name, contains=False):
        return self._click(lambda: self.find(role, name, contains))

    def press_last(self, role, name):
        """Of the showing nodes of `role` named `name` (a page's icon and a
        card's button named alike), clicks the last in the tree: the card's,
        which lies over the page."""
        def last():
            found = wait_for(lambda: self.tree.find_all(self.root, role, name) or None,
                             "%s %r in the accessibility tree" % (role, name))
            return found[-1]
        return self._click(last)

    def _click(self, find):
        # A node found a moment ago may have been made anew since: find again.
        for attempt in range(3):
            node = find()
            try:
                place = self.tree.centre(node)
                break
            except StepFailed:
                raise
            except Exception:
                if attempt == 2:
                    raise
                time.sleep(0.3)
        self.app.click_at(*place)
        return node

    def reach_inbox(self):
        """A fresh home starts on the welcome slides and the checklist; a part
        that walks elsewhere passes them as a person in a hurry does, and
        closes the tour, whose first card comes a moment after the inbox (a
        tour left running would take Return and Escape from every field)."""
        self.find("label", "1 / 4", contains=True, timeout=30)
        for _ in range(4):
            self.app.key("Right")
        self.find(None, "open inbox", contains=True)
        self.app.key("Return")
        self.find("push button", "Inbox", contains=True, timeout=30)
        try:
            self.find("label", "TOUR", timeout=5)
        except StepFailed:
            return
        self.app.key("Escape")
        self.gone("label", "TOUR")

    def gone(self, role, name, contains=False, timeout=10):
        """Waits until no showing node of `role` is named `name`."""
        deadline = time.monotonic() + timeout
        while self._showing(role, name, contains):
            if time.monotonic() > deadline:
                raise StepFailed("%s %r is still on screen" % (role, name))
            time.sleep(0.2)

    def _showing(self, role, name, contains):
        try:
            return self.tree.find_all(self.root, role, name, contains)
        except Exception:  # the tree changed while it was read
            return True

    def dump(self, name):
        self.tree.dump(self.root, os.path.join(self.app.desktop.shots, "tree-" + name + ".txt"))

    def section(self, keys, expect, name):
        def run():
            self.app.key(keys)
            time.sleep(1.5)
            self.dump(name)
            for text in expect:
                self.find(None, text, contains=True)
            self.count(name)
        return run

    def open_row(self, row, title, name):
        """Opens an inbox row by a click where the screen reader says it is,
        and waits for its page's title."""
        def run():
            self.app.key("ctrl+1")
            self.press("list item", row, contains=True)
            time.sleep(1)
            self.find("heading", title, contains=True)
            self.dump(name)
            self.count(name)
        return run

    def count(self, name):
        """What a screen reader finds on the screen: roles, list items, and
        unnamed controls, which fail the step: a reader can't tell them apart."""
        self._counted = True
        roles, unnamed, places, troubles = self.tree.census(self.root)
        if places or troubles:
            # A list mid-rebuild shows a row for a moment before its text: read again.
            time.sleep(0.5)
            roles, unnamed, places, troubles = self.tree.census(self.root)
        self.census[name] = (roles, unnamed)
        log("  %d nodes, %d list items, %d unnamed controls (%s)" % (
            sum(roles.values()), roles.get("list item", 0), sum(unnamed.values()),
            ", ".join("%s %d" % item for item in sorted(unnamed.items())) or "none"))
        if places:
            raise StepFailed("controls without a name: " + "; ".join(places))
        if troubles:
            raise StepFailed("; ".join(troubles))
