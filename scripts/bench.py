#!/usr/bin/env python3
"""The side-by-side benchmark table of ./bench.

Builds the figure programs of benchmarks/figures in release mode, runs each
figure with our code and its peer in the same run (alternating, repeated),
and prints one table of medians and ratios; the same rows go to
build/bench.json as a list of {name, ours, peer, unit, ratio, goal}
objects (plus met and note). A figure whose code is not there yet reads
"n/a (not built yet)" with the reason; one that could not be measured
(a crash, a script that fails) reads FAILED, and the run exits 1; so it
does when a measured figure misses its goal. Each goal is listed at the
end as met or MISSED.
"""

import argparse
import glob
import gzip
import json
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOT_BUILT = "n/a (not built yet)"
# The figures of bench_files, by the mode that measures each.
FILE_FIGURES = {"unpack": "unpack", "unpack (zipfile)": "unpack-zipfile", "download": "download"}


class Figure:
    """One row: the figure's name, its unit and goal, then the outcome."""

    def __init__(self, name, unit, goal, limit, exact=False, paired=False, most=None):
        """limit bounds ours ÷ peer (or, without a peer, ours itself);
        paired takes the median of the per-pair ratios of interleaved runs;
        most also bounds ours itself."""
        self.name, self.unit, self.goal, self.limit, self.exact = name, unit, goal, limit, exact
        self.paired, self.most = paired, most
        self.ours = self.peer = self.ratio = None
        self.samples = 0
        self.note = ""
        self.missing = ""  # why the row is n/a: its code does not exist yet
        self.failure = ""  # why measuring it failed

    def take(self, record):
        """Fills the row from a figure program's record (None when the
        program wrote none); False when there is nothing to fill it with."""
        if record is None:
            self.failure = "the program wrote no record"
        elif "_error" in record:
            self.failure = record["_error"]
        elif "absent" in record:
            self.missing = record["absent"]
        elif "unavailable" in record:
            self.failure = record["unavailable"]
        else:
            return True
        return False

    def fill(self, ours, peer, samples, note="", ratio=None):
        self.ours, self.peer, self.samples, self.note = ours, peer, samples, note
        self.ratio = ratio if ratio is not None else ours / peer if peer else None

    def met(self):
        if self.limit is None:
            return None  # a figure to read, with no goal
        if self.peer is None and self.ours is not None:
            return self.ours <= self.limit + 1e-9
        if self.ratio is None:
            return None
        if self.exact:
            return abs(self.ratio - self.limit) < 0.005
        if self.most is not None and self.ours > self.most + 1e-9:
            return False
        return self.ratio <= self.limit + 1e-9

    def row(self):
        return {
            "name": self.name,
            "ours": None if self.ours is None else round(self.ours, 4),
            "peer": None if self.peer is None else round(self.peer, 4),
            "unit": self.unit,
            "ratio": None if self.ratio is None else round(self.ratio, 4),
            "goal": self.goal,
            "met": self.met(),
            "note": (NOT_BUILT + ": " + self.missing if self.missing
                     else "FAILED: " + self.failure if self.failure else self.note),
        }


def verdict(met):
    return "" if met is None else "met" if met else "MISSED"


def log(message):
    print(message, file=sys.stderr, flush=True)


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)


