#!/usr/bin/env python3
"""Checks that the includes of src/ keep to the folders' layers.

    .ci/include_layers.py [--src DIR]   check a tree (default: this repository's src/)
    .ci/include_layers.py --self-check  prove the check passes here and fails on planted includes

Rules (docs/ARCHITECTURE.md, "Folders"):
- A state folder (anything outside ui/ and app/) includes no view (ui/) and no shell (app/) header,
  and the bottom layers include only the layers below them.
- A view folder (ui/<name>/) includes no app/ header and, of the other view folders, only those its
  row below names: the kit, and shared parts of a lower row. A new view folder needs a row.
- The kit includes no feature state: outside itself only core/, platform/, markdown/ (data and the
  picture loader) and the model's core objects (model/).
- A state folder includes only folders of its own floor or a lower one (the state floors' table
  below). A new state folder needs a row.
- Only app/ and main.cpp include root/app_model.h.
- The folders' include graph (state and view) has no cycle besides the known ones listed below,
  which the check prints; a new cycle, or a known one that grows, fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The view folders each view folder may include besides its own. Rows are layers: a folder names
# only folders of rows above it, so the table has no cycle (checked below).
VIEW_FOLDERS = {
    "ui/kit": set(),
    "ui/markdown": {"ui/kit"},
    "ui/replies": {"ui/kit"},
    "ui/pulls": {"ui/kit"},
    "ui/shell": {"ui/kit"},
    "ui/attention": {"ui/kit"},
    "ui/bulk": {"ui/kit"},
    "ui/conflicts": {"ui/kit"},
    "ui/compose": {"ui/kit", "ui/shell"},
    "ui/diff": {"ui/kit", "ui/markdown", "ui/replies"},
    "ui/timeline": {"ui/kit", "ui/markdown", "ui/replies", "ui/diff"},
    "ui/ask": {"ui/kit", "ui/markdown"},
    "ui/workflows": {"ui/kit", "ui/markdown"},
    "ui/admin": {"ui/kit", "ui/shell", "ui/markdown", "ui/diff"},
    "ui/batches": {"ui/kit", "ui/shell", "ui/markdown", "ui/replies", "ui/diff", "ui/timeline"},
    # The screens: each composes parts, none includes another screen.
    "ui/page": {"ui/kit", "ui/markdown", "ui/replies", "ui/diff", "ui/timeline", "ui/pulls", "ui/workflows"},
    "ui/inbox": {"ui/kit", "ui/shell", "ui/attention", "ui/compose"},
    "ui/missions": {"ui/kit", "ui/shell", "ui/markdown", "ui/diff", "ui/batches"},
    "ui/changes": {"ui/kit", "ui/shell", "ui/diff", "ui/ask", "ui/timeline"},
    "ui/code": {"ui/kit", "ui/shell", "ui/markdown", "ui/diff", "ui/ask", "ui/timeline", "ui/replies", "ui/workflows", "ui/admin"},
    "ui/settings": {"ui/kit", "ui/shell", "ui/markdown"},
    "ui/services": {"ui/kit", "ui/shell", "ui/markdown"},
    "ui/desktop": {"ui/kit", "ui/shell"},
    "ui/onboarding": {"ui/kit", "ui/shell"},
}

# What the kit may include outside the view folders: besides the bottom and the model's core
# objects, Markdown as data and the picture loader, and the backdrops' pure generators (no
# widgets, nothing of a feature).
KIT_STATE = {"core", "platform", "model", "markdown", "onboarding"}

# The bottom layers and the only folders each may include besides its own.
BOTTOM_LAYERS = {
    "core": set(),
    "platform": {"core"},
    "process": {"core", "platform"},
    "github": {"core", "platform", "process"},
}

# The state folders' floors, lowest first. A folder includes only folders of its own floor and the
# floors below; the folders of one floor may include each other as long as they form no cycle.
STATE_FLOORS = [
    ("the bottom", {"core", "platform", "process", "github"}),
    ("records", {"records", "markdown"}),
    ("core state", {"model"}),
    ("agents", {"agents"}),
    ("features", {"inbox", "missions", "attention", "pulls", "pulls/writes", "pulls/diff", "pulls/reviews",
                  "admin"}),
    ("opening", {"opening"}),
    ("what opens", {"palette", "composer", "onboarding", "compose", "pulls/replies", "pulls/timeline",
                    "pulls/page", "agenthelp", "code", "missions/page", "workingcopy", "changes/review",
                    "changes", "settings", "services", "desktop", "bulk", "workflows", "batches"}),
    ("the root", {"root"}),
]
FLOOR = {folder: number for number, (_, folders) in enumerate(STATE_FLOORS) for folder in folders}

# Cycles of folders that are known and not yet taken apart. The check prints them; a cycle that is
# not within one of these fails.
KNOWN_CYCLES = []

ROOT_MODEL = "root/app_model.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def top(folder):
    return folder.split("/", 1)[0]


def table_cycle():
    """A cycle among the view rows, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for below in sorted(VIEW_FOLDERS.get(folder, ())):
            if state.get(below) == "open":
                return path + [below]
            if below not in state:
                found = visit(below, path + [below])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(VIEW_FOLDERS):
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


