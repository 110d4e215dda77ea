#!/usr/bin/python3
"""Walks the real quillmore executable as a person would: a fresh home on the
demo, under an X server and a D-Bus session of its own, driven with real
input (xdotool) and read through the accessibility tree (AT-SPI) and
screenshots. Each step fails when its screen isn't reached, when it paints
without its content, or when the application writes trouble to its log.

  walk.py --app build/…/quillmore --demo build/…/standin/quillmore-demo [--shots DIR]
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from desktop import App, Demo, Desktop, StepFailed, deviation, log, wait_for  # noqa: E402


# The page's way to its checks tab: the status strip's checks button.
PULL_TABS = ("checks",)


def parse():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--shots", default=os.path.join(os.getcwd(), "e2e-shots"))
    args = parser.parse_args()
    args.app, args.demo, args.shots = (os.path.abspath(path) for path in (args.app, args.demo, args.shots))
    return args


def outer(args):
    """Starts the X server, then this script again inside a D-Bus session."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        display += chunk
    os.close(read)
    try:
        if not display.strip():
            print("Xvfb did not start", file=sys.stderr)
            return 1
        env = dict(os.environ, DISPLAY=":" + display.decode().strip(), QUILLMORE_E2E_INNER="1")
        runtime = os.path.join("/tmp", "quillmore-e2e-runtime-%d" % os.getpid())
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
                               env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()


class Walk:
    def __init__(self, app):
        self.app = app
        import tree
        self.tree = tree
        self.root = tree.application(app.process.pid)
        self.failures = []
        self.census = {}

    def step(self, name, run):
        log("— " + name)
        try:
            run()
            troubles = self.app.troubles()
            if troubles:
                raise StepFailed("the application wrote:\n    " + "\n    ".join(troubles))
        except StepFailed as failure:
            self.failures.append("%s: %s" % (name, failure))
            log("  FAILED: %s" % failure)
        except Exception as failure:  # a broken step must not hide the others
            self.failures.append("%s: %r" % (name, failure))
            log("  FAILED: %r" % (failure,))
        finally:
            self.app.shot(name.lower().replace(" ", "-").replace("›", "").replace("--", "-"))

    def press(self, role, name, contains=False):
        node = self.tree.find(self.root, role, name, contains)
        self.app.click_at(*self.tree.centre(node))
        return node

    # ---- the welcome screen ----

    def welcome_slides(self):
        titles = []
        for index in range(4):
            counter = self.tree.find(self.root, "label", "%d / 4" % (index + 1), contains=True)
            x, y, w, h = self.tree.extents(counter)
            time.sleep(0.6)  # the slide's fade
            path = self.app.shot("welcome-slide-%d" % (index + 1))
            # The picture sits in a 580 × 340 frame centred under the texts.
            left = int(x + w / 2 - 290)
            best = max(deviation(path, left, int(y) + top, 580, 340) for top in range(60, 260, 20))
            if best < 0.04:
                raise StepFailed("slide %d shows an empty picture frame" % (index + 1))
            titles.append(best)
            self.app.key("Right")
        log("  pictures' variation: " + ", ".join("%.3f" % t for t in titles))

    def checklist_to_inbox(self):
        self.tree.find(self.root, None, "open inbox", contains=True)
        self.app.key("Return")
        self.tree.find(self.root, "push button", "Inbox", contains=True, timeout=30)

    # ---- the window's own menu ----

    def window_menu(self):
        self.app.key("Escape")  # the tour's first card
        self.press("push button", "Menu")
        try:
            time.sleep(0.5)
            path = self.app.shot("window-menu-open")
            x, y = self.tree.centre(self.tree.find(self.root, "push button", "Menu"))
            if deviation(path, int(x), int(y) + 20, 80, 120) < 0.05:
                raise StepFailed("the menu did not open under its button")
            # The toolkit's menus are reached with the keys a person uses: the
            # last menu is Help, opened on its first entry; "Send Feedback…" is
            # the fifth.
            self.app.key("Up", "Right")
            for _ in range(4):
                self.app.key("Down")
            self.app.key("Return")
            self.tree.find(self.root, "label", "$ quillmore feedback", contains=True)
        finally:
            # A menu left open would take the keys of the steps after.
            self.app.key("Escape")
            self.app.key("Escape")

    def open_row(self, row, title, name):
        """Opens an inbox row by a click where the screen reader says it is,
        and waits for its page's title."""
        def run():
            self.app.key("ctrl+1")
            self.press("list item", row, contains=True)
            time.sleep(1)
            self.tree.find(self.root, "label", title, contains=True)
            self.dump(name)
            self.count(name)
        return run

    # ---- Code › Actions: a workflow started by hand ----

    def release_inputs(self):
        self.app.key("Escape")
        self.press("push button", "Code")
        time.sleep(1.5)
        # The tab strip paints its words, so no control names "actions": it sits
        # 374 points into the strip, whose row is 58 points under the facts' labels.
        x, y, _, h = self.tree.extents(self.tree.find(self.root, "label", "branch"))
        self.app.click_at(x - 12 + 374, y + h / 2 + 58)
        time.sleep(1.5)
        self.dump("code-actions")
        # The card's inputs went missing from the second opening on.
        for time_ in ("first", "second"):
            self.press("push button", "Run it on main, with its inputs")
            time.sleep(0.8)  # the card's fade
            self.dump("release-inputs")
            path = self.app.shot("release-inputs-" + time_)
            for name in ("version", "channel", "dry-run", "retries"):
                x, y, w, h = self.tree.extents(self.tree.find(self.root, "label", name))
                if deviation(path, x, y, max(w, 1), max(h, 1)) < 0.05:
                    raise StepFailed("the start card, opened a %s time, paints the input %r without its name"
                                     % (time_, name))
            self.app.key("Escape")
            time.sleep(0.5)

    def dump(self, name):
        self.tree.dump(self.root, os.path.join(self.app.desktop.shots, "tree-" + name + ".txt"))

    def section(self, keys, expect, name):
        def run():
            self.app.key(keys)
            time.sleep(1.5)
            self.dump(name)
            for text in expect:
                self.tree.find(self.root, None, text, contains=True)
            self.count(name)
        return run

    def count(self, name):
        """What a screen reader finds on the screen: roles, list items, and
        unnamed controls, which fail the step: a reader can't tell them apart."""
        roles, unnamed, places = self.tree.census(self.root)
        self.census[name] = (roles, unnamed)
        log("  %d nodes, %d list items, %d unnamed controls (%s)" % (
            sum(roles.values()), roles.get("list item", 0), sum(unnamed.values()),
            ", ".join("%s %d" % item for item in sorted(unnamed.items())) or "none"))
        if places:
            raise StepFailed("controls without a name: " + "; ".join(places))

    # ---- a pull request ----

    def pull_request(self):
        """Opens the inbox's first conversation with "j" and Return, as a
        person at the keyboard would, and finds the page's tabs and reply box."""
        self.tree.find(self.root, "list item", None)
        self.app.key("j")
        self.app.key("Return")
        time.sleep(1.5)
        self.dump("pull-request")
        for tab in PULL_TABS:
            self.tree.find(self.root, "push button", tab, contains=True)
        self.tree.find(self.root, "text", "reply…")
        self.count("pull-request")


