#!/usr/bin/python3
"""Walks the real quillmore executable as a person would: a fresh home on the
demo, under an X server and a D-Bus session of its own, driven with real
input (xdotool) and read through the accessibility tree (AT-SPI) and
screenshots. Each step fails when its screen isn't reached, when it paints
without its content, or when the application writes trouble to its log.
One run walks one part (tests/e2e/parts), so that parts run side by side.

  walk.py --app build/…/quillmore --demo build/…/standin/quillmore-demo --part NAME [--shots DIR]
"""

import argparse
import importlib
import json
import os
import random
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from desktop import App, Demo, Desktop, StepFailed  # noqa: E402
from parts import NAMES  # noqa: E402


def parse():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--part", required=True, choices=NAMES)
    parser.add_argument("--shots", default=os.path.join(os.getcwd(), "e2e-shots"))
    args = parser.parse_args()
    args.app, args.demo = os.path.abspath(args.app), os.path.abspath(args.demo)
    args.shots = os.path.join(os.path.abspath(args.shots), args.part)
    return args


def start_xvfb():
    """An X server on a display of its own, once a client can reach it. The
    number is drawn from a wide range rather than taken as the first free
    one: walks side by side that start as another ends have been seen to be
    handed a display that was gone a moment later. The server and its
    display, or none."""
    for _ in range(5):
        number = random.randrange(1000, 30000)
        if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
            continue
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-displayfd", str(write), "-screen", "0", "1600x1000x24",
                                 "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        display = b""
        while not display.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                break
            display += chunk
        os.close(read)
        name = ":%d" % number
        if display.strip() == str(number).encode() and xvfb.poll() is None and subprocess.run(
                ["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=name),
                capture_output=True).returncode == 0:
            return xvfb, name
        xvfb.terminate()
        xvfb.wait()
        time.sleep(1)
    return None, None


# The inner run's exit status when the application could not reach the X
# server it was given: a display lost before the walk began, worth one more try.
LOST_DISPLAY = 75


def outer(args):
    """Starts the X server, then this script again inside a D-Bus session; once
    more on a new server when the first was lost before the walk began."""
    status = run_on_display()
    if status == LOST_DISPLAY:
        print("the X server was lost before the walk began: once more on a new one", file=sys.stderr)
        status = run_on_display()
    return status


def run_on_display(script=__file__):
    """Runs `script` again, with this run's arguments, inside a D-Bus session
    on an X server of its own, with QUILLMORE_E2E_INNER set; its exit status."""
    xvfb, display = start_xvfb()
    if not xvfb:
        print("Xvfb did not start", file=sys.stderr)
        return 1
    runtime = os.path.join("/tmp", "quillmore-e2e-runtime-%d" % os.getpid())
    try:
        env = dict(os.environ, DISPLAY=display, QUILLMORE_E2E_INNER="1")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(script), *sys.argv[1:]],
                               env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(runtime, ignore_errors=True)


def inner(args):
    desktop = Desktop(args.shots)
    try:
        demo = Demo(desktop, args.demo)
        try:
            app = App(desktop, demo, args.app)
        except StepFailed as failure:
            if "could not connect to display" in str(failure):
                print(failure, file=sys.stderr)
                return LOST_DISPLAY
            raise
        app.activate()
        from walker import Walk
        walk = Walk(app)
        for name, run in importlib.import_module("parts." + args.part).steps(walk):
            walk.step(name, run)
        # What a screen reader found on each screen, roles and unnamed controls by role.
        with open(os.path.join(args.shots, "census.json"), "w") as out:
            json.dump({name: {"roles": roles, "unnamed": unnamed} for name, (roles, unnamed) in walk.census.items()},
                      out, indent=1, sort_keys=True)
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
