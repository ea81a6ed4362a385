#!/usr/bin/env python3
"""Holds every folder with code to the dependency line of its README.

Each source's `#include "..."` is resolved as the compiler would find it
(beside the source, then under the repository's include roots) and must land
in a folder or file that the governing README names on its "May depend on"
(or "Depends on") line, in backticks, or in the README's own folder. The
governing README is the nearest README.md at or above the source's folder
that has such a line; a subfolder with a README of its own is a unit of its
own, so its parent names it to use it. Prints one line per fault and exits
1 when there is any.

Usage: check_layers.py [REPOSITORY]   (default: the repository of this file)
"""

import os
import re
import sys

CODE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
# Where a quoted include is looked for after the source's own folder: the
# repository root ("engine/...", "runner/...") and the game's and tests' roots.
INCLUDE_ROOTS = ("", "src", "tests")
DEPENDENCY_LINE = re.compile(r"^(May depend on|Depends on)\b", re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
BACKTICKED = re.compile(r"`([^`]+)`")


def is_build_tree(path):
    return os.path.exists(os.path.join(path, "CMakeCache.txt"))


def code_files(repo):
    for folder, subfolders, files in os.walk(repo):
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith(".") and d != "node_modules"
                               and not is_build_tree(os.path.join(folder, d)))
        for name in sorted(files):
            if name.endswith(CODE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), repo)


def dependency_sentence(readme_text):
    """The sentence that starts the dependency line, or None."""
    lines = readme_text.splitlines()
    for i, line in enumerate(lines):
        if DEPENDENCY_LINE.match(line.strip()):
            paragraph = []
            for rest in lines[i:]:
                if not rest.strip():
                    break
                paragraph.append(rest)
            return first_sentence(" ".join(paragraph))
    return None


def first_sentence(text):
    """Up to the first full stop outside backticks: what follows ("Nothing
    here includes SDL.") may name what is not allowed."""
    inside = False
    for i, c in enumerate(text):
        if c == "`":
            inside = not inside
        elif c == "." and not inside and (i + 1 == len(text) or text[i + 1].isspace()):
            return text[:i]
    return text


class Rules:
    """What each README allows, read once per folder."""

    def __init__(self, repo):
        self.repo = repo
        self.faults = []
        self._governing = {}
        self._allowed = {}

    def _exists(self, rel):
        return os.path.exists(os.path.join(self.repo, rel))

    def governing(self, folder):
        """The folder whose README governs `folder`, or None."""
        if folder not in self._governing:
            readme = os.path.join(self.repo, folder, "README.md")
            if os.path.isfile(readme) and self._read_allowed(folder, readme):
                self._governing[folder] = folder
            elif folder in ("", "."):
                self._governing[folder] = None
            else:
                self._governing[folder] = self.governing(os.path.dirname(folder))
        return self._governing[folder]

    def _read_allowed(self, folder, readme):
        with open(readme, encoding="utf-8") as f:
            paragraph = dependency_sentence(f.read())
        if paragraph is None:
            return False
        top = folder.split("/")[0]
        allowed = []
        for token in BACKTICKED.findall(paragraph):
            if "/" not in token:
                continue  # a class or library name, not a path
            token = token.strip().rstrip("/")
            for base in ("", top):
                rel = os.path.normpath(os.path.join(base, token))
                if self._exists(rel):
                    allowed.append(rel)
                    break
            else:
                self.faults.append(f"{folder}/README.md: may depend on `{token}`, which is no file or folder")
        self._allowed[folder] = allowed
        return True

    def allows(self, unit, target):
        """Whether the unit governed by `unit`'s README may include `target`."""
        if self.governing(os.path.dirname(target)) == unit:
            return True  # the unit's own folder (less subfolders with a README of their own)
        for rel in self._allowed[unit]:
            if target == rel or target.startswith(rel + "/"):
                return True
        return False


def resolve(repo, source, spelled):
    """The repository path an include lands on, or None when it is no file here."""
    for base in (os.path.dirname(source),) + INCLUDE_ROOTS:
        rel = os.path.normpath(os.path.join(base, spelled))
        if not rel.startswith("..") and os.path.isfile(os.path.join(repo, rel)):
            return rel
    return None


def check(repo):
    rules = Rules(repo)
    faults = rules.faults
    unruled = set()
    for source in code_files(repo):
        folder = os.path.dirname(source)
        unit = rules.governing(folder)
        if unit is None:
            if folder not in unruled:
                unruled.add(folder)
                faults.append(f"{folder}/: has code, but no README.md at or above it says what it may depend on")
            continue
        with open(os.path.join(repo, source), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            spelled = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            target = resolve(repo, source, spelled)
            if target is None:
                faults.append(f'{source}:{line}: #include "{spelled}" is no file of the repository')
            elif not rules.allows(unit, target):
                readme = f"{unit}/README.md" if unit else "README.md"
                faults.append(f'{source}:{line}: #include "{spelled}" reaches {target}, '
                              f"which {readme} does not allow")
    return faults


def main(argv):
    repo = os.path.abspath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    faults = check(repo)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} fault(s)")
        return 1
    print("layers: every include is one its folder's README allows")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
