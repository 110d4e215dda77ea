#!/usr/bin/env python3
"""Checks that every path and code name cited in the map and the folders' decisions exists.

    .ci/doc_paths.py [--doc FILE]   check one file (default: docs/ARCHITECTURE.md and every decisions.md)
    .ci/doc_paths.py --self-check   prove the check passes here and fails on planted wrong paths and names

A path is the first word of a span in backticks that starts with one of the repository's top
folders below (the rest is a command's arguments); one with a placeholder (`src/<folder>/`) or a wildcard names no single path and is passed by. A name is a span that reads as an identifier of the
code (`AppModel`, `Mission::start()`, `rightmost`): each of its parts must be written somewhere in
the code, the build or the tests; Qt's names and placeholders in capitals are passed by.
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
MAP = os.path.join(ROOT, "docs", "ARCHITECTURE.md")


def decisions():
    """Every folder's decisions file, which cites paths as the map does."""
    found = []
    for top in ("src", "tests"):
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            found += [os.path.join(folder, name) for name in names if name == "decisions.md"]
    return sorted(found)


NAME = re.compile(r"^[A-Za-z_]\w*(::~?[A-Za-z_]\w*)*$")
WORD = re.compile(r"\w+")
_words = None


def words():
    """Every identifier written in the code, the build and the tests."""
    global _words
    if _words is None:
        _words = set()
        for top in ("src", "tests", "bench", "standin", ".ci"):
            for folder, subfolders, names in os.walk(os.path.join(ROOT, top)):
                subfolders[:] = [sub for sub in subfolders if sub != "node_modules"]
                for name in names:
                    if name.endswith((".cpp", ".h", ".py", ".txt", ".cmake", ".qrc", ".mjs", ".json")) or "." not in name:
                        _words.add(name.split(".")[0])
                        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                            _words.update(WORD.findall(source.read()))
        for name in ("dev", "CMakeLists.txt"):
            with open(os.path.join(ROOT, name), encoding="utf-8") as source:
                _words.update(WORD.findall(source.read()))
    return _words


def code_name(span):
    """The identifier a span names, when it reads as one of the code's (`AppModel`, `Mission::start()`)."""
    if "_*" in span:
        return None
    name = re.sub(r"(\(.*\)|&|\*)$", "", span.strip())
    # Qt's own names, and placeholders in capitals (`e2e_NAME`), are not the code's.
    if not NAME.match(name) or re.match(r"^(Q[A-Z]|q[A-Z])", name) or re.search(r"(^|_)[A-Z]{2,}$", name):
        return None
    parts = name.split("::")
    # A lone lower-case word (`main`, `pulls`) is as likely prose as a name.
    if len(parts) == 1 and not re.search(r"[A-Z_]", name[1:]) and not name[0].isupper():
        return None
    return name


def missing(doc):
    """The lines naming a path of the repository, or a name of its code, that does not exist."""
    found = []
    with open(doc, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            for span in SPAN.findall(line):
                path = span.split()[0]
                where = "%s:%d" % (os.path.relpath(doc, ROOT), number)
                if path.startswith(TOPS):
                    if not any(mark in path for mark in "<>*…") and not os.path.exists(os.path.join(ROOT, path)):
                        found.append("%s: `%s` names nothing in the repository" % (where, path))
                    continue
                name = code_name(span)
                if name and any(part.lstrip("~") not in words() for part in name.split("::")):
                    found.append("%s: `%s` names nothing in the code" % (where, span))
    return found


def self_check(doc):
    script = os.path.abspath(__file__)
    if subprocess.run([sys.executable, script, "--doc", doc], stdout=subprocess.DEVNULL).returncode != 0:
        print("self-check: the map itself fails the check")
        return 1
    plants = ["`src/inbox/no_such_file.h`", "`tests/no_such_folder/`", "`.ci/no_such_check.py`", "`NoSuch" + "Model::start()`"]  # split, so that this file doesn't name it
    with tempfile.TemporaryDirectory() as scratch:
        for plant in plants:
            planted = os.path.join(scratch, "ARCHITECTURE.md")
            with open(doc, encoding="utf-8") as source, open(planted, "w", encoding="utf-8") as copy:
                copy.write(source.read() + "\nThe planted line names %s.\n" % plant)
            result = subprocess.run([sys.executable, script, "--doc", planted], capture_output=True, text=True)
            if result.returncode == 0 or plant not in result.stdout:
                print("self-check: %s was not caught" % plant)
                return 1
    print("doc paths: self-check passed (%d planted paths and names caught)" % len(plants))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--doc")
    parser.add_argument("--self-check", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_check:
        return self_check(arguments.doc or MAP)
    docs = [arguments.doc] if arguments.doc else [MAP] + decisions()
    failures = [failure for doc in docs for failure in missing(doc)]
    for failure in failures:
        print(failure)
    if failures:
        print("doc paths: %d path(s) of the map and the decisions name nothing" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