def ninja(build_dir, *targets):
    """Builds the targets, ninja's [done/total] lines going to stderr as they come; the output."""
    log("bench: building %s in %s" % (", ".join(targets), os.path.relpath(build_dir, ROOT)))
    process = subprocess.Popen(["ninja", "-C", build_dir, *targets], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    lines = []
    for line in process.stdout:
        lines.append(line)
        if line.startswith("["):
            log("  " + line.rstrip())
    process.wait()
    return subprocess.CompletedProcess(process.args, process.returncode, "".join(lines), "")


def build(build_dir):
    """Configures and builds; returns (game_built, why_not)."""
    log("bench: configuring %s (cmake, release)" % os.path.relpath(build_dir, ROOT))
    configure = run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"])
    if configure.returncode != 0:
        sys.exit("bench: cmake failed:\n" + configure.stderr[-3000:])
    tools = ninja(build_dir, "bench_files", "bench_sdl_peer", "bench_engine_frame")
    if tools.returncode != 0:
        sys.exit("bench: the figure programs do not build:\n" + tools.stdout[-3000:])
    # The game-wide figures need the game: until its binary links, they are n/a.
    game = ninja(build_dir, "sablewick")
    if game.returncode != 0:
        first = [line for line in game.stdout.splitlines() if "error" in line or "undefined reference" in line]
        return False, "the game binary does not build yet (" + (first[0].strip() if first else "see ninja") + ")"
    bench_game = ninja(build_dir, "bench_game")
    if bench_game.returncode != 0:
        sys.exit("bench: bench_game does not build although the game does:\n" + bench_game.stdout[-3000:])
    return True, ""


def records(command, timeout=1800):
    """Runs a figure program; its JSON lines by figure name."""
    done = run(command, timeout=timeout)
    found = {}
    for line in done.stdout.splitlines():
        line = line.strip()
        if line.startswith("{"):
            record = json.loads(line)
            found[record["name"]] = record
    if done.returncode != 0 and not found:
        return {"_error": (done.stderr or done.stdout).strip()[-500:] or "exit %d" % done.returncode}
    return found


def pick(found, name):
    """The record of one figure, or the program's error."""
    return found.get(name) or (found if "_error" in found else None)


def median_pair(record):
    return statistics.median(record["ours"]), statistics.median(record["peer"]), len(record["ours"])


def fill_from(figure, record):
    if figure.take(record):
        if not record["peer"]:
            figure.fill(statistics.median(record["ours"]), None, len(record["ours"]), record.get("note", ""))
            return
        ours, peer, samples = median_pair(record)
        ratio = None
        if figure.paired:
            ratio = statistics.median(o / p for o, p in zip(record["ours"], record["peer"]) if p > 0)
        figure.fill(ours, peer, samples, record.get("note", ""), ratio)


def scripts_matching(*words):
    """Runner scripts in the repository whose path matches every pattern."""
    found = []
    for path in glob.glob(os.path.join(ROOT, "**", "*.script"), recursive=True):
        relative = os.path.relpath(path, ROOT)
        if relative.startswith("build"):
            continue
        if all(re.search(word, relative.lower()) for word in words):
            found.append(path)
    return sorted(found)


sys.path.insert(0, os.path.join(ROOT, "tests", "walkthrough"))
import walkthrough  # noqa: E402  (the walkthroughs' reading of scripts and their directives)


class Phase(walkthrough.Phase):
    """One run of a script in the walkthroughs' form, read as their driver
    reads it; expectations are the tests' business and are not checked
    here."""

    @property
    def serves_broken(self):
        return bool(self.broken)

    def until_kill(self):
        """A kill test's lines up to the dump that marks the moment of the
        kill (what follows only waits for it); None without such a dump."""
        for index, line in enumerate(self.lines):
            words = line.split()
            if len(words) == 2 and words[0] == "dump" and words[1].endswith("/" + self.kill_when):
                return self.lines[:index + 1]
        return None


def phases_of(path, up_to_kill=False):
    """The runs a script makes, first to last; a reason instead when the
    bench cannot replay it. A run that ends with the game killed (a kill
    test) cannot be replayed as such: with up_to_kill it is played whole,
    without what follows it."""
    phases = []
    while path:
        phase = Phase(path)
        if phase.serves_broken:
            return None, "it needs the walkthrough driver's broken archives"
        if phase.kill_when:
            lines = phase.until_kill() if up_to_kill else None
            if lines is None:
                return None, "it kills the game mid-run"
            phase.lines = lines
            phases.append(phase)
            break
        phases.append(phase)
        path = phase.then
    return phases, ""


def monday_walkthrough():
    """The Monday walkthrough: its good ending when there is one."""
    found = scripts_matching(r"walkthrough", r"mon(day)?([^a-z]|$)")
    playable = [path for path in found if phases_of(path)[0] and len(phases_of(path)[0]) == 1]
    playable.sort(key=lambda path: ("good" not in os.path.basename(path), len(path), path))
    return playable[0] if playable else None


def week_walkthrough():
    """The whole week in one run, when there is such a walkthrough."""
    found = [path for path in scripts_matching(r"walkthrough", r"week") if path.endswith(".script")]
    playable = [path for path in found if phases_of(path)[0] and len(phases_of(path)[0]) == 1]
    return sorted(playable, key=lambda path: (len(path), path))[0] if playable else None


def screen_scripts():
    """The monkey's starting screens and every walkthrough (a script that
    only continues another, through its "#! then", runs with it)."""
    walkthroughs = scripts_matching(r"walkthrough")
    continuations = set()
    for path in walkthroughs:
        then = Phase(path).then
        if then:
            continuations.add(os.path.abspath(then))
    starts = [path for path in walkthroughs if os.path.abspath(path) not in continuations]
    return sorted(glob.glob(os.path.join(ROOT, "scripts", "monkey", "*.script"))) + starts


def lines_to_moment(lines, moment):
    """A script's lines up to the moment frame-scan names: the commands
    before its command, then that command (a wait only for the moment's
    frames within it)."""
    out, index = [], -1
    for line in lines:
        text = line.split(" #")[0].strip()
        if not text or text.startswith("#"):
            out.append(line)
            continue
        index += 1
        if index == moment["command"]:
            words = text.split()
            out.append("wait %.4f" % (moment["frame"] / 60) if words[0] == "wait" else line)
            break
        out.append(line)
    return out


def time_to_line(command, marker, timeout=120):
    """Wall milliseconds from launch until the program prints marker."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    elapsed = None
    try:
        for line in process.stdout:
            if line.strip() == marker:
                elapsed = (time.perf_counter() - start) * 1000
                break
    finally:
        process.stdout.close()
        process.wait(timeout=timeout)
    return elapsed, process.returncode


class Bench:
    def __init__(self, options):
        self.options = options
        self.build_dir = os.path.abspath(options.build)
        self.assets = os.path.abspath(options.assets)
        self.scratch = os.path.join(self.build_dir, "bench-scratch")
        self.frame_moment = None
        self.frame_texture_mb = None  # decoded MB of the textures the busiest frame draws
        os.makedirs(self.scratch, exist_ok=True)
        self.figures = [
            Figure("unpack", "ms", "≤ 1.10", 1.10),
            Figure("unpack (zipfile)", "ms", "≤ 1.5", 1.5),
            Figure("download", "ms", "≤ 1.00 (median of pair ratios)", 1.00, paired=True),
            Figure("save", "ms", "≤ 4", 4.0),
            Figure("save (SQLite WAL)", "ms", "≤ 1.5", 1.5),
            Figure("frame", "ms CPU", "≤ 1.05", 1.05),
            Figure("draw calls", "calls/frame", "1.00", 1.00, exact=True),
            Figure("start-up", "ms", "≤ 1.25", 1.25),
            Figure("start-up (stb_image)", "ms", "≤ 1.25", 1.25),
            Figure("start-up (100,000 keys)", "ms", "≤ 1.05 (median of pair ratios)", 1.05, paired=True),
            Figure("memory", "MB", "≤ 100 MB and ≤ 2.0", 2.0, most=100.0),
            Figure("memory (week)", "MB", "≤ 100 MB and ≤ 2.0", 2.0, most=100.0),
            Figure("engine frame work", "ms CPU", "≤ 1 ms", 1.0),
            Figure("week in a window: frames over 50 ms", "frames", "≤ 5", 5),
            Figure("week in a window: frames over 100 ms", "frames", "0", 0),
            Figure("pictures made on the main thread over 16.7 ms", "pictures", "0", 0),
            Figure("smoke frames in a window (median)", "ms", "≤ 16.7 ms", 16.7),
            Figure("memory (week in a window)", "MB", "≤ 2.0", 2.0),
            Figure("idle frames drawn", "frames/s", "0", 0),
            Figure("idle CPU", "CPU-s/s", "≤ 0.05", 0.05),
            Figure("page download: wasm (gzip)", "MB", "≤ 2 MB", 2.0),
            Figure("page download: all (gzip)", "MB", "≤ 4 MB", 4.0),
            Figure("page: navigation to the title's first frame", "ms", "≤ 500 ms", 500.0),
            Figure("page: Monday frame (page ÷ native)", "ms", "none (a ratio)", None),
        ]

    def figure(self, name):
        return next(f for f in self.figures if f.name == name)

    def count(self, full):
        return max(3, full // (4 if self.options.quick else 1))

    def program(self, name):
        return os.path.join(self.build_dir, "bench", name)

    def game_options(self, writable, fresh=True):
        """Options of bench_game; the writable folder starts empty unless fresh is False."""
        folder = os.path.join(self.scratch, writable)
        if fresh:
            shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder, exist_ok=True)
        return ["--assets", os.path.join(self.assets, "app"),
                "--server", os.path.join(self.assets, "server", "zipgames"),
                "--writable", folder]

    def prepared(self, phase, index, writable):
        """bench_game options and script for one phase, on the writable
        folder as the phase expects it (its saves written, @WORK@ and
        @SHOTS@ filled in)."""
        options = self.game_options(writable, fresh=(index == 0))
        work = options[-1]
        if phase.saves:
            database = sqlite3.connect(os.path.join(work, "UserDefault.sqlite"))
            with database:
                database.execute("CREATE TABLE IF NOT EXISTS user_default(key TEXT PRIMARY KEY, value)")
                for key, value in phase.saves:
                    database.execute("INSERT OR REPLACE INTO user_default(key, value) VALUES(?, ?)", (key, value))
            database.close()
        shots = os.path.join(self.scratch, "shots")
        os.makedirs(shots, exist_ok=True)
        script = os.path.join(self.scratch, "%s-%d.script" % (writable, index))
        with open(script, "w", encoding="utf-8") as out:
            out.write("\n".join(phase.lines).replace("@WORK@", work).replace("@SHOTS@", shots) + "\n")
        args = [arg.replace("@WORK@", work).replace("@SHOTS@", shots) for arg in phase.args]
        return options + args + ["--script", script]

    def wanted(self, name):
        return not self.options.only or name in self.options.only

    # --- the figures

    def files(self):
        archives = os.path.join(self.assets, "server", "zipgames")
        for name, mode in FILE_FIGURES.items():
            if not self.wanted(name):
                continue
            log("bench: %s ..." % name)
            # The download's ratio is a median of pair ratios: at least 15 pairs, even quick.
            repeats = 15 if name == "download" else self.count(15)
            found = records([self.program("bench_files"), mode, "--archives", archives,
                             "--scratch", self.scratch, "--repeats", str(repeats)])
            fill_from(self.figure(name), pick(found, mode))

    def engine_frame(self):
        log("bench: engine frame work ...")
        found = records([self.program("bench_engine_frame"), "--repeats", str(self.count(201))])
        fill_from(self.figure("engine frame work"), pick(found, "engine frame work"))

    def save(self):
        for name, mode in (("save", "save"), ("save (SQLite WAL)", "save-wal")):
            if not self.wanted(name):
                continue
            log("bench: %s ..." % name)
            found = records([self.program("bench_game"), mode, "--repeats", str(self.count(101))]
                            + self.game_options("save"))
            fill_from(self.figure(name), pick(found, mode))

    def keyed_store(self, folder, keys=100000):
        """A writable folder whose store holds the given number of extra
        keys and that the game has opened (and left) before, as a player's."""
        options = self.game_options(folder)
        database = sqlite3.connect(os.path.join(options[-1], "UserDefault.sqlite"))
        with database:
            database.execute("CREATE TABLE user_default(key TEXT PRIMARY KEY, value)")
            database.executemany("INSERT INTO user_default(key, value) VALUES(?, ?)",
                                 (("Bench_Extra_%06d" % n, n) for n in range(keys)))
        database.close()
        for _ in range(2):
            time_to_line([self.program("bench_game"), "startup"] + options, "first-frame")
        return options

    def startup(self):
        log("bench: start-up ...")
        names = ("start-up", "start-up (stb_image)", "start-up (100,000 keys)")
        title_sheet = os.path.join(self.assets, "app", "iphonehd", "title_gameimage.png")
        game = [self.program("bench_game"), "startup"]
        keyed = self.keyed_store("startup-keys") if self.wanted(names[2]) else None
        sides = {
            "ours": lambda: game + self.game_options("startup"),
            "libpng": lambda: [self.program("bench_sdl_peer"), "640", "960", title_sheet, "libpng"],
            "stb": lambda: [self.program("bench_sdl_peer"), "640", "960", title_sheet, "stb"],
            "keys": lambda: game + keyed,
        }
        if keyed is None:
            del sides["keys"]
        times = {side: [] for side in sides}
        order = list(sides)
        # A launch is short and the machine shared: more rounds than most.
        for i in range(self.count(25)):
            for side in order[i % len(order):] + order[:i % len(order)]:
                command = sides[side]()
                elapsed, code = time_to_line(command, "first-frame")
                if elapsed is None:
                    for name in names:
                        figure = self.figure(name)
                        if code == 3 and side in ("ours", "keys"):
                            figure.missing = "the game shows no title screen"
                        else:
                            figure.failure = "%s exited with %s before its first frame" % (command[0], code)
                    return
                times[side].append(elapsed)
        how = "launch to the title's first frame, headless software renderer, SDL audio on its dummy driver"
        fill_from(self.figure(names[0]), {"ours": times["ours"], "peer": times["libpng"],
                                           "note": how + "; peer: libpng decodes the title's sheet, one frame of it"})
        fill_from(self.figure(names[1]), {"ours": times["ours"], "peer": times["stb"],
                                           "note": how + "; peer: stb_image decodes the title's sheet, one frame of it"})
        if keyed is not None:
            fill_from(self.figure(names[2]), {"ours": times["keys"], "peer": times["ours"],
                                               "note": "the same launch on a store of 100,000 extra keys that the "
                                                       "game opened before, against a fresh store"})

    def draw_calls(self):
        log("bench: draw calls ...")
        figure = self.figure("draw calls")
        screens, failed, broken = [], [], False
        for script in screen_scripts():
            name = os.path.relpath(script, ROOT)
            phases, why = phases_of(script, up_to_kill=True)
            if phases is None:
                failed.append("%s (%s)" % (name, why))
                continue
            for index, phase in enumerate(phases):
                found = records([self.program("bench_game"), "screens"] + self.prepared(phase, index, "screens"))
                attempt = Figure(figure.name, figure.unit, figure.goal, figure.limit)
                if not attempt.take(pick(found, "draw calls")):
                    failed.append("%s (%s)" % (name, attempt.missing or attempt.failure))
                    broken = broken or bool(attempt.failure)
                    break
                screens.extend(found["draw calls"]["screens"])
        if not screens:
            reason = "no screen could be reached: " + "; ".join(failed)
            if broken:
                figure.failure = reason
            else:
                figure.missing = reason
            return
        drawn = [s for s in screens if s["textureChanges"] > 0]
        worst = max(drawn, key=lambda s: (s["drawCalls"] / s["textureChanges"], s["drawCalls"]))
        distinct = sorted({s["screen"] for s in screens})
        note = "worst of %d screens: %s" % (len(distinct), worst["screen"])
        if failed:
            note += "; not reached: " + "; ".join(failed)
        figure.fill(worst["drawCalls"], worst["textureChanges"], len(drawn), note)
        figure.screens = screens

    def walkthrough_figures(self):
        walkthrough = monday_walkthrough()
        for name in ("frame", "memory"):
            if walkthrough is None and self.wanted(name):
                self.figure(name).missing = "no Monday walkthrough script (tests/**/*walkthrough*mon*.script)"
        if walkthrough is None:
            return
        relative = os.path.relpath(walkthrough, ROOT)
        if self.wanted("frame") or self.wanted("memory"):
            log("bench: frame (%s) ..." % relative)
            figure = self.figure("frame")
            found = self.frame_measure(figure)
            if found is not None:
                fill_from(figure, pick(found, "frame"))
                record = pick(found, "frame") or {}
                if "textureBytes" in record:
                    self.frame_texture_mb = record["textureBytes"] / 1e6
        if self.wanted("memory"):
            log("bench: memory (%s) ..." % relative)
            figure = self.figure("memory")
            found = self.peak_memory(figure, walkthrough)
            if found is None:
                return
            if self.frame_texture_mb is None:
                figure.failure = "the frame figure found no busiest frame to weigh the memory against"
                return
            ours, _, note = found
            figure.fill(ours, self.frame_texture_mb, 3,
                        note + "; peer: the textures the busiest frame draws (" + relative + ")")

    def frame_measure(self, figure):
        """bench_game's frame-measure at the busiest Monday moment of the
        Monday walkthrough (found by frame-scan, once); None, with the
        reason in the figure, when there is no such moment."""
        walkthrough = monday_walkthrough()
        if walkthrough is None:
            figure.missing = "no Monday walkthrough script (tests/**/*walkthrough*mon*.script)"
            return None
        if self.frame_moment is None:
            phase = phases_of(walkthrough)[0][0]
            scan = records([self.program("bench_game"), "frame-scan"] + self.prepared(phase, 0, "frame"))
            moment = pick(scan, "frame-scan")
            if not figure.take(moment):
                return None
            self.frame_moment = (phase, moment)
        phase, moment = self.frame_moment
        return records([self.program("bench_game"), "frame-measure",
                        "--command", str(moment["command"]), "--frame", str(moment["frame"]),
                        "--frames", str(self.count(121))] + self.prepared(phase, 0, "frame"))

    def week_memory(self):
        figure = self.figure("memory (week)")
        week = week_walkthrough()
        if week is None:
            figure.missing = "no walkthrough of the whole week (tests/**/*walkthrough*week*.script)"
            return
        relative = os.path.relpath(week, ROOT)
        log("bench: memory (week) (%s) ..." % relative)
        found = self.peak_memory(figure, week)
        if found is None:
            return
        ours, busiest_mb, note = found
        # The week has no single close-up to stand for it: its busiest frame
        # is the one that draws the most texture bytes.
        figure.fill(ours, busiest_mb, 3,
                    note + "; peer: the textures of the frame that draws the most of them (" + relative + ")")

    # --- in a window: the week as a player feels it, and the screens at rest

    WINDOW_ROWS = ("week in a window: frames over 50 ms", "week in a window: frames over 100 ms",
                   "pictures made on the main thread over 16.7 ms", "smoke frames in a window (median)",
                   "memory (week in a window)")
    IDLE_ROWS = ("idle frames drawn", "idle CPU")

    def in_window(self, command):
        """The command on a private Xvfb server of its own, SDL's software
        renderer drawing the window, SDL's audio on its dummy driver."""
        environment = dict(os.environ, SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy")
        environment.pop("DISPLAY", None)
        screen = ["xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x1024x24"]
        done = run(screen + command, env=environment, timeout=1800)
        found = {}
        for line in done.stdout.splitlines():
            if line.strip().startswith("{"):
                record = json.loads(line)
                found[record["name"]] = record
        if not found:
            return {"_error": (done.stderr or done.stdout).strip()[-500:] or "exit %d" % done.returncode}
        return found

    def window_figures(self):
        rows = [self.figure(name) for name in self.WINDOW_ROWS if self.wanted(name)]
        if not rows:
            return
        week = week_walkthrough()
        if week is None:
            for figure in rows:
                figure.missing = "no walkthrough of the whole week (tests/**/*walkthrough*week*.script)"
            return
        relative = os.path.relpath(week, ROOT)
        log("bench: the week in a window (%s, real time, a few minutes) ..." % relative)
        phase = phases_of(week)[0][0]
        record = pick(self.in_window([self.program("bench_game"), "window"] + self.prepared(phase, 0, "window")),
                      "window")
        if not all(figure.take(record) for figure in rows):
            return
        frames = record["ours"]
        seconds = record["seconds"]
        waits = record["pictureWaits"]
        frame_note = "%d frames in %.0f s (%d shown, %d held back for pictures still decoding), longest %.0f ms, " \
                     "%s renderer; a frame is its work: input, update, draw and show, wall time" % (
                         len(frames), seconds, record["shownFrames"], record["heldFrames"], max(frames),
                         record["renderer"])
        smoke = record["smokeMs"]
        for figure in rows:
            if figure.name.endswith("over 50 ms"):
                figure.fill(sum(1 for ms in frames if ms > 50), None, 1, frame_note)
            elif figure.name.endswith("over 100 ms"):
                figure.fill(sum(1 for ms in frames if ms > 100), None, 1, frame_note)
            elif figure.name.startswith("pictures"):
                kinds = ", ".join("%s %d (%.0f ms)" % (kind, value["count"], value["ms"])
                                  for kind, value in sorted(waits.items()))
                figure.fill(record["pictureWaitsOverAFrame"], None, 1,
                            "the main thread getting a picture's pixels when first drawn (decoding or waiting), "
                            "longest %.1f ms; by kind: %s" % (record["longestPictureWaitMs"], kinds))
            elif figure.name.startswith("smoke"):
                if not smoke:
                    figure.failure = "the week never drew smoke"
                    continue
                figure.fill(statistics.median(smoke), None, len(smoke),
                            "%d frames with smoke, %d to %d particles, longest %.1f ms"
                            % (len(smoke), min(record["smokeParticles"]), max(record["smokeParticles"]), max(smoke)))
            elif figure.name.startswith("memory"):
                figure.fill(record["peakResidentBytes"] / 1e6, record["busiestFrameTextureBytes"] / 1e6, 1,
                            "peak resident memory of the week in a window; peer: the textures of the frame that "
                            "draws the most of them")

    def idle_figures(self):
        rows = [self.figure(name) for name in self.IDLE_ROWS if self.wanted(name)]
        if not rows:
            return
        here = os.path.join(ROOT, "tests", "walkthrough")
        parts = {"title": ["waitfor 10/17 30"],
                 "a dialogue waiting": ["#! include " + os.path.join(here, "title_to_monday.part"), "wait 3"],
                 "a room": ["#! include " + os.path.join(here, "title_to_monday.part"),
                            "#! include " + os.path.join(here, "opening.part")]}
        shown, cpu = {}, {}
        for screen, lines in parts.items():
            log("bench: idle in a window (%s) ..." % screen)
            path = os.path.join(self.scratch, "idle-%s.script" % screen.replace(" ", "-"))
            with open(path, "w", encoding="utf-8") as out:
                out.write("\n".join(lines + ["wait 2"]) + "\n")
            record = pick(self.in_window([self.program("bench_game"), "idle", "--seconds", "5"]
                                         + self.prepared(Phase(path), 0, "idle")), "idle")
            if not all(figure.take(record) for figure in rows):
                return
            shown[screen], cpu[screen] = record["ours"][0], record["cpuPerSecond"]
        for figure in rows:
            values = shown if figure.name == "idle frames drawn" else cpu
            worst = max(values, key=values.get)
            figure.fill(values[worst], None, len(values),
                        "the most of 5 s untouched on each screen (" +
                        ", ".join("%s %.3g" % (screen, value) for screen, value in values.items()) + ")")

    def peak_memory(self, figure, walkthrough):
        """Median peak resident MB of three runs of a walkthrough, the most
        texture MB one frame drew and the note; None when a run failed."""
        ours, busiest, note = [], [], ""
        for _ in range(3):
            phase = phases_of(walkthrough)[0][0]
            found = records([self.program("bench_game"), "memory"] + self.prepared(phase, 0, "memory"))
            record = pick(found, "memory")
            if not figure.take(record):
                return None
            ours += record["ours"]
            busiest.append(record["busiestFrameTextureBytes"] / 1e6)
            note = record.get("note", "")
        return statistics.median(ours), statistics.median(busiest), note

    # --- the browser build: its page's download, its start, its frames

    WEB_ROWS = ("page download: wasm (gzip)", "page download: all (gzip)",
                "page: navigation to the title's first frame", "page: Monday frame (page ÷ native)")

    def web_figures(self, game_built, why_not):
        rows = [self.figure(name) for name in self.WEB_ROWS if self.wanted(name)]
        if not rows:
            return
        site = os.path.join(ROOT, "build-web", "site")
        if not os.path.exists(os.path.join(site, "index.html")):
            for figure in rows:
                # Building it takes the dependency prefix and minutes: the bench leaves that to its script.
                figure.missing = "no web build in build-web/site (scripts/web-build.sh makes it)"
            return
        self.page_sizes(site)
        install = run([os.path.join(ROOT, "scripts", "web-test.sh"), "--install-only"])
        if install.returncode != 0:
            for figure in (figure for figure in rows if figure.name.startswith("page:")):
                figure.failure = "tests/web's npm packages do not install: " + install.stderr.strip()[-300:]
            return
        bench_page = ["node", os.path.join(ROOT, "tests", "web", "bench.mjs")]
        name = "page: navigation to the title's first frame"
        if self.wanted(name):
            log("bench: %s (headless Chromium, loopback) ..." % name)
            found = records(bench_page + ["first-frame", "--rounds", str(self.count(7))])
            record = pick(found, "first-frame")
            if record is not None and "ours" in record:
                record = dict(record, peer=[], note="performance.now() at \"I/Web: first frame\" in a fresh "
                                                    "profile each round, served by scripts/serve-web.py")
            fill_from(self.figure(name), record)
        name = "page: Monday frame (page ÷ native)"
        if self.wanted(name):
            figure = self.figure(name)
            if not game_built:
                figure.missing = why_not
                return
            log("bench: %s ..." % name)
            native = self.frame_measure(figure)
            if native is None or not figure.take(pick(native, "frame")):
                return
            phase, moment = self.frame_moment
            script = os.path.join(self.scratch, "web-frame.script")
            with open(script, "w", encoding="utf-8") as out:
                out.write("".join("#! args %s %s\n" % pair for pair in zip(phase.args[::2], phase.args[1::2])))
                # The frame statistics (F1) change every frame, so the page
                # draws each one, as frame-measure makes the native side do.
                out.write("\n".join(lines_to_moment(phase.lines, moment) + ["key f1", "wait 0.1"]) + "\n")
            found = records(bench_page + ["frame", "--script", script, "--seconds", "5"])
            page = pick(found, "frame")
            if not figure.take(page):
                return
            drawn = [frame["ms"] for frame in page["ours"]]
            ours, peer = statistics.median(drawn), statistics.median(native["frame"]["ours"])
            figure.fill(ours, peer, len(drawn),
                        "the busiest Monday close-up of %s: in the page each drawn frame's call-back (input, update, "
                        "draw, and a pixel read back so that WebGL has drawn it on Chromium's software GPU; the "
                        "frame statistics shown so that every frame draws; wall ms, %d frames in %d s), against "
                        "bench_game's frame-measure (update and draw on SDL's software renderer, thread CPU)"
                        % (os.path.relpath(phase.path, ROOT), len(drawn), page["seconds"]))

    def page_sizes(self, site):
        """The page's download: every file of the site but the day archives
        (zipgames/, fetched per day), each gzip -9 as a host would serve it."""
        sizes = {}
        for folder, subfolders, files in os.walk(site):
            subfolders[:] = [d for d in subfolders if os.path.relpath(os.path.join(folder, d), site) != "zipgames"]
            for name in files:
                with open(os.path.join(folder, name), "rb") as handle:
                    data = handle.read()
                sizes[os.path.relpath(os.path.join(folder, name), site)] = (len(data), len(gzip.compress(data, 9)))
        listed = ", ".join("%s %.2f MB (%.2f raw)" % (name, packed / 1e6, raw / 1e6)
                           for name, (raw, packed) in sorted(sizes.items(), key=lambda item: -item[1][1])[:5])
        wasm = {name: size for name, size in sizes.items() if name.endswith(".wasm")}
        for figure, chosen in ((self.figure("page download: wasm (gzip)"), wasm),
                               (self.figure("page download: all (gzip)"), sizes)):
            if not self.wanted(figure.name):
                continue
            if not chosen:
                figure.failure = "build-web/site holds no .wasm file"
                continue
            figure.fill(sum(packed for _, packed in chosen.values()) / 1e6, None, 1,
                        "%d file(s) of build-web/site but zipgames/; largest: %s" % (len(chosen), listed))

    # --- why a figure misses its goal

    def profile_runs(self, name):
        """What to run under callgrind for a figure: (label, command maker,
        functions to collect) for each side that can be profiled; each
        command is made just before its run, on a fresh writable folder."""
        game = self.program("bench_game")
        if name in ("start-up", "start-up (stb_image)"):
            return [("ours: launch to the title's first frame",
                     lambda: [game, "startup"] + self.game_options("profile"), [])]
        if name == "start-up (100,000 keys)":
            return [("ours: launch on a store of 100,000 extra keys",
                     lambda: [game, "startup"] + self.keyed_store("profile-keys"), [])]
        if name == "save":
            command = lambda: [game, "save", "--repeats", "5"] + self.game_options("profile")
            return [("ours: saveStageData() x 5", command, ["*GameLayer::saveStageData*"]),
                    ("peer: setting one key x 5", command, ["*PrivateUserDefault::setSound*"])]
        if name == "save (SQLite WAL)":
            command = lambda: [game, "save-wal", "--repeats", "5"] + self.game_options("profile")
            return [("ours: saveStageData() x 6", command, ["*GameLayer::saveStageData*"]),
                    ("peer: SQLite's transaction x 5", command, ["*WalPeer::write*"])]
        if name == "frame" and self.frame_moment:
            phase, moment = self.frame_moment
            command = lambda: ([game, "frame-measure", "--command", str(moment["command"]), "--frame",
                                str(moment["frame"]), "--frames", "20"] + self.prepared(phase, 0, "profile"))
            return [("ours: one frame, update and draw (x 41)", command, ["*timedOurFrame*"]),
                    ("peer: the same quads straight (x 30)", command, ["*timedPeerFrame*"])]
        if name == "engine frame work":
            return [("ours: the scene visit and batch building, 10,000 sprites x 21",
                     lambda: [self.program("bench_engine_frame"), "--repeats", "21"], ["*Director::drawFrame*"])]
        if name.startswith("smoke"):
            # The smoke at its fullest on SDL's software renderer, headless (bench_engine).
            engine = os.path.join(self.build_dir, "bench_engine")
            if not os.path.exists(engine):
                run(["ninja", "-C", self.build_dir, "bench_engine"])
            return [("ours: a frame of Friday's smoke at its fullest, 720 quads",
                     lambda: [engine, "--benchmark_filter=BM_SmokeFrame", "--benchmark_min_time=0.3"],
                     ["*timeFrames*"])]
        if name in ("memory", "memory (week)") or name in self.WINDOW_ROWS or name in self.IDLE_ROWS:
            return []
        if name in FILE_FIGURES:
            archives = os.path.join(self.assets, "server", "zipgames")
            # The peer runs in child processes, which callgrind does not follow.
            return [("ours (the program around it included)",
                     lambda: [self.program("bench_files"), FILE_FIGURES[name], "--archives", archives, "--scratch",
                              os.path.join(self.scratch, "profile"), "--repeats", "1"], [])]
        return []

    def explain(self, figure):
        """Runs each side that can be profiled under callgrind and prints
        its costliest calls (inclusive instruction counts)."""
        runs = self.profile_runs(figure.name)
        if not runs:
            print("- %s: no profile for this figure; see its note" % figure.name)
            return
        folder = os.path.join(self.build_dir, "profiles")
        os.makedirs(folder, exist_ok=True)
        for index, (label, make_command, collect) in enumerate(runs):
            command = make_command()
            out = os.path.join(folder, "%s-%d.callgrind" % (figure.name.replace(" ", "-"), index))
            log("bench: profiling %s (%s) with callgrind ..." % (figure.name, label))
            # Fair scheduling lets the download worker run beside a busy main thread.
            valgrind = ["valgrind", "--tool=callgrind", "--fair-sched=yes", "--callgrind-out-file=" + out]
            valgrind += ["--toggle-collect=" + function for function in collect]
            done = run(valgrind + command, timeout=3600)
            if not os.path.exists(out):
                print("- %s: callgrind failed: %s" % (figure.name, done.stderr.strip()[-300:]))
                return
            annotate = run(["callgrind_annotate", "--inclusive=yes", out])
            lines = [line.strip() for line in annotate.stdout.splitlines() if re.match(r"^\s*[\d,]+ \(", line)]
            unavailable = re.search(r'"unavailable":"([^"]*)"', done.stdout)
            if not lines and unavailable:
                print("\n%s, %s: not profiled: %s" % (figure.name, label, unavailable.group(1)))
                continue
            total = lines[0].split()[0] if lines else "?"
            # Callers that only pass the whole cost on say nothing.
            telling = [line for line in lines[1:] if not re.search(r"\((100\.0|[1-9]\d\d\.\d)%\)", line)]
            print("\n%s, %s: %s instructions (%s)" % (figure.name, label, total, os.path.relpath(out, ROOT)))
            for line in telling[:14]:
                print("    " + line[:160])

    # --- the whole run

    def measure(self, game_built, why_not):
        self.files()
        if self.wanted("engine frame work"):
            self.engine_frame()
        game_rows = ("save", "save (SQLite WAL)", "start-up", "start-up (stb_image)", "start-up (100,000 keys)",
                     "draw calls", "frame", "memory", "memory (week)") + self.WINDOW_ROWS + self.IDLE_ROWS
        if not game_built:
            for name in game_rows:
                self.figure(name).missing = why_not
            self.web_figures(False, why_not)
            return
        if self.wanted("save") or self.wanted("save (SQLite WAL)"):
            self.save()
        if any(self.wanted(name) for name in ("start-up", "start-up (stb_image)", "start-up (100,000 keys)")):
            self.startup()
        if self.wanted("draw calls"):
            self.draw_calls()
        self.walkthrough_figures()
        if self.wanted("memory (week)"):
            self.week_memory()
        self.window_figures()
        self.idle_figures()
        self.web_figures(True, "")

    def report(self, out_path):
        rows = [f.row() for f in self.figures if self.wanted(f.name)]
        header = ("figure", "ours", "peer", "ours ÷ peer", "goal", "")
        lines = []
        for f in self.figures:
            if not self.wanted(f.name):
                continue
            if not (f.missing or f.failure) and f.peer is None and f.ours is not None:
                lines.append((f.name, "%.3g %s" % (f.ours, f.unit), "—", "—", f.goal, verdict(f.met())))
                continue
            if f.missing or f.failure or f.ratio is None:
                lines.append((f.name, NOT_BUILT if f.missing else "FAILED" if f.failure else "n/a", "", "", f.goal, ""))
                continue
            value = (lambda v: "%.3g %s" % (v, f.unit)) if f.unit != "calls/frame" else (lambda v: "%d" % v)
            lines.append((f.name, value(f.ours), value(f.peer), "%.2f" % f.ratio, f.goal, verdict(f.met())))
        widths = [max(len(str(row[i])) for row in [header] + lines) for i in range(len(header))]
        print("| " + " | ".join(str(h).ljust(w) for h, w in zip(header, widths)) + " |")
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for line in lines:
            print("| " + " | ".join(str(c).ljust(w) for c, w in zip(line, widths)) + " |")
        print()
        for f in self.figures:
            if not self.wanted(f.name):
                continue
            if f.missing:
                print("- %s: %s: %s" % (f.name, NOT_BUILT, f.missing))
            elif f.failure:
                print("- %s: FAILED: %s" % (f.name, f.failure))
            elif f.name == "draw calls":
                print("- %s: the frame of most draw calls per texture change on each screen; %s" % (f.name, f.note))
            elif f.note:
                print("- %s: median of %d runs each; %s" % (f.name, f.samples, f.note))
        os.makedirs(os.path.dirname(out_path), exist_ok=True)
        with open(out_path, "w", encoding="utf-8") as out:
            json.dump(rows, out, ensure_ascii=False, indent=2)
            out.write("\n")
        measured = [f for f in self.figures if self.wanted(f.name) and f.met() is not None]
        print("\ngoals: %d met, %d missed" % (sum(1 for f in measured if f.met()), len(self.missed())))
        for f in measured:
            print("- %s %s: %s" % ("met" if f.met() else "MISSED", f.name, f.goal))
        print("\nwritten to %s" % os.path.relpath(out_path, ROOT))

    def missed(self):
        """The measured figures that miss their goal."""
        return [f for f in self.figures if self.wanted(f.name) and f.met() is False]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"), help="release build folder")
    parser.add_argument("--assets", default=os.path.join(ROOT, "build", "assets"), help="the asset pack")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "bench.json"), help="the JSON rows")
    parser.add_argument("--quick", action="store_true", help="fewer repeats (a smoke run, noisier)")
    parser.add_argument("--only", action="append", help="measure only this figure (repeatable)")
    parser.add_argument("--why", action="store_true",
                        help="profile our side of every missed figure with callgrind and show the top calls")
    options = parser.parse_args()

    game_built, why_not = build(os.path.abspath(options.build))
    log("bench: generating the asset pack in %s" % os.path.relpath(os.path.abspath(options.assets), ROOT))
    generate = run([os.path.join(ROOT, "scripts", "generate-assets.sh"), os.path.abspath(options.assets)])
    if generate.returncode != 0:
        sys.exit("bench: the asset pack could not be generated:\n" + generate.stderr[-2000:])
    bench = Bench(options)
    bench.measure(game_built, why_not)
    bench.report(os.path.abspath(options.out))
    if options.why:
        for figure in bench.figures:
            if bench.wanted(figure.name) and figure.met() is False:
                bench.explain(figure)
    if any(figure.failure for figure in bench.figures):
        sys.exit(1)
    if bench.missed():
        sys.exit(1)


if __name__ == "__main__":
    main()