def inner(args):
    desktop = Desktop(args.shots)
    try:
        demo = Demo(desktop, args.demo)
        app = App(desktop, demo, args.app)
        app.activate()
        walk = Walk(app)
        walk.step("Welcome slides", walk.welcome_slides)
        walk.step("Checklist to the inbox", walk.checklist_to_inbox)
        walk.step("Window menu › Help › Send Feedback", walk.window_menu)
        walk.step("Missions", walk.section("ctrl+2", [], "missions"))
        walk.step("Code", walk.section("ctrl+3", [], "code"))
        walk.step("Code › Actions › Run Release", walk.release_inputs)
        walk.step("Changes", walk.section("ctrl+4", [], "changes"))
        walk.step("Settings", walk.section("ctrl+comma", [], "settings"))
        walk.step("Inbox", walk.section("ctrl+1", [], "inbox"))
        walk.step("A pull request", walk.open_row("tidewater #17", "Cache parsed front matter between builds", "pull"))
        walk.step("An issue", walk.open_row("#19 Broken links", "Broken links when a page title contains a slash",
                                            "issue"))
        walk.step("A pull request from the keyboard", walk.pull_request)
        if walk.failures:
            print("\n%d step(s) failed:" % len(walk.failures))
            for failure in walk.failures:
                print("  " + failure)
            print("log: " + app.log_path)
            with open(app.log_path, errors="replace") as text:
                sys.stdout.write(text.read()[-4000:])
            return 1
        print("every step passed; screenshots in " + args.shots)
        return 0
    finally:
        desktop.close()


def main():
    args = parse()
    if os.environ.get("QUILLMORE_E2E_INNER"):
        return inner(args)
    return outer(args)


if __name__ == "__main__":
    sys.exit(main())