def problem(folder, included):
    """Why `folder` may not include `included` (a path under src/), or None."""
    target = os.path.dirname(included)
    if not target or target == folder:
        return None
    if folder in ("", "app"):
        return None
    if included == ROOT_MODEL:
        return "only app/ and main.cpp include the root model"
    if top(folder) != "ui":
        if top(target) in ("ui", "app"):
            return "a state folder includes no view or shell header"
        if folder not in FLOOR:
            return "src/%s/ has no row in the state floors' table" % folder
        if folder in BOTTOM_LAYERS and target not in BOTTOM_LAYERS[folder]:
            return "%s/ includes only %s" % (folder, ", ".join(sorted(BOTTOM_LAYERS[folder])) or "itself")
        if FLOOR.get(target, -1) > FLOOR[folder]:
            return "%s/ (floor \"%s\") includes nothing of the floor above it, \"%s\"" % (
                folder, STATE_FLOORS[FLOOR[folder]][0], STATE_FLOORS[FLOOR[target]][0])
        return None
    if folder not in VIEW_FOLDERS:
        return "src/%s/ has no row in the view folders' table" % folder
    if target == "app" or top(target) == "app":
        return "a view includes no app/ header"
    if top(target) == "ui":
        if target not in VIEW_FOLDERS[folder]:
            return "%s/ may include of the views only %s" % (
                folder, ", ".join(sorted(VIEW_FOLDERS[folder])) or "itself")
        return None
    if folder == "ui/kit" and top(target) not in KIT_STATE:
        return "the kit includes no feature state"
    return None


def include_graph(src):
    """Folder -> {included folder -> [the files whose includes make the edge]}."""
    graph = {}
    for dirpath, _, files in os.walk(src):
        folder = os.path.relpath(dirpath, src).replace(os.sep, "/")
        if folder == ".":
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(dirpath, name), encoding="utf-8") as text:
                for line in text:
                    match = INCLUDE.match(line)
                    target = os.path.dirname(match.group(1)) if match else ""
                    if target and target != folder and os.path.isdir(os.path.join(src, target)):
                        graph.setdefault(folder, {}).setdefault(target, []).append(folder + "/" + name)
    return graph


