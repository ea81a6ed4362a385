#!/usr/bin/env python3
"""Follows src/stage/days/README.md's guide to adding a hot spot on a scratch
copy of the repository: takes the guide's code blocks as they stand, puts
each where its step says, builds, regenerates the pack and runs Monday's
tests, the archive tests, the pack's tests and two Monday walkthroughs there.

Usage: hot_spot_guide.py --source REPO [--keep DIR]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

GUIDE = "src/stage/days/README.md"
SECTION = "## Adding a hot spot to a day, end to end"
TARGETS = ["sablewick", "test_stage_monday", "test_download", "test_download_screen"]
TESTS = ("VaseStandsInScene1|VaseTalks|^Monday|ResourceDownload|ArchiveCheck|assets_pack|"
         "walkthrough_monday_good|walkthrough_monday_continue")


def fail(message):
    sys.exit("hot_spot_guide: " + message)


def code_blocks(readme):
    """The indented code blocks of the guide's section, in order, dedented."""
    text = readme[readme.index(SECTION):]
    blocks, current, previous_blank = [], None, True
    for line in text.splitlines():
        indent = len(line) - len(line.lstrip(" "))
        if line.strip() and indent >= 7 and (current is not None or previous_blank):
            if current is None:
                current = []
                blocks.append(current)
            current.append(line)
        elif line.strip():
            current = None
        previous_blank = not line.strip()
    out = []
    for block in blocks:
        cut = min(len(l) - len(l.lstrip(" ")) for l in block)
        out.append("\n".join(l[cut:] for l in block))
    return out


class Tree:
    def __init__(self, root):
        self.root = root

    def edit(self, path, change):
        full = os.path.join(self.root, path)
        with open(full, encoding="utf-8") as f:
            text = f.read()
        changed = change(text)
        if changed == text:
            fail("%s: nothing changed" % path)
        with open(full, "w", encoding="utf-8") as f:
            f.write(changed)


def one_line(text, needle, path):
    lines = [l for l in text.splitlines() if needle in l]
    if len(lines) != 1:
        fail("%s: %d lines hold %r, want 1" % (path, len(lines), needle))
    return lines[0]


def indent_of(line):
    return line[:len(line) - len(line.lstrip(" "))]


def insert_before(path, needle, block):
    def change(text):
        line = one_line(text, needle, path)
        pad = indent_of(line)
        return text.replace(line, "\n".join(pad + l for l in block.splitlines()) + "\n" + line, 1)
    return path, change


def insert_after(path, needle, block):
    def change(text):
        line = one_line(text, needle, path)
        pad = indent_of(line)
        return text.replace(line, line + "\n" + "\n".join(pad + l for l in block.splitlines()), 1)
    return path, change


def replace_line(path, needle, block):
    def change(text):
        line = one_line(text, needle, path)
        return text.replace(line, indent_of(line) + block, 1)
    return path, change


def append_line(path, block):
    return path, lambda text: text.rstrip("\n") + "\n" + block + "\n"


def copy_repository(source, target):
    listed = subprocess.run(["git", "-C", source, "ls-files", "-co", "--exclude-standard", "-z"],
                            stdout=subprocess.PIPE, check=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        origin = os.path.join(source, name)
        if not os.path.isfile(origin):
            continue  # deleted in the working tree
        os.makedirs(os.path.dirname(os.path.join(target, name)) or target, exist_ok=True)
        shutil.copy2(origin, os.path.join(target, name))


def run(command, **kwargs):
    print("+ " + " ".join(command), flush=True)
    if subprocess.run(command, **kwargs).returncode != 0:
        fail("failed: " + " ".join(command))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--keep", help="work in this folder and leave it")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="sw-guide-")
    src, build = os.path.join(work, "src"), os.path.join(work, "build")
    try:
        shutil.rmtree(src, ignore_errors=True)
        copy_repository(os.path.abspath(args.source), src)
        with open(os.path.join(src, GUIDE), encoding="utf-8") as f:
            blocks = code_blocks(f.read())
        if len(blocks) != 10:
            fail("the guide has %d code blocks, this script follows 10" % len(blocks))
        (scene_table, scene_entry, hot_spot, dialogue, picture, manifest_count, game_count, test_count,
         shown_case, talk_case) = blocks
        stage = "src/stage/days/Stage1Layer.cpp"
        steps = [
            insert_before(stage, "constexpr DayView kScenes[] = {", scene_table + "\n"),
            insert_after(stage, "{.index = 0, .rows = kScene0},", scene_entry),
            insert_before(stage, "{.tag = kDialOKTag", hot_spot),
            append_line("assets/manifest/dialogue/stage1.jsonl", dialogue),
            append_line("assets/manifest/archive/stage_01_mon.jsonl", picture),
            replace_line("assets/manifest/archives.jsonl", '"folder": "stage_01_mon"', manifest_count),
            replace_line("src/download/ResourceDownloadLayer.h", '"stage_01_mon",', game_count),
            replace_line("tests/assets/test_pack.py", '("mirelund_stage1_20141016.zip"', test_count),
            ("tests/assets/test_pack.py", lambda t: re.sub(r'("mon": ROOM \+ "[^"]*)"', r'\1 2_7_0"', t, 1)),
            insert_after("tests/stage_monday/MondayHotSpotTest.cpp", 'ShownCase{"MusicBoxLiesInScene3"', shown_case),
            insert_after("tests/stage_monday/MondayHotSpotTest.cpp", 'TalkCase{"PaperTalks"', talk_case),
        ]
        tree = Tree(src)
        for path, change in steps:
            tree.edit(path, change)

        env = dict(os.environ)
        configure = ["cmake", "-S", src, "-B", build, "-G", "Ninja"]
        if shutil.which("ccache"):
            # Paths below the scratch folder hashed relative, so a second run hits the cache.
            env["CCACHE_BASEDIR"] = work
            configure += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        run(configure, env=env, stdout=subprocess.DEVNULL)
        jobs = os.environ.get("SW_GUIDE_JOBS", "4")
        run(["cmake", "--build", build, "-j", jobs, "--target", *TARGETS], env=env)
        run([os.path.join(src, "scripts", "generate-assets.sh"), os.path.join(build, "assets")], env=env)
        done = subprocess.run(["ctest", "-j", jobs, "-R", TESTS, "--output-on-failure"], cwd=build, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print(done.stdout[-6000:])
        if done.returncode != 0:
            fail("the day's tests fail with the guide's example applied")
        for name in ("VaseStandsInScene1", "VaseTalks", "assets_pack", "walkthrough_monday_continue"):
            if not re.search(re.escape(name) + r".*Passed", done.stdout):
                fail("%s did not run" % name)
        print("hot_spot_guide: the guide's example builds and Monday's tests pass")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
