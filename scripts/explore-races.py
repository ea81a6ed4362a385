#!/usr/bin/env python3
"""The race explorer: plays each day's walkthroughs again and again, each
time with ONE extra input at a random moment (a tap on a live target, the
back or menu key, background and foreground, a second finger, a SIGKILL
followed by a relaunch and continue), and judges the run by invariants, not
by the walkthrough's expects (the extra input may rightly change the day):

- the game's own, checked after every frame and touch-down by the game
  binary under --explore (desktop/GameInvariants.cpp): at most one close-up
  and one dialogue window, no tap reaching the stage under its curtain, an
  item never saved both in the item box and in the world, no save in
  progress under a day's result, never 30 s of game time with no way
  forward;
- from the log (docs/log.md): no line shown over a line that has not ended,
  no line taken off a scene that plays on before its end;
- from the save file: a day that ended (clear, bad ending) is not saved in
  progress afterwards (Friday's clear keeps its progress until its finale);
- the game exits by itself, in time, without a crash.

Each day's walkthroughs are first played once as written. Deterministic by
--seed; bounded by --runs per day or --seconds of wall
time; the days run in parallel workers (--jobs); --inputs 2 or more adds
further inputs within a few commands after the first (a race of two
taps needs two). Each breaking case is
written to --out as a walkthrough that replays it (tests/walkthrough/
walkthrough.py plays it; it fails while the fault is there) with the
invariant it broke in its header, and listed at the end.

  scripts/explore-races.py --binary build/sablewick --assets-root build/assets \\
      --seconds 180 --jobs 2 --out build/races
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WALKTHROUGHS = os.path.join(ROOT, "tests", "walkthrough")
sys.path.insert(0, WALKTHROUGHS)
import walkthrough  # noqa: E402  (the phases, the archive server, sqlite)

DAYS = ["monday", "tuesday", "wednesday", "thursday", "friday"]
RUN_TIMEOUT = 240          # wall seconds for one run of the game
KILL_MARKER = "explore-kill"
EXIT_INVARIANT = 3         # runner/Launcher.h
# After a relaunch: the title's continue, then long enough for the stuck check.
CONTINUE_LINES = ["waitfor 10/17 30", "tap 10/17", "waitfor 33/5 5", "tap 33/5", "wait 40"]
KINDS = ["tap", "tap", "tap", "back key", "menu key", "background", "second finger", "kill"]
COMMAND = re.compile(r"^\s*([a-z]+)\b")
DAY_END = re.compile(r"reportFlurryWithEvent\((MONDAY|TUESDAY|WEDNESDAY|THURSDAY|FRIDAY)_(CLEAR|BAD_END)\)")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Thread)Sanitizer|runtime error: ")


def day_walkthroughs(day):
    """The day's one-run walkthroughs (no kill, no second run, not the second
    run of another), expanded."""
    names = sorted(name for name in os.listdir(WALKTHROUGHS)
                   if name.startswith(day + "_") and name.endswith(".script"))
    read = {name: walkthrough.Phase(os.path.join(WALKTHROUGHS, name)) for name in names}
    seconds = {os.path.basename(phase.then) for phase in read.values() if phase.then}
    phases = []
    for name, phase in read.items():
        if phase.kill_when or phase.then or name in seconds:
            continue
        phase.lines = [line for line in phase.lines if not line.lstrip().startswith(("screenshot ", "dump "))]
        phases.append(phase)
    return phases


def command_indexes(lines):
    return [i for i, line in enumerate(lines) if COMMAND.match(line) and not line.lstrip().startswith("#")]


def held_indexes(lines):
    """Places (before a line) while finger 0 is down: after a `down`, up to
    and including its `up`."""
    held, down = [], False
    for i, line in enumerate(lines):
        words = line.split()
        if down:
            held.append(i)
        if words and words[0] in ("down", "up") and "finger" not in words:
            down = words[0] == "down"
    return held


def extra_input(kind, rng):
    if kind == "tap":
        return [f"tapany {rng.randrange(1000)}"]
    if kind == "second finger":
        if rng.random() < 0.5:
            return [f"tapany {rng.randrange(1000)} finger 1"]
        # Anywhere in the 320 x 480 points of the default frame, a frame long.
        x, y = rng.randrange(320), rng.randrange(480)
        return [f"down {x} {y} finger 1", "wait 0.0167", f"up {x} {y} finger 1"]
    if kind == "back key":
        return ["key back"]
    if kind == "menu key":
        return ["key menu"]
    if kind == "background":
        return ["background", f"wait {rng.choice([0, 0.5, 2])}", "foreground"]
    return [f"dump @WORK@/{KILL_MARKER}", "wait 10"]


def insert(lines, rng, kind, near=None):
    """Inserts one extra input of this kind into lines (in place); returns
    the index it went to and the lines inserted. Half the moments are
    anywhere (inside a wait too), half within 1.5 s after a tap, where the
    timed work a tap starts (a fade, a delayed line) races the player;
    `near`: within the five commands after that index instead."""
    inserted = extra_input(kind, rng)
    commands = command_indexes(lines)
    if near is not None:
        commands = [i for i in commands if near < i <= near + 8][:5] or commands
    taps = [i for i in commands if lines[i].split()[0] in ("tap", "tapwhile", "up")]
    places = [i for i in held_indexes(lines) if near is None or i in commands] if kind == "second finger" else []
    if not places and taps and rng.random() < 0.5:
        at = rng.choice(taps) + 1
        lines[at:at] = [f"wait {rng.randrange(0, 91) / 60:.4f}"] + inserted
        return at, inserted
    at = rng.choice(places or commands)
    words = lines[at].split()
    # Inside a wait: split it, so the moment can be any frame.
    if words and words[0] == "wait" and len(words) == 2:
        total = float(words[1])
        first = round(rng.uniform(0, total) * 60) / 60
        lines[at:at + 1] = [f"wait {first:.4f}"] + inserted + [f"wait {max(total - first, 0):.4f}"]
    else:
        lines[at:at] = inserted
    return at, inserted


def plan(phase, rng, inputs):
    """One run: the walkthrough's lines with `inputs` extra inputs, the
    first anywhere, the others close after it (a kill only as the last)."""
    lines = list(phase.lines)
    kinds, ats, inserted = [], [], []
    for number in range(inputs):
        kind = rng.choice(KINDS if number == inputs - 1 else [k for k in KINDS if k != "kill"])
        at, lines_in = insert(lines, rng, kind, ats[-1] + len(inserted[-1]) if ats else None)
        kinds.append(kind)
        ats.append(at)
        inserted.append(lines_in)
    return kinds, ats, inserted, lines


class Run:
    def __init__(self, day, index, seed, phase, kinds, ats, inserted, lines):
        self.day, self.index, self.seed, self.phase = day, index, seed, phase
        self.kinds, self.ats, self.inserted, self.lines = kinds, ats, inserted, lines
        self.killed = "kill" in kinds
        self.broken = []  # (invariant, detail)

    def describe(self):
        return ", ".join(f"{kind} at {at + 1}" for kind, at in zip(self.kinds, self.ats)) or "as written"


def run_game(options, server, work, lines, args, log, kill_marker=None):
    script = os.path.join(work, f"run-{len(os.listdir(work))}.script")
    with open(script, "w", encoding="utf-8") as handle:
        handle.write("\n".join(walkthrough.substitute(line, work, work) for line in lines) + "\n")
    command = [options.binary, "--headless", "--explore", "--script", script, "--writable-dir", work,
               "--assets", os.path.join(options.assets_root, "app"), "--resource-url", server.url,
               "--log", log] + [walkthrough.substitute(arg, work, work) for arg in args]
    with open(log + ".out", "w", encoding="utf-8") as output:
        process = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT)
    started = time.monotonic()
    while process.poll() is None:
        if kill_marker and os.path.exists(kill_marker):
            process.send_signal(signal.SIGKILL)
            process.wait()
            return "killed"
        if time.monotonic() - started > RUN_TIMEOUT:
            process.kill()
            process.wait()
            return "timeout"
        time.sleep(0.005)
    return process.returncode


def log_breaks(lines):
    """Invariants read from the log: (name, detail) for each break."""
    breaks = []
    for line in lines:
        if line.startswith("E/Invariant: "):
            name, _, detail = line[len("E/Invariant: "):].strip().partition(": ")
            breaks.append((name, detail))
        elif "/Conversation: replaced " in line:
            breaks.append(("one line at a time", line.strip()))
        elif "/Conversation: dropped " in line:
            breaks.append(("every started line ends", line.strip()))
    return breaks


def day_ended(lines, day):
    """'CLEAR' or 'BAD_END' when the log says this day ended, else None."""
    for line in lines:
        match = DAY_END.search(line)
        if match and match.group(1).lower() == day:
            return match.group(2)
    return None


def play(options, server, run):
    work = tempfile.mkdtemp(prefix=f"sw-explore-{run.day}-")
    try:
        database = os.path.join(work, "UserDefault.sqlite")
        for key, value in run.phase.saves:
            walkthrough.sqlite(database, "CREATE TABLE IF NOT EXISTS user_default(key TEXT PRIMARY KEY, value);"
                                         f"INSERT OR REPLACE INTO user_default(key, value) VALUES('{key}', {value});")
        args = run.phase.args + ["--seed", str(run.seed)]
        logs = [os.path.join(work, "run-1.log")]
        marker = os.path.join(work, KILL_MARKER) if run.killed else None
        outcome = run_game(options, server, work, run.lines, args, logs[0], marker)
        if outcome == "killed":
            logs.append(os.path.join(work, "run-2.log"))
            outcome = run_game(options, server, work, CONTINUE_LINES, run.phase.args + ["--seed", str(run.seed)],
                               logs[1])
        text = []
        for log in logs:
            text += walkthrough.read_text(log).splitlines()
        run.broken += log_breaks(text)
        if outcome == "timeout":
            run.broken.append(("ends in time", f"still running after {RUN_TIMEOUT} s"))
        elif outcome not in (0, EXIT_INVARIANT):
            # Under --explore a failing command does not end the run: any
            # other exit is a crash, a sanitizer's abort or a failed start.
            run.broken.append(("no crash", f"the game exited {outcome}: "
                               + walkthrough.read_text(logs[-1] + ".out")[-400:].strip()))
        for log in logs:
            output = walkthrough.read_text(log + ".out")
            report = SANITIZER.search(output)
            if report:
                run.broken.append(("no sanitizer report", output[report.start():report.start() + 400].strip()))
        ended = day_ended(text, run.day)
        if ended and not (run.day == "friday" and ended == "CLEAR") and os.path.exists(database):
            index = walkthrough.sqlite(database, "SELECT value FROM user_default "
                                                 "WHERE key = 'Mirelund_CurrentStage_Index';")
            if index == str(DAYS.index(run.day)):
                run.broken.append(("no save after the day's end",
                                   f"the day ended ({ended}) and the save file holds it in progress"))
    finally:
        if options.keep:
            run.work = work
        else:
            shutil.rmtree(work, ignore_errors=True)
    return run


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")


def write_replay(out, run, number):
    """A walkthrough that replays the run; it fails while the fault is there."""
    name, detail = run.broken[0]
    base = f"{run.day}-{slug(name)}-{number}"
    header = [f"# Found by scripts/explore-races.py: {name}.",
              f"#   {detail}",
              f"# {os.path.basename(run.phase.path)} with "
              + ("; ".join(f"'{' / '.join(lines)}' ({kind}) at line {at + 1}"
                           for kind, at, lines in zip(run.kinds, run.ats, run.inserted)) or "nothing inserted") + ",",
              f"# seed {run.seed}. Replay: tests/walkthrough/walkthrough.py --script THIS",
              "#! args " + " ".join(run.phase.args + ["--seed", str(run.seed), "--explore"])]
    header += [f"#! save {key} {value}" for key, value in run.phase.saves]
    # Every break shows in the log (a killed run cannot exit 3).
    expectations = ["#! expect-log 0 E/Invariant:", "#! expect-log 0 /Conversation: replaced",
                    "#! expect-log 0 /Conversation: dropped"]
    header += expectations
    second = None
    if run.killed:
        header += [f"#! kill-when {KILL_MARKER}", f"#! then {base}_2.script"]
        second = ["# The relaunch after the kill: continue, then wait.",
                  "#! args " + " ".join(run.phase.args + ["--seed", str(run.seed), "--explore"])] + expectations
        second += CONTINUE_LINES
    path = os.path.join(out, base + ".script")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("\n".join(header + run.lines) + "\n")
    if second:
        with open(os.path.join(out, base + "_2.script"), "w", encoding="utf-8") as handle:
            handle.write("\n".join(second) + "\n")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the game binary (build/sablewick)")
    parser.add_argument("--assets-root", required=True, help="the generated pack (build/assets)")
    parser.add_argument("--days", default=",".join(DAYS), help="days to explore (default: all five)")
    parser.add_argument("--seed", type=int, default=1, help="the explorer's seed (default 1)")
    parser.add_argument("--runs", type=int, default=0, help="runs per day (0: until --seconds)")
    parser.add_argument("--seconds", type=float, default=0, help="wall-clock budget (0: until --runs)")
    parser.add_argument("--inputs", type=int, default=1,
                        help="extra inputs per run, the others within a few commands after the first (default 1)")
    parser.add_argument("--jobs", type=int, default=2, help="games at once (default 2)")
    parser.add_argument("--out", default="build/races", help="folder for the replays of breaking runs")
    parser.add_argument("--keep", action="store_true", help="keep each run's writable directory (and say where)")
    parser.add_argument("--keep-going", action="store_true", help="exit 0 even when runs broke invariants")
    options = parser.parse_args()
    if not options.runs and not options.seconds:
        parser.error("give --runs or --seconds")
    options.binary = os.path.abspath(options.binary)
    options.assets_root = os.path.abspath(options.assets_root)
    days = [day.strip() for day in options.days.split(",") if day.strip()]
    for day in days:
        if day not in DAYS:
            parser.error(f"unknown day {day}")
    shutil.rmtree(options.out, ignore_errors=True)
    os.makedirs(options.out)

    # A copy of the binary: a rebuild while the explorer runs must not
    # pull it from under the runs.
    binary_dir = tempfile.mkdtemp(prefix="sw-explore-binary-")
    shutil.copy2(options.binary, binary_dir)
    options.binary = os.path.join(binary_dir, os.path.basename(options.binary))
    walkthroughs = {day: day_walkthroughs(day) for day in days}
    deadline = time.monotonic() + options.seconds if options.seconds else None
    lock = threading.Lock()
    counts = {day: 0 for day in days}
    found = []
    seen = set()

    def next_run():
        """The next run of the day with the fewest so far, from the seed: the
        same seed plans the same runs."""
        with lock:
            day = min(days, key=lambda name: counts[name])
            index = counts[day]
            if (options.runs and index >= options.runs) or (deadline and time.monotonic() > deadline):
                return None
            counts[day] += 1
        rng = random.Random(f"{options.seed}/{day}/{index}")
        # First each walkthrough as written: what it breaks by itself is no race.
        if index < len(walkthroughs[day]):
            return Run(day, index, rng.randrange(1, 2**31), walkthroughs[day][index], [], [], [],
                       list(walkthroughs[day][index].lines))
        phase = rng.choice(walkthroughs[day])
        return Run(day, index, rng.randrange(1, 2**31), phase, *plan(phase, rng, options.inputs))

    def worker():
        while True:
            run = next_run()
            if run is None:
                return
            play(options, server, run)
            with lock:
                print(f"{run.day} #{run.index}: {os.path.basename(run.phase.path)} + {run.describe()}: "
                      + ("; ".join(f"{name}: {detail}" for name, detail in run.broken) or "ok")
                      + (f" ({run.work})" if options.keep else ""), flush=True)
                if run.broken:
                    key = (run.day, run.broken[0][0])
                    path = write_replay(options.out, run, len(found) + 1)
                    found.append((run, path, key in seen))
                    seen.add(key)

    started = time.monotonic()
    with walkthrough.ArchiveServer(os.path.join(options.assets_root, "server")) as server:
        with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
            jobs = [pool.submit(worker) for _ in range(options.jobs)]
            for job in jobs:
                job.result()
    shutil.rmtree(binary_dir, ignore_errors=True)
    elapsed = time.monotonic() - started
    print(f"explored {sum(counts.values())} runs in {elapsed:.0f} s: "
          + ", ".join(f"{day} {counts[day]}" for day in days))
    if not found:
        print("no invariant broke")
        return 0
    print(f"{len(found)} run(s) broke an invariant (replays in {options.out}):")
    for run, path, repeated in found:
        if not repeated:
            print(f"  {run.day}: {run.broken[0][0]}: {run.broken[0][1]}\n    {path}")
    repeats = sum(1 for _, _, repeated in found if repeated)
    if repeats:
        print(f"  (and {repeats} more of the same day and invariant)")
    return 0 if options.keep_going else 1


if __name__ == "__main__":
    sys.exit(main())
