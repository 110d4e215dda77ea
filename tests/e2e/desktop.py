"""A desktop of its own for the real quillmore executable: an X server
(Xvfb), a D-Bus session with the accessibility bus, a runtime folder and a
fresh home, the demo's GitHub, and the application started as `./dev run`
starts it on demo data. Input goes through xdotool, pictures through
ImageMagick's import, and controls are found over AT-SPI by role and name.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Lines of the application's log that mean something went wrong on a screen.
TROUBLE = re.compile(
    r"(QWidget::|QPainter::|QObject::|QLayout|QPixmap|QImage|QFont|QAccessible|qrc:|"
    r"^qt\.|Warning|warning:|runtime error|AddressSanitizer|Couldn't|can't|cannot)",
    re.IGNORECASE)
# Lines Qt writes that say nothing about the application.
NOISE = re.compile(
    r"(qt\.qpa\.xcb: X server does not support XInput|"
    r"qt\.qpa\.wayland|"
    r"QStandardPaths: XDG_RUNTIME_DIR|"
    r"qt\.accessibility\.atspi: Could not find accessible on path|"
    r"qt\.qpa\.xcb: QXcbConnection: XCB error: 3 \(BadWindow\))")


class StepFailed(Exception):
    pass


def wait_for(condition, what, timeout=20.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailed("timed out waiting for " + what)
        time.sleep(interval)


class Desktop:
    """The X server and the folders; D-Bus comes from dbus-run-session around
    the process that drives (see walk.py)."""

    def __init__(self, shots):
        self.shots = shots
        os.makedirs(shots, exist_ok=True)
        self.tmp = tempfile.mkdtemp(prefix="quillmore-e2e-")
        self.home = os.path.join(self.tmp, "home")
        for sub in ("config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(self.home, sub), mode=0o700)
        self.processes = []
        # The desktop's opener: pages and folders the application hands to the
        # desktop are written down instead of opened (see opened()).
        self.bin = os.path.join(self.tmp, "bin")
        self.opened_path = os.path.join(self.tmp, "opened.txt")
        os.makedirs(self.bin)
        opener = os.path.join(self.bin, "xdg-open")
        with open(opener, "w") as script:
            script.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened_path)
        os.chmod(opener, 0o755)

    def opened(self):
        """What the application asked the desktop to open, in order."""
        try:
            with open(self.opened_path) as lines:
                return lines.read().splitlines()
        except FileNotFoundError:
            return []

    def env(self):
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
        })
        return env

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Demo:
    """The demo's GitHub, agent, login shell and clone, as ./dev run gives them."""

    def __init__(self, desktop, demo_program):
        self.desktop = desktop
        env = desktop.env()
        subprocess.run([os.path.join(ROOT, "standin", "demo-changes"), desktop.home], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        self.process = subprocess.Popen([demo_program], env=env, stdout=subprocess.PIPE, text=True)
        desktop.processes.append(self.process)
        self.api_root = self.process.stdout.readline().strip()
        if not self.api_root:
            raise StepFailed("the demo's GitHub did not start")

    def app_env(self):
        env = self.desktop.env()
        bin_dir = os.path.join(ROOT, "standin", "bin")
        env.update({
            "QUILLMORE_API_ROOT": self.api_root,
            "QUILLMORE_SERVICE_ROOT": self.api_root,
            "QUILLMORE_STATUS_ROOT": self.api_root,
            "QUILLMORE_FEED_URL": self.api_root.rstrip("/") + "/feed.xml",
            "QUILLMORE_GH": os.path.join(bin_dir, "gh"),
            "SHELL": os.path.join(bin_dir, "login-shell"),
            "PATH": self.desktop.bin + ":" + bin_dir + ":" + os.environ.get("PATH", ""),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
        })
        return env


class Notices:
    """The desktop's notification service (notices.py) from the moment it is
    made: the banners the application asked it for, and a click on one."""

    def __init__(self, desktop):
        self.path = os.path.join(desktop.tmp, "notices.jsonl")
        self.process = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "notices.py"),
                                         self.path], stdout=subprocess.PIPE, text=True)
        desktop.processes.append(self.process)
        if self.process.stdout.readline().strip() != "ready":
            raise StepFailed("the notification service did not start")

    def shown(self):
        try:
            with open(self.path) as lines:
                return [json.loads(line) for line in lines]
        except FileNotFoundError:
            return []

    def click(self, banner):
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        bus.call_sync("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                      "org.quillmore.WalkNotices", "Click", GLib.Variant("(u)", (banner["id"],)), None,
                      Gio.DBusCallFlags.NONE, 5000, None)


