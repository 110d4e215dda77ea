#!/usr/bin/env python3
"""The C++ files changed since the whole tree was formatted (the last commit
named in .git-blame-ignore-revs) must read as clang-format writes them, with
the project's .clang-format. Prints each file that doesn't, with the first
lines clang-format would change, and fails then."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def formatted_at():
    with open(os.path.join(ROOT, ".git-blame-ignore-revs")) as revs:
        commits = [line.strip() for line in revs if line.strip() and not line.startswith("#")]
    return commits[-1]


def changed_since(commit):
    known = subprocess.run(["git", "cat-file", "-e", commit + "^{commit}"], cwd=ROOT,
                           stderr=subprocess.DEVNULL).returncode == 0
    # A clone without that commit checks every file.
    command = ["git", "diff", "--name-only", "--diff-filter=ACMR", commit] if known else ["git", "ls-files"]
    names = subprocess.run(command, cwd=ROOT, capture_output=True, text=True, check=True).stdout.split()
    return [name for name in names if name.endswith((".cpp", ".h")) and os.path.exists(os.path.join(ROOT, name))]


def main():
    files = changed_since(formatted_at())
    if not files:
        print("format: no C++ file changed since the tree was formatted")
        return 0
    result = subprocess.run(["clang-format", "--dry-run", "--Werror", *files], cwd=ROOT, capture_output=True,
                            text=True)
    if result.returncode == 0:
        print("format: %d changed file(s) read as clang-format writes them" % len(files))
        return 0
    sys.stdout.write(result.stderr[:6000])
    print("format: run clang-format -i on the files above")
    return 1


if __name__ == "__main__":
    sys.exit(main())