def cycles(graph):
    """The strongly connected sets of two or more folders, each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(folder):
        index[folder] = low[folder] = len(index)
        stack.append(folder)
        on_stack.add(folder)
        for target in sorted(graph.get(folder, {})):
            if target not in index:
                visit(target)
                low[folder] = min(low[folder], low[target])
            elif target in on_stack:
                low[folder] = min(low[folder], index[target])
        if low[folder] == index[folder]:
            members = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.append(member)
                if member == folder:
                    break
            if len(members) > 1:
                found.append(sorted(members))

    for folder in sorted(graph):
        if folder not in index:
            visit(folder)
    return sorted(found)


def cycle_report(src):
    """Lines that name each cycle; the second value is whether one of them is new."""
    graph = include_graph(src)
    lines, new = [], False
    for members in cycles(graph):
        known = any(set(members) <= known_set for known_set in KNOWN_CYCLES)
        new = new or not known
        lines.append("include cycle%s: %s" % (" (known)" if known else "", ", ".join(members)))
        for folder in members:
            for target in sorted(graph[folder]):
                if target in members:
                    files = graph[folder][target]
                    shown = ", ".join(sorted(set(files))) if not known else "%d include(s)" % len(files)
                    lines.append("    %s -> %s: %s" % (folder, target, shown))
    return lines, new


def check(src):
    failures = []
    for dirpath, _, files in os.walk(src):
        folder = os.path.relpath(dirpath, src).replace(os.sep, "/")
        folder = "" if folder == "." else folder
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    why = problem(folder, match.group(1))
                    if why:
                        shown = os.path.relpath(path, os.path.dirname(src))
                        failures.append("%s:%d: includes \"%s\": %s" % (shown, number, match.group(1), why))
    return failures


def self_check(src):
    """The check passes on this tree and fails on each planted wrong include."""
    plants = [
        ("ui/missions", '#include "ui/inbox/conversations_screen.h"'),
        ("ui/page", '#include "app/main_view.h"'),
        ("ui/kit", '#include "missions/mission_list.h"'),
        ("ui/kit", '#include "ui/shell/status_bar.h"'),
        ("ui/markdown", '#include "ui/diff/diff_view.h"'),
        ("model", '#include "ui/kit/palette.h"'),
        ("core", '#include "model/overlays.h"'),
        ("onboarding", '#include "ui/kit/palette.h"'),
        ("ui/inbox", '#include "root/app_model.h"'),
        ("opening", '#include "root/app_model.h"'),
        ("records", '#include "inbox/inbox.h"'),
        ("model", '#include "opening/opener.h"'),
        ("opening", '#include "palette/search_palette.h"'),
        ("unlisted", '#include "core/spawn.h"'),
        # Same floor, so only the cycle catches these: a new one, and a known one that grows.
        ("inbox", '#include "attention/attention.h"'),
        ("workingcopy", '#include "changes/changes_pane.h"'),
    ]
    script = os.path.abspath(__file__)
    cycle = table_cycle()
    if cycle:
        print("self-check: the view rows form a cycle: " + " -> ".join(cycle))
        return 1
    for members in KNOWN_CYCLES:
        if len({FLOOR.get(folder) for folder in members}) != 1:
            print("self-check: a known cycle spans floors: " + ", ".join(sorted(members)))
            return 1
    if subprocess.run([sys.executable, script, "--src", src], stdout=subprocess.DEVNULL).returncode != 0:
        print("self-check: the tree itself fails the check")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        for folder, line in plants:
            tree = os.path.join(scratch, "src")
            shutil.rmtree(tree, ignore_errors=True)
            shutil.copytree(src, tree, ignore=shutil.ignore_patterns("*.in", "*.txt"))
            os.makedirs(os.path.join(tree, folder), exist_ok=True)
            with open(os.path.join(tree, folder, "planted.cpp"), "w", encoding="utf-8") as planted:
                planted.write(line + "\n")
            result = subprocess.run([sys.executable, script, "--src", tree], capture_output=True, text=True)
            if result.returncode == 0 or "planted.cpp" not in result.stdout:
                print("self-check: %s in src/%s/ was not caught" % (line, folder))
                return 1
    print("include layers: self-check passed (%d planted includes caught)" % len(plants))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    parser.add_argument("--self-check", action="store_true")
    arguments = parser.parse_args()
    src = os.path.normpath(arguments.src)
    if arguments.self_check:
        return self_check(src)
    cycle = table_cycle()
    if cycle:
        print("include layers: the view rows form a cycle: " + " -> ".join(cycle))
        return 1
    failures = check(src)
    for failure in failures:
        print(failure)
    report, new_cycle = cycle_report(src)
    for line in report:
        print(line)
    if failures:
        print("include layers: %d include(s) break the layers (docs/ARCHITECTURE.md, Folders)" % len(failures))
    if new_cycle:
        print("include layers: the folders' includes form a new cycle")
    return 1 if failures or new_cycle else 0


if __name__ == "__main__":
    sys.exit(main())
