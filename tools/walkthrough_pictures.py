#!/usr/bin/python3
"""Makes the welcome walkthrough's pictures (resources/walkthrough) from the
real executable on the demo, under an X server and a D-Bus session of its
own, as the walk does (tests/e2e): each slide's screen brought up with the
keys a person uses, and a 580 × 340 region of it cut out.

  walkthrough_pictures.py --app build/…/quillmore --demo build/…/standin/quillmore-demo [--out DIR]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from desktop import App, Demo, Desktop  # noqa: E402
from walk import run_on_display  # noqa: E402
from walker import Walk  # noqa: E402

# The size of a slide's picture frame.
WIDTH, HEIGHT = 580, 340


def parse():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--out", default=os.path.join(ROOT, "resources", "walkthrough"))
    args = parser.parse_args()
    args.app, args.demo, args.out = (os.path.abspath(path) for path in (args.app, args.demo, args.out))
    return args


def cut(walk, name, left, top, out):
    """Writes the region whose top-left corner is (left, top), kept on the
    screen, as the picture `name`."""
    time.sleep(1)  # the screen's fades and loads
    shot = walk.app.shot(name)
    screen = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                            check=True).stdout.split()
    left = max(0, min(int(left), int(screen[0]) - WIDTH))
    top = max(0, min(int(top), int(screen[1]) - HEIGHT))
    subprocess.run(["/usr/bin/convert", shot, "-crop", "%dx%d+%d+%d" % (WIDTH, HEIGHT, left, top), "+repage",
                    "-strip", os.path.join(out, name + ".png")], check=True)


def hide_notices(walk):
    """The demo's notices over the window are hidden, as a person who has read them."""
    while walk.tree.find_all(walk.root, "push button", "Hide"):
        walk.press("push button", "Hide")
        time.sleep(0.5)


def inbox(walk, out):
    """The window's top left: the inbox's list beside the page of the row chosen."""
    walk.press("list item", "lantern #41", contains=True)
    walk.find("heading", "Flush the batch exporter on shutdown")
    x, y, _, _ = walk.tree.extents(walk.find("filler", "Quillmore"))
    cut(walk, "inbox", x, y, out)


def review(walk, out):
    """A pull request's page: its state, its people and its conversation."""
    x, y, _, _ = walk.tree.extents(walk.find("heading", "Flush the batch exporter on shutdown"))
    cut(walk, "review", x - 30, y - 110, out)


def missions(walk, out):
    """The mission composer over the page, from its box to its choice of a start."""
    walk.app.key("ctrl+j")
    x, y, _, _ = walk.tree.extents(walk.find("text", "describe the outcome", contains=True))
    cut(walk, "missions", x - 60, y - 50, out)
    walk.app.key("Escape")


def search(walk, out):
    """The search palette over the inbox, listing what it finds."""
    walk.app.key("ctrl+k")
    x, y, _, _ = walk.tree.extents(walk.find("text", "gh search"))
    walk.find("list item", "Keep the build cache on disk", contains=True)
    cut(walk, "search", x - 160, y - 40, out)
    walk.app.key("Escape")


def inner(args):
    desktop = Desktop(tempfile.mkdtemp(prefix="quillmore-walkthrough-"))
    try:
        app = App(desktop, Demo(desktop, args.demo), args.app)
        app.activate()
        walk = Walk(app)
        walk.reach_inbox()
        hide_notices(walk)
        for make in (inbox, review, missions, search):
            make(walk, args.out)
        print("pictures in " + args.out)
        return 0
    finally:
        shutil.rmtree(desktop.shots, ignore_errors=True)
        desktop.close()


def main():
    args = parse()
    return inner(args) if os.environ.get("QUILLMORE_E2E_INNER") else run_on_display(__file__)


if __name__ == "__main__":
    sys.exit(main())
