#!/usr/bin/env python3
"""Checks that every file or folder of the repository named in docs/ARCHITECTURE.md exists.

    .ci/doc_paths.py [--doc FILE]   check a map (default: this repository's docs/ARCHITECTURE.md)
    .ci/doc_paths.py --self-check   prove the check passes here and fails on a planted wrong path

A path is the first word of a span in backticks that starts with one of the repository's top
folders below (the rest is a command's arguments); one with a placeholder (`src/<folder>/`) or a wildcard names no single path and is passed by.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TOPS = ("src/", "tests/", "bench/", "standin/", "docs/", ".ci/", "resources/")
SPAN = re.compile(r"`([^`\n]+)`")


def missing(doc):
    """The lines naming a path of the repository that does not exist."""
    found = []
    with open(doc, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            for span in SPAN.findall(line):
                path = span.split()[0]
                if not path.startswith(TOPS) or any(mark in path for mark in "<>*…"):
                    continue
                if not os.path.exists(os.path.join(ROOT, path)):
                    found.append("%s:%d: `%s` names nothing in the repository" % (
                        os.path.relpath(doc, ROOT), number, path))
    return found


def self_check(doc):
    script = os.path.abspath(__file__)
    if subprocess.run([sys.executable, script, "--doc", doc], stdout=subprocess.DEVNULL).returncode != 0:
        print("self-check: the map itself fails the check")
        return 1
    plants = ["`src/inbox/no_such_file.h`", "`tests/no_such_folder/`", "`.ci/no_such_check.py`"]
    with tempfile.TemporaryDirectory() as scratch:
        for plant in plants:
            planted = os.path.join(scratch, "ARCHITECTURE.md")
            with open(doc, encoding="utf-8") as source, open(planted, "w", encoding="utf-8") as copy:
                copy.write(source.read() + "\nThe planted line names %s.\n" % plant)
            result = subprocess.run([sys.executable, script, "--doc", planted], capture_output=True, text=True)
            if result.returncode == 0 or plant not in result.stdout:
                print("self-check: %s was not caught" % plant)
                return 1
    print("doc paths: self-check passed (%d planted paths caught)" % len(plants))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--doc", default=os.path.join(ROOT, "docs", "ARCHITECTURE.md"))
    parser.add_argument("--self-check", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_check:
        return self_check(arguments.doc)
    failures = missing(arguments.doc)
    for failure in failures:
        print(failure)
    if failures:
        print("doc paths: %d path(s) of the map name nothing" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
