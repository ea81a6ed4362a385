#!/usr/bin/env python3
"""Prints a walkthrough's phases as JSON for the page: each phase's lines
with its includes in place (read by the walkthrough driver's own reader),
@WORK@ and @SHOTS@ turned into folders of the page's file system, where
each line came from, and the directives the web tests judge themselves.

Usage: flatten.py SCRIPT WORK SHOTS
"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "walkthrough"))
import walkthrough  # noqa: E402


def page_lines(phase, work, shots):
    """The phase's lines for the game; the screenshots that `#! shots-only`
    sends to a scratch folder go to the shots folder too (the page's file
    system has no such folder, and the tests look at neither)."""
    other = os.path.join(work, "screenshots-other") + "/"
    return [line.replace(other, shots.rstrip("/") + "/") for line in walkthrough.script_lines(phase, work, shots)]


def phases(path, work, shots):
    out = []
    while path:
        phase = walkthrough.Phase(path)
        out.append({
            "name": os.path.basename(phase.path),
            "text": "\n".join(page_lines(phase, work, shots)) + "\n",
            "origins": phase.origins,
            "args": phase.args,
            "saves": phase.saves,
            "killWhen": phase.kill_when,
            "expectSaves": phase.expect_saves,
            "expectLogs": phase.expect_logs,
            "expectFetches": phase.expect_fetches,
            "broken": phase.broken,
        })
        path = phase.then
    return out


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    try:
        print(json.dumps(phases(os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3])))
    except walkthrough.Failure as failure:
        sys.exit(str(failure))
