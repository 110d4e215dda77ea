#!/usr/bin/env python3
"""Checks that the includes of src/ keep to the folders' floors.

    .ci/include_layers.py [--src DIR]   check a tree (default: this repository's src/)
    .ci/include_layers.py --self-check  prove the check passes here and fails on planted faults

Each folder of src/ that holds code says what it is and what it stands on in its own folder.txt:

    about: one line: what the folder holds
    floor: 4 features          its floor: a number (lowest first) and the floor's name
    beside: inbox pulls        the folders of its own floor it may include
    below: core model          (optional) the only folders of lower floors it may include

A folder includes any folder of a lower floor (only those `below` names, if it has that line), of
its own floor only those `beside` names, and nothing of a higher floor. The state floors are 0 to 7
(the root, `root/`, is 7), the views (ui/<name>/) are 8 and the shell (app/) is 9, so no state
folder includes a view and no view includes the shell. Only app/ and main.cpp include
root/app_model.h. The `beside` lines form no cycle, and neither do the folders' includes, besides
the known cycles listed below, which the check prints; a new cycle, or a known one that grows, fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

RULES = "folder.txt"
KEYS = ("about", "floor", "beside", "below")

# Cycles of folders that are known and not yet taken apart. The check prints them; a cycle that is
# not within one of these fails.
KNOWN_CYCLES = []

ROOT_MODEL = "root/app_model.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def code_folders(src):
    """The folders of src/ (relative, with "/") that hold a header or a source file."""
    found = []
    for dirpath, _, files in os.walk(src):
        folder = os.path.relpath(dirpath, src).replace(os.sep, "/")
        if folder != "." and any(name.endswith((".h", ".cpp")) for name in files):
            found.append(folder)
    return sorted(found)


def read_rules(src):
    """Folder -> its rules, and the faults of the folders' files."""
    rules, faults = {}, []
    for folder in code_folders(src):
        path = os.path.join(src, folder, RULES)
        shown = "src/%s/%s" % (folder, RULES)
        if not os.path.isfile(path):
            faults.append("src/%s/ has no %s: say what it holds and what it stands on" % (folder, RULES))
            continue
        entry = {}
        with open(path, encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                key, colon, value = line.partition(":")
                if not line.strip():
                    continue
                if not colon or key.strip() not in KEYS or key.strip() in entry:
                    faults.append("%s:%d: expected one of %s, each once, as \"key: value\"" % (
                        shown, number, ", ".join(KEYS)))
                    continue
                entry[key.strip()] = value.strip()
        missing = [key for key in ("about", "floor", "beside") if key not in entry]
        number, _, name = entry.get("floor", "").partition(" ")
        if missing or not number.isdigit() or not name.strip():
            faults.append("%s: needs about, floor (a number and a name) and beside lines" % shown)
            continue
        rules[folder] = {
            "about": entry["about"],
            "floor": int(number),
            "floor name": name.strip(),
            "beside": set(entry["beside"].split()),
            "below": set(entry["below"].split()) if "below" in entry else None,
        }
    names = {}
    for folder, rule in sorted(rules.items()):
        name = names.setdefault(rule["floor"], rule["floor name"])
        if name != rule["floor name"]:
            faults.append("src/%s/%s: floor %d is \"%s\" elsewhere" % (folder, RULES, rule["floor"], name))
        for other in sorted(rule["beside"]):
            if rules.get(other, {}).get("floor") != rule["floor"]:
                faults.append("src/%s/%s: beside names %s/, which is no folder of its floor" % (folder, RULES, other))
        for other in sorted(rule["below"] or ()):
            if other not in rules or rules[other]["floor"] >= rule["floor"]:
                faults.append("src/%s/%s: below names %s/, which is no folder of a lower floor" % (folder, RULES, other))
    for members in cycles({folder: dict.fromkeys(rule["beside"], []) for folder, rule in rules.items()}):
        if not any(set(members) <= known for known in KNOWN_CYCLES):
            faults.append("the beside lines of %s form a cycle" % ", ".join("src/%s/" % m for m in members))
    return rules, faults


def floor_of(rule):
    return "floor %d, \"%s\"" % (rule["floor"], rule["floor name"])


def problem(rules, folder, included):
    """Why `folder` may not include `included` (a path under src/), or None."""
    target = os.path.dirname(included)
    if folder == "" or not target or target == folder:
        return None
    if included == ROOT_MODEL and folder != "app":
        return "only app/ and main.cpp include the root model"
    if folder not in rules or target not in rules:
        return None
    rule, other = rules[folder], rules[target]
    if other["floor"] > rule["floor"]:
        return "%s/ (%s) includes nothing of a higher floor: %s/ is on %s" % (
            folder, floor_of(rule), target, floor_of(other))
    if other["floor"] == rule["floor"] and target not in rule["beside"]:
        allowed = ", ".join("%s/" % other for other in sorted(rule["beside"])) or "no other folder"
        return "%s/ may include of its floor only %s (src/%s/%s)" % (folder, allowed, folder, RULES)
    if other["floor"] < rule["floor"] and rule["below"] is not None and target not in rule["below"]:
        return "%s/ may include of the floors below only %s (src/%s/%s)" % (
            folder, ", ".join(sorted(rule["below"])), folder, RULES)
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
    rules, failures = read_rules(src)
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
                    why = problem(rules, folder, match.group(1))
                    if why:
                        shown = os.path.relpath(path, os.path.dirname(src))
                        failures.append("%s:%d: includes \"%s\": %s" % (shown, number, match.group(1), why))
    return failures


def self_check(src):
    """The check passes on this tree and fails on each planted fault."""
    # (folder, a planted source's line or a replacement of the folder's rules, what the check says)
    plants = [
        ("ui/missions", '#include "ui/inbox/conversations_screen.h"', None),
        ("ui/page", '#include "app/main_view.h"', None),
        ("ui/kit", '#include "missions/mission_list.h"', None),
        ("ui/kit", '#include "ui/shell/status_bar.h"', None),
        ("ui/markdown", '#include "ui/diff/diff_view.h"', None),
        ("model", '#include "ui/kit/palette.h"', None),
        ("core", '#include "model/overlays.h"', None),
        ("platform", '#include "github/github.h"', None),
        ("onboarding", '#include "ui/kit/palette.h"', None),
        ("ui/inbox", '#include "root/app_model.h"', None),
        ("opening", '#include "root/app_model.h"', None),
        ("records", '#include "inbox/inbox.h"', None),
        ("model", '#include "opening/opener.h"', None),
        ("opening", '#include "palette/search_palette.h"', None),
        # Same floor, not named beside: one that would close a cycle, and one that would not.
        ("inbox", '#include "attention/attention.h"', None),
        ("missioncomposer", '#include "pulls/page/conversation_detail.h"', None),
        ("palette", '#include "missioncomposer/composer_state.h"', None),
        ("unlisted", '#include "core/spawn.h"', "src/unlisted/ has no " + RULES),
        ("maker", "about: x\nfloor: 6 what opens\nbeside: bulk\n", "form a cycle"),
        ("maker", "about: x\nfloor: 6 the top\nbeside:\n", "elsewhere"),
        ("maker", "about: x\nfloor: 6 what opens\n", "needs about"),
    ]
    script = os.path.abspath(__file__)
    rules, _ = read_rules(src)
    for members in KNOWN_CYCLES:
        if len({rules.get(folder, {}).get("floor") for folder in members}) != 1:
            print("self-check: a known cycle spans floors: " + ", ".join(sorted(members)))
            return 1
    if subprocess.run([sys.executable, script, "--src", src], stdout=subprocess.DEVNULL).returncode != 0:
        print("self-check: the tree itself fails the check")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        for folder, text, said in plants:
            tree = os.path.join(scratch, "src")
            shutil.rmtree(tree, ignore_errors=True)
            shutil.copytree(src, tree, ignore=shutil.ignore_patterns("*.in", "CMakeLists.txt"))
            os.makedirs(os.path.join(tree, folder), exist_ok=True)
            rules = text.startswith("about:")
            name = RULES if rules else "planted.cpp"
            with open(os.path.join(tree, folder, name), "w", encoding="utf-8") as planted:
                planted.write(text if rules else text + "\n")
            result = subprocess.run([sys.executable, script, "--src", tree], capture_output=True, text=True)
            if result.returncode == 0 or (said or "planted.cpp") not in result.stdout:
                print("self-check: %s in src/%s/ was not caught" % (text.replace("\n", "; "), folder))
                return 1
    print("include layers: self-check passed (%d planted faults caught)" % len(plants))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    parser.add_argument("--self-check", action="store_true")
    arguments = parser.parse_args()
    src = os.path.normpath(arguments.src)
    if arguments.self_check:
        return self_check(src)
    failures = check(src)
    for failure in failures:
        print(failure)
    report, new_cycle = cycle_report(src)
    for line in report:
        print(line)
    if failures:
        print("include layers: %d fault(s) of the floors (each folder's %s)" % (len(failures), RULES))
    if new_cycle:
        print("include layers: the folders' includes form a new cycle")
    return 1 if failures or new_cycle else 0


if __name__ == "__main__":
    sys.exit(main())