class App:
    """The quillmore executable in the demo, its log, and the ways a person
    and a screen reader reach it."""

    def __init__(self, desktop, demo, program):
        self.desktop = desktop
        self.log_path = os.path.join(desktop.tmp, "quillmore.log")
        self.log = open(self.log_path, "w")
        self.program, self.env = program, demo.app_env()
        self.read_lines = 0
        self.start()

    def start(self):
        """Starts the executable on the desktop's home; again after it quit,
        as a person starts it again."""
        self.process = subprocess.Popen([self.program], env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                        cwd=self.desktop.home)
        self.desktop.processes.append(self.process)
        self.window = wait_for(self._window, "the main window", timeout=180)

    def visible(self):
        """Whether the window is mapped and showing."""
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True).stdout.split()
        return self.window in shown

    def _window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True)
        if self.process.poll() is not None:
            with open(self.log_path, errors="replace") as log:
                tail = log.read()[-3000:]
            raise StepFailed("quillmore exited with %s; its log ends:\n%s" % (self.process.returncode, tail))
        ids = found.stdout.split()
        return ids[-1] if ids else None

    # ---- the log ----

    def troubles(self):
        """Lines the application wrote since the last call that tell of trouble."""
        with open(self.log_path, errors="replace") as log:
            lines = log.read().splitlines()
        fresh = lines[self.read_lines:]
        self.read_lines = len(lines)
        return [line for line in fresh if TROUBLE.search(line) and not NOISE.search(line)]

    # ---- input ----

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
        time.sleep(0.25)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
        time.sleep(0.2)

    def move_to(self, x, y):
        """xdotool's arguments that put the pointer on (x, y) and wait until it is
        there. Its --sync waits for the pointer to leave where it stands, so on
        the spot it already stands on it would wait out its own 15 s."""
        x, y = int(x), int(y)
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
        here = dict(line.split("=", 1) for line in out.split() if "=" in line)
        if (here.get("X"), here.get("Y")) == (str(x), str(y)):
            return ["mousemove", str(x), str(y)]
        return ["mousemove", "--sync", str(x), str(y)]

    def click_at(self, x, y):
        subprocess.run(["xdotool", *self.move_to(x, y), "click", "1"], check=True)
        time.sleep(0.3)

    def scroll(self, x, y, clicks, down=True):
        """Turns the mouse wheel over (x, y)."""
        subprocess.run(["xdotool", *self.move_to(x, y),
                        "click", "--repeat", str(clicks), "--delay", "30", "5" if down else "4"], check=True)
        time.sleep(0.3)

    def leave(self):
        """Gives the keyboard to the desktop's root window, as a person who
        turns to another window: the application is no longer active."""
        root = subprocess.run(["xdotool", "search", "--maxdepth", "0", "--name", ""], capture_output=True,
                              text=True).stdout.split()
        if not root:
            raise StepFailed("no root window")
        subprocess.run(["xdotool", "windowfocus", "--sync", root[0]], check=False, stderr=subprocess.DEVNULL)

    def activate(self):
        subprocess.run(["xdotool", "windowactivate", "--sync", self.window], check=False,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False, stderr=subprocess.DEVNULL)

    # ---- pictures ----

    def shot(self, name):
        path = os.path.join(self.desktop.shots, name + ".png")
        subprocess.run(["/usr/bin/import", "-window", "root", path], check=True)
        return path


def deviation(path, x, y, w, h):
    """How much the pixels of a region of a picture vary (0 for a flat fill)."""
    out = subprocess.run(["/usr/bin/convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "gray",
                          "-format", "%[fx:standard_deviation]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout.strip() or 0)


def log(text):
    print(text, flush=True)
    sys.stdout.flush()
