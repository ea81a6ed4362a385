#!/usr/bin/env python3
"""A bad set-up found at start-up, met as a player starting the game from a
desktop meets it: the one line on standard error, and the same line in a
message box on the display (found through xwininfo), before any game window.

Usage: window_startup_error.py --binary build/sablewick  (on a display)"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def windows():
    done = subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("window_startup_error: run on a display (tests/window/run-with-display.sh)")
    with tempfile.TemporaryDirectory(prefix="sw-startup-") as work:
        missing = os.path.join(work, "no-pack")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        err_path = os.path.join(work, "stderr")
        with open(err_path, "w") as err:
            game = subprocess.Popen([args.binary, "--assets", missing, "--writable-dir", os.path.join(work, "w")],
                                    stdout=subprocess.DEVNULL, stderr=err, env=env)
        try:
            shown = ""
            for _ in range(100):
                listing = windows()
                if '"Sablewick"' in listing:
                    shown = listing
                    break
                if game.poll() is not None:
                    break
                time.sleep(0.1)
            line = open(err_path).read()
            want = "sablewick: --assets names no folder: %s" % missing
            if not line.startswith(want) or line.count("\n") != 1:
                sys.exit("window_startup_error: standard error says %r, want one line %r" % (line, want))
            if not shown:
                sys.exit("window_startup_error: no message box on the display (exit %s)" % game.poll())
            if game.poll() is not None:
                sys.exit("window_startup_error: the game ended without waiting for the box to be read")
            # The box is the only window the game opened: no game window behind it.
            titled = [l for l in shown.splitlines() if '"Sablewick"' in l]
            if len(titled) != 1:
                sys.exit("window_startup_error: %d windows titled Sablewick, want the message box alone:\n%s"
                         % (len(titled), "\n".join(titled)))
            print("window_startup_error: the message box shows: " + titled[0].strip())
        finally:
            game.kill()
            game.wait()


if __name__ == "__main__":
    main()
