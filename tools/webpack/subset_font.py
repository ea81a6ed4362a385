#!/usr/bin/env python3
"""Cuts the CJK font down to the characters the game can draw, for the
browser build's pack (the whole font is most of the page's download).

The characters are every one found in the game's texts, erring on the
side of too many: every text file of the asset pack and of the day
archives (server/zipgames/*.zip), every source of src/, the scripts
(runner/, tests/), and whole blocks a player may see anyway
(printable ASCII, Latin-1, general punctuation, CJK punctuation, full-width
forms). Prints how many characters, glyphs and bytes went in.

Usage: subset_font.py --font FONT.ttc --out OUT.ttf --pack PACK_DIR --source REPO
"""

import argparse
import os
import sys
import zipfile

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_SUFFIXES = (".plist", ".strings", ".txt", ".json", ".xml", ".csv", ".tsv", ".script", ".cpp", ".h")
# Shown whatever the texts hold: typed names, numbers, punctuation.
ALWAYS = [(0x20, 0x7E), (0xA0, 0xFF), (0x2000, 0x206F), (0x3000, 0x303F), (0xFF00, 0xFFEF)]


def text_of(data):
    """The characters of a text file, nothing of a binary one."""
    if b"\0" in data[:4096]:
        return ""
    return data.decode("utf-8", errors="ignore")


def files_under(folder, suffixes):
    for root, dirs, names in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "node_modules")
        for name in sorted(names):
            if name.endswith(suffixes):
                yield os.path.join(root, name)


def pack_texts(pack):
    for path in files_under(os.path.join(pack, "app"), TEXT_SUFFIXES):
        with open(path, "rb") as f:
            yield text_of(f.read())
    for path in files_under(os.path.join(pack, "server"), (".zip",)):
        with zipfile.ZipFile(path) as archive:
            for member in archive.namelist():
                if member.endswith(TEXT_SUFFIXES):
                    yield text_of(archive.read(member))


def source_texts(repo):
    places = [("src", TEXT_SUFFIXES), ("runner", (".script",)), ("tests", (".script", ".part"))]
    for folder, suffixes in places:
        for path in files_under(os.path.join(repo, folder), suffixes):
            with open(path, "rb") as f:
                yield text_of(f.read())


def characters(pack, repo):
    found = set()
    for text in list(pack_texts(pack)) + list(source_texts(repo)):
        found.update(text)
    for first, last in ALWAYS:
        found.update(chr(c) for c in range(first, last + 1))
    return {ord(c) for c in found if c.isprintable() or c == " "}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--pack", required=True, help="the generated asset pack (build/assets)")
    parser.add_argument("--source", required=True, help="the repository")
    args = parser.parse_args(argv)

    wanted = characters(args.pack, args.source)
    # The font's own time stamp kept: the same pack gives the same bytes.
    font = TTFont(args.font, fontNumber=0, lazy=False, recalcTimestamp=False)
    mapped = set(font.getBestCmap())
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    # FontForge's time stamps: nothing a renderer reads.
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(wanted & mapped))
    subsetter.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    font.save(args.out)
    print("subset_font: %d characters wanted, %d in the font, %d glyphs, %d bytes (from %d) -> %s"
          % (len(wanted), len(wanted & mapped), len(font.getGlyphOrder()), os.path.getsize(args.out),
             os.path.getsize(args.font), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
