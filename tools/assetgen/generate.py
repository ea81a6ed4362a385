#!/usr/bin/env python3
"""Generates the placeholder asset pack: generate.py --out build/assets

Reads assets/manifest/ (or --manifest DIR) and writes the pack, replacing
what was there.  The same manifest always gives the same bytes.
"""

import argparse
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.dont_write_bytecode = True  # keep the source tree clean (and older than the pack)

try:
    from assetgen import draw, pack
    from assetgen.manifest import ManifestError
except ImportError as e:  # most often a python3 without Pillow ahead of Debian's on PATH
    sys.exit("assetgen: %s; run Debian's /usr/bin/python3 with python3-pil" % e)


def missing_tools():
    """What the generator needs from the system and cannot find."""
    missing = []
    if shutil.which("lame") is None:
        missing.append("the lame encoder (package lame)")
    if not os.path.isfile(draw.FONT_FILE):
        missing.append(draw.FONT_FILE + " (package fonts-wqy-microhei)")
    return missing


def main(argv):
    source = os.path.dirname(os.path.dirname(HERE))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="output directory (build/assets)")
    parser.add_argument("--manifest", default=os.path.join(source, "assets", "manifest"))
    parser.add_argument("--only", default=",".join(pack.PARTS),
                        help="comma-separated parts to make: " + ", ".join(pack.PARTS))
    parser.add_argument("--jobs", type=int, default=None, help="worker processes (default: one per CPU)")
    args = parser.parse_args(argv)
    parts = [p for p in args.only.split(",") if p]
    unknown = [p for p in parts if p not in pack.PARTS]
    if unknown:
        parser.error("unknown part: " + ", ".join(unknown))
    missing = missing_tools()
    if missing:
        print("assetgen: missing " + "; ".join(missing) + " (scripts/install-deps.sh installs them)", file=sys.stderr)
        return 2
    started = time.monotonic()
    try:
        pack.build(args.manifest, os.path.abspath(args.out), parts, args.jobs)
    except ManifestError as e:
        print("assetgen: manifest error: %s" % e, file=sys.stderr)
        return 2
    print("assetgen: wrote %s in %.1f s" % (args.out, time.monotonic() - started), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
