#!/usr/bin/env python3
"""Plays window_screens.script (the screens with a shade or a fade) twice
with walkthrough.py, headless and in a real window on DISPLAY (SDL's
default renderer: OpenGL on Mesa under Xvfb), and compares each window
screenshot with the headless one of the same screen.

Still screens must match within a small tolerance (and an edge may move by
a pixel). A fade is caught in its middle, whose exact frame depends on the
wall clock in a window: there the frame must lie between the scene it
leaves and black in brightness, as the headless one does, and not be a hard
black.

Screenshots: OUT/headless/ and OUT/window/.
"""

import argparse
import os
import subprocess
import sys

from PIL import Image, ImageChops, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))
WALKTHROUGH = os.path.join(HERE, "..", "walkthrough", "walkthrough.py")
SCRIPT = os.path.join(HERE, "window_screens.script")

STILL = ["01_tutorial.png", "02_dialogue.png", "03_pause.png", "04_before_change.png", "06_next_scene.png",
         "07_item_frame.png", "08_continue.png"]
# (the middle of a fade, the frame it fades from, whether its brightness is checked)
FADES = [("09_title_fade.png", "08_continue.png", True),
         # 0.2 s in all: a busy machine's wall clock may reach its black end.
         ("05_scene_change.png", "04_before_change.png", False)]
CHANNEL_TOLERANCE = 24    # a pixel differs when one channel is further apart than this
DIFFERING_SHARE = 0.01    # of the pixels, at most, on a still screen
FADE_SHARE = (0.1, 0.9)  # the fade's brightness against the scene it leaves


def play(binary, assets, shots, window):
    command = [sys.executable, WALKTHROUGH, "--binary", binary, "--assets-root", assets, "--script", SCRIPT,
               "--shots", shots] + (["--window"] if window else [])
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy")
    result = subprocess.run(command, env=environment)
    if result.returncode != 0:
        raise SystemExit("the %s run failed" % ("window" if window else "headless"))


def rgb(path):
    with Image.open(path) as image:
        return image.convert("RGB")


def differing_share(a, b):
    """The share of pixels of b that differ from a, and from each of a's
    neighbours: the GPU renderers may place an edge one pixel over."""
    difference = None
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            shifted = ImageChops.difference(ImageChops.offset(a, dx, dy), b)
            difference = shifted if difference is None else ImageChops.darker(difference, shifted)
    mask = difference.point(lambda v: 255 if v > CHANNEL_TOLERANCE else 0).convert("L")
    mask = mask.point(lambda v: 255 if v else 0)
    return ImageStat.Stat(mask).mean[0] / 255


def brightness(image):
    return sum(ImageStat.Stat(image).mean) / 3


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets-root", required=True)
    parser.add_argument("--out", required=True, help="folder for the two series of screenshots")
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        raise SystemExit("no DISPLAY: run under tests/window/run-with-display.sh")
    headless, window = os.path.join(options.out, "headless"), os.path.join(options.out, "window")
    play(options.binary, options.assets_root, headless, window=False)
    play(options.binary, options.assets_root, window, window=True)

    failures = []
    for name in STILL:
        expected, actual = rgb(os.path.join(headless, name)), rgb(os.path.join(window, name))
        if expected.size != actual.size:
            failures.append("%s: %s in the window, %s headless" % (name, actual.size, expected.size))
            continue
        share = differing_share(expected, actual)
        print("%s: %.2f %% of the pixels differ" % (name, share * 100))
        if share > DIFFERING_SHARE:
            failures.append("%s: %.1f %% of the pixels differ from the headless frame" % (name, share * 100))
    for fade, before, checked in FADES:
        for series in (headless, window):
            share = brightness(rgb(os.path.join(series, fade))) / max(1, brightness(rgb(os.path.join(series, before))))
            where = "%s/%s" % (os.path.basename(series), fade)
            print("%s: %.0f %% of the brightness before" % (where, share * 100))
            if checked and not FADE_SHARE[0] <= share <= FADE_SHARE[1]:
                failures.append("%s: %.0f %% of the brightness before, not the middle of a fade" % (where, share * 100))
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures), file=sys.stderr)
        return 1
    print("window screens match the headless ones; screenshots in %s" % options.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
