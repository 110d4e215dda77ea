"""Every entry of the window's own menu, chosen from the window with the keys
a person uses, each shown to do its job. The key paths come from the menus
as the code builds them (window_menu.py); an entry without a check here
fails the walk."""

import json
import os
import pyatspi
import subprocess
import time

from desktop import StepFailed, wait_for
from parts.window_menu import key_path, read_menus

# Entries the menu hides in the demo's state; the keys pass over them. The
# missions panel exists only with missions beside each repository, and the
# demo keeps them in one place.
HIDDEN = {"Show Missions Panel"}


def choose(walk, menus, title):
    # The toolkit's popup menus are not on the accessibility bus: the button
    # is found there, the entries are reached with keys.
    walk.press("push button", "Menu")
    time.sleep(0.4)
    walk.app.key(*key_path(menus, title))
    walk.app.key("Return")
    time.sleep(0.6)


def width(walk, name):
    return walk.tree.extents(walk.find("push button", name, contains=True))[2]


def sidebar_rows(walk):
    rows = set()
    for node in walk.tree.find_all(walk.root, "list item"):
        try:
            if walk.tree.extents(node)[0] < 500:
                # Title and number: a row's age turns into "draft" once a
                # review is drafted for it in the background.
                rows.add(", ".join(walk.tree.name(node).split(", ")[:2]))
        except NotImplementedError:  # a row made anew while the list was read
            continue
    return rows


def stored_setting(walk, key):
    path = os.path.join(walk.app.desktop.home, "config", "Quillmore", "defaults.json")
    try:
        with open(path) as text:
            return json.load(text).get(key)
    except (OSError, ValueError):
        return None


def changed_region(before, after, x, y, w, h):
    out = subprocess.run(["/usr/bin/compare", "-metric", "RMSE", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          before, after, "null:"], capture_output=True, text=True)
    return float(out.stderr.split("(")[-1].rstrip(")") or 0) if "(" in out.stderr else 0.0


