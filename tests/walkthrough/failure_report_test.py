#!/usr/bin/env python3
"""A failing walkthrough, played by the real game, says where it failed in
its own files (through an include) and leaves the frame and the scene graph
of that moment in the writable directory it keeps.

Usage: failure_report_test.py --binary build/sablewick --assets-root build/assets
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets-root", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="sw-failure-report-") as scratch:
        with open(os.path.join(scratch, "piece.part"), "w", encoding="utf-8") as piece:
            piece.write("# the title is up\nwait 1\nexpect 424242 visible\n")
        script = os.path.join(scratch, "fails.script")
        with open(script, "w", encoding="utf-8") as top:
            top.write("#! include piece.part\nquit\n")
        run = subprocess.run([sys.executable, os.path.join(HERE, "walkthrough.py"), "--binary", options.binary,
                              "--assets-root", options.assets_root, "--script", script],
                             capture_output=True, text=True, cwd=scratch, timeout=300)
        report = run.stdout + run.stderr
        problems = []
        if run.returncode == 0:
            problems.append("the walkthrough passed")
        if "failed at piece.part:3: expect 424242 visible" not in report:
            problems.append("no source line of the failing command")
        frame = re.search(r"the frame (\S+\.png)", report)
        scene = re.search(r"the scene (\S+\.json)", report)
        if not frame or not os.path.getsize(frame.group(1)):
            problems.append("no frame saved at the failing command")
        if not scene:
            problems.append("no scene saved at the failing command")
        else:
            with open(scene.group(1), encoding="utf-8") as dump:
                if not json.load(dump):
                    problems.append("an empty scene dump")
        kept = re.search(r"writable directory kept in (\S+)\)", report)
        if kept:
            subprocess.run(["rm", "-rf", kept.group(1)], check=False)
        if problems:
            print("\n".join(problems) + "\n--- the driver said:\n" + report)
            return 1
    print("the failure names piece.part:3 and keeps its frame and scene")
    return 0


if __name__ == "__main__":
    sys.exit(main())