class MenuWalk:
    def __init__(self, walk):
        self.walk = walk
        self.menus = read_menus()
        self.shown_menus = [(menu, [title for title in entries if title not in HIDDEN])
                            for menu, entries in self.menus]
        self.text_width = None
        self.all_rows = None

    def menu_tip(self):
        """The Menu button's tip shows, and leaves the banners under the top
        bar readable and the controls on either side of the button in sight:
        none of them changes under it."""
        walk = self.walk
        words = [walk.find("label", "Dismissing security alerts", contains=True),
                 walk.find("label", "GitHub is having trouble", contains=True)]
        beside = [walk.find("push button", "Full screen"), walk.find("push button", "Hide sidebar"),
                  walk.find("push button", "juniper-hale / tidewater")]
        x, y, w, h = walk.tree.extents(walk.find("push button", "Menu"))
        subprocess.run(["xdotool", "mousemove", "--sync", str(int(x + w / 2)), str(int(y + 400))], check=True)
        time.sleep(0.6)
        before = walk.app.shot("menu-tip-before")
        subprocess.run(["xdotool", "mousemove", "--sync", str(int(x + w / 2)), str(int(y + h / 2))], check=True)
        time.sleep(1.2)  # the wait and the fade
        after = walk.app.shot("menu-tip")
        subprocess.run(["xdotool", "mousemove", "--sync", str(int(x + w / 2)), str(int(y + 400))], check=True)
        # Beside the button or below the banners, past their words.
        bottom = max(walk.tree.extents(label)[1] + walk.tree.extents(label)[3] for label in words) + 50
        if changed_region(before, after, int(x - 60), int(y - 10), int(w + 200), int(bottom - y + 10)) < 0.02:
            raise StepFailed("no tip showed by the Menu button")
        for label in words:
            lx, ly, lw, lh = walk.tree.extents(label)
            if changed_region(before, after, int(lx), int(ly), int(lw), int(lh)) > 0.005:
                raise StepFailed("the Menu button's tip covers the banner %r" % walk.tree.name(label))
        for control in beside:
            cx, cy, cw, ch = walk.tree.extents(control)
            if changed_region(before, after, int(cx), int(cy), int(cw), int(ch)) > 0.005:
                raise StepFailed("the Menu button's tip covers %r beside it" % walk.tree.name(control))

    def entry(self, title, check):
        def run():
            if check == self.bigger:
                self.text_width = width(self.walk, "Inbox")
            choose(self.walk, self.shown_menus, title)
            check()
            self.walk.count("menu " + title)
        return run

    # ---- the checks, one per entry ----

    def settings(self):
        self.walk.find("label", "Open at login")
        self.walk.find("label", "Start Quillmore when you log in.")

    def update_offer(self):
        # The check reads the demo's feed, which has 0.5.2; the bar offers it,
        # and the check asked for says so when it ends, in a toast a reader
        # hears as an alert.
        self.walk.find("alert", "Quillmore 0.5.2 is available", contains=True, timeout=30)
        self.walk.find("push button", "↑ v0.5.2 available", contains=True, timeout=30)

    def panel(self, command):
        def check():
            self.walk.find("label", command, contains=True)
            self.walk.app.key("Escape")
        return check

    def bigger(self):
        wait_for(lambda: width(self.walk, "Inbox") > self.text_width or None, "bigger text", timeout=5)

    def default_size(self):
        wait_for(lambda: width(self.walk, "Inbox") == self.text_width or None, "the default text size", timeout=5)

    def smaller(self):
        wait_for(lambda: width(self.walk, "Inbox") < self.text_width or None, "smaller text", timeout=5)
        self.walk.app.key("ctrl+0")

    def settled_rows(self):
        """The sidebar's rows once two reads agree: a list switching tabs fills
        over a few frames."""
        last = None
        for _ in range(20):
            rows = sidebar_rows(self.walk)
            if rows == last:
                return rows
            last = rows
            time.sleep(0.3)
        raise StepFailed("the sidebar's rows kept changing")

    def inbox(self):
        self.walk.find("list item", "tidewater #", contains=True)
        self.all_rows = self.settled_rows()

    def missions(self):
        self.walk.find("push button", "new mission", contains=True)

    def code(self):
        self.walk.find("list item", "tidewater, ", contains=True)
        self.walk.find("label", "javascript")

    def changes(self):
        self.walk.find("heading", "staged", contains=True)
        self.walk.find("list item", "README.md, modified, staged")

    def refresh(self):
        # A sync from the menu keeps the screen and its rows (Changes, here).
        self.walk.find("list item", "README.md, modified, staged")

    def switch_repository(self):
        # The repository menu is painted, not on the accessibility bus: it
        # shows as a change under the repository's name in the top bar.
        x, y, w, h = self.walk.tree.extents(self.walk.find("push button", "juniper-hale / tidewater"))
        path = self.walk.app.shot("menu-repositories")
        # The first Escape may go to the menu's search field.
        self.walk.app.key("Escape")
        time.sleep(0.4)
        self.walk.app.key("Escape")
        time.sleep(0.6)
        closed = self.walk.app.shot("menu-repositories-closed")
        if changed_region(path, closed, int(x), int(y + h + 20), 240, 180) < 0.02:
            raise StepFailed("no repository menu opened under the repository's name")

    def tab(self, name):
        def check():
            if self.all_rows is not None:
                wait_for(lambda: sidebar_rows(self.walk) != self.all_rows or None,
                         "the %s tab to show its own rows" % name, timeout=5)
            rows = self.settled_rows()
            if self.all_rows is not None and rows == self.all_rows:
                raise StepFailed("the %s tab shows the rows of all repositories" % name)
            if not rows:
                self.walk.find("label", "nothing", contains=True)
        return check

    def all_tab(self):
        if self.all_rows is None:
            return
        try:
            wait_for(lambda: sidebar_rows(self.walk) == self.all_rows or None, "the all tab", timeout=5)
        except StepFailed:
            rows = sidebar_rows(self.walk)
            raise StepFailed("the all tab doesn't show the inbox's rows: missing %s, extra %s"
                             % (sorted(self.all_rows - rows), sorted(rows - self.all_rows)))

    def new_mission(self):
        # The composer takes the keys as it does from its shortcut: typed
        # text lands in its field and Escape closes it.
        field = self.walk.find("text", "describe the outcome")
        wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED) or None, "the composer's field to take the keys",
                 timeout=5)
        self.walk.app.type("Check")
        wait_for(lambda: "Check" in field.queryText().getText(0, -1) or None, "typed text in the composer")
        self.walk.app.shot("menu-new-mission-composer")
        self.walk.app.key("ctrl+a", "BackSpace")
        self.walk.app.key("Escape")
        self.walk.gone("text", "describe the outcome")

    def showing_rows(self):
        return [node for node in self.walk.tree.find_all(self.walk.root, "list item", "tidewater #", contains=True)
                if self.walk.tree.showing(node)]

    def sidebar(self):
        # The inbox's list goes with the sidebar; the same entry shows it again.
        wait_for(lambda: not self.showing_rows() or None, "the sidebar's rows to go", timeout=5)
        self.walk.app.shot("menu-sidebar-hidden")
        choose(self.walk, self.shown_menus, "Hide Sidebar")
        wait_for(lambda: self.showing_rows() or None, "the sidebar's rows to come back", timeout=5)

    def opened(self, ending):
        def check():
            wait_for(lambda: any(line.endswith(ending) for line in self.walk.app.desktop.opened()) or None,
                     "the desktop asked to open …" + ending, timeout=5)
        return check

    def tour(self):
        self.walk.find("label", "1 / ", contains=True)
        self.walk.find("label", "TOUR")
        time.sleep(0.4)  # the card's move
        self.walk.app.shot("menu-tour-card")
        self.walk.app.key("Escape")
        self.walk.gone("label", "TOUR")

    def settings_pane(self, *texts):
        def check():
            for text in texts:
                self.walk.find(None, text)
        return check

    def shortcuts(self):
        self.settings_pane("Keyboard shortcuts", "EVERYWHERE")()
        # The pane opens at its top: its header shows whole in the list's view.
        header = self.walk.find("filler", "shortcuts")
        view = header.parent.parent.parent
        wait_for(lambda: self.walk.tree.extents(header)[1] >= self.walk.tree.extents(view)[1] or None,
                 "the shortcuts pane's header to show whole above its lines", timeout=3)

    def welcome(self):
        self.walk.find("label", "1 / 4", contains=True)
        time.sleep(0.6)  # the slide's fade
        self.walk.app.shot("menu-welcome")
        self.walk.app.key("Escape")
        self.walk.gone("label", "1 / 4", contains=True)
        self.walk.find("push button", "Inbox", contains=True)

    def close_window(self):
        # The walk's display has no tray to keep the application in, so
        # closing its one window quits it; a person then starts it again.
        app = self.walk.app
        wait_for(lambda: app.process.poll() is not None or None, "quillmore to close with its window", timeout=20)
        if app.process.returncode != 0:
            raise StepFailed("closing the window ended quillmore with %s" % app.process.returncode)
        app.start()
        self.walk.root = self.walk.tree.application(app.process.pid)
        self.walk.find("push button", "Inbox", contains=True, timeout=60)
        # No window manager gives the new window the keys.
        app.activate()

    def one_place(self, on):
        """Settings › missions: the "Missions in one place" switch, set to
        `on` with a click on its side of the switch."""
        walk = self.walk
        walk.app.key("ctrl+comma")
        walk.find("push button", "missions", timeout=20)
        walk.app.key("4")
        # Its switch is the line's last part: "on" on the left, "off" on the right.
        x, y, w, h = walk.tree.last_part(lambda: walk.find("list item", "Missions in one place", contains=True))
        walk.app.click_at(x + (w / 4 if on else 3 * w / 4), y + h / 2)
        wait_for(lambda: stored_setting(walk, "missionsInOnePlace") is on or None,
                 "missionsInOnePlace stored as %s" % on, timeout=5)
        walk.app.key("ctrl+1")
        walk.find("list item", "tidewater #", contains=True)

    def missions_panel(self):
        """With missions beside each repository, which brings the panel
        back, the menu hides the repository's missions panel and shows it
        again, the same entry both ways."""
        self.one_place(False)
        try:
            self.walk.find(None, "Missions panel")
            choose(self.walk, self.menus, "Show Missions Panel")
            self.walk.gone(None, "Missions panel")
            choose(self.walk, self.menus, "Show Missions Panel")
            self.walk.find(None, "Missions panel")
            self.walk.app.shot("menu-missions-panel")
        finally:
            self.one_place(True)
        self.walk.count("menu Show Missions Panel")

    def minimize(self):
        """The walk's display has no window manager, so one is started for
        this entry: the window goes to an icon, and comes back whole when it
        is mapped again, as a click on the icon does."""
        top = self.walk.tree.extents(self.walk.find("push button", "Menu"))[1]
        manager = subprocess.Popen(["twm", "-f", os.path.join(os.path.dirname(os.path.dirname(__file__)), "twmrc")],
                                   env=self.walk.app.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # Once the manager has framed the window: its title bar moves the window down.
            wait_for(lambda: self.walk.tree.extents(self.walk.find("push button", "Menu"))[1] > top,
                     "the window manager to frame the window", timeout=10)
            choose(self.walk, self.shown_menus, "Minimize")
            wait_for(lambda: not self.walk.app.visible(), "the window to go to an icon", timeout=10)
            self.walk.app.shot("menu-minimized")
            subprocess.run(["xdotool", "windowmap", "--sync", self.walk.app.window], check=True)
            wait_for(self.walk.app.visible, "the window back", timeout=10)
        finally:
            manager.terminate()
            manager.wait(5)
        self.walk.app.activate()
        self.walk.find("push button", "Menu")
        self.walk.app.shot("menu-minimize")
        self.walk.count("menu Minimize")

    def quit(self):
        choose(self.walk, self.shown_menus, "Quit Quillmore")
        wait_for(lambda: self.walk.app.process.poll() is not None or None, "quillmore to quit", timeout=20)
        if self.walk.app.process.returncode != 0:
            raise StepFailed("quillmore quit with %s" % self.walk.app.process.returncode)


def steps(walk):
    menu = MenuWalk(walk)
    checks = {
        "Check for Updates…": menu.update_offer,
        "Settings…": menu.settings,
        "New Repository on GitHub…": menu.panel("$ gh repo create"),
        "New Issue…": menu.panel("$ gh issue create"),
        "New Pull Request…": menu.panel("$ gh pr create"),
        "Bigger Text": menu.bigger,
        "Default Text Size": menu.default_size,
        "Smaller Text": menu.smaller,
        "Inbox": menu.inbox,
        "Missions": menu.missions,
        "Code": menu.code,
        "Changes": menu.changes,
        "Refresh": menu.refresh,
        "Switch Repository…": menu.switch_repository,
        "Inbox › Waiting": menu.tab("waiting"),
        "Inbox › Pulls": menu.tab("pulls"),
        "Inbox › Issues": menu.tab("issues"),
        "Inbox › Closed": menu.tab("closed"),
        "Inbox › All Repositories": menu.all_tab,
        "Hide Sidebar": menu.sidebar,
        "New Mission": menu.new_mission,
        "Open on GitHub": menu.opened("/juniper-hale/tidewater"),
        "Quillmore Tour": menu.tour,
        "Keyboard Shortcuts": menu.shortcuts,
        "Documentation": menu.opened("/docs"),
        "What's New": menu.settings_pane("Check automatically", "v0.5.1"),
        "Welcome to Quillmore": menu.welcome,
        "Close Window": menu.close_window,
    }
    # Quitting leaves the window; it chooses its entry itself.
    own = {"Show Missions Panel": menu.missions_panel, "Minimize": menu.minimize, "Quit Quillmore": menu.quit}
    # Not walked here: the feedback panel is walked from this menu in first_run.
    unwalked = {"Send Feedback…"}
    in_code = [title for _, entries in menu.menus for title in entries]
    unchecked = [title for title in in_code if title not in checks and title not in own and title not in unwalked]
    gone = [title for title in list(checks) + list(own) + list(unwalked) if title not in in_code]

    def agree():
        if unchecked or gone:
            raise StepFailed("the menus in code and the walk's checks differ: unchecked %s, gone %s"
                             % (unchecked, gone))

    out = [("Reach the inbox", walk.reach_inbox), ("The menus in code have a check each", agree),
           ("The Menu button's tip leaves the banners readable", menu.menu_tip)]
    out += [("Menu › " + title, menu.entry(title, check)) for title, check in checks.items() if title in in_code]
    out += [("Menu › " + title, run) for title, run in own.items() if title in in_code]
    return out
