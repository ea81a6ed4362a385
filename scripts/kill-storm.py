#!/usr/bin/env python3
"""The kill storm: the week (tests/walkthrough/week.script, without its
screenshots) played by the real game binary in parallel workers, each run
killed with SIGKILL at a random moment drawn over the whole run's length,
then relaunched. The moments are drawn over the mean length of the latest
whole weeks: two rounds of them (all workers at once) before the kills,
and one a worker every 100 kills, as the machine's load changes.

At the moment of the kill the game is stopped (SIGSTOP) and its save read,
so the state it had committed is known. After the kill, checked with the
sqlite3 client: the save opens and passes PRAGMA integrity_check; it holds
a state the week passes through (days cleared in order, at most the day
after them in progress); it holds exactly what was committed before the
kill, and every clear the log reported. Then the game is relaunched: the
title asks to continue exactly when a day is saved, and continuing plays
that day; the writable folder holds no unpack or temporary leftovers, and
every archive the save names as unpacked is on disk whole (the archive's
files, no more, no fewer), with no missing-picture line in either log.

Prints the figures (kills, damaged, inconsistent, lost, leftovers, missing
pictures, continue faults) and exits 1 when any is not 0; the writable
folders of the failing kills stay in --keep-failures (default:
BUILD/kill-storm/).

Usage: scripts/kill-storm.py [--binary build/sablewick] [--assets-root build/assets]
                             [--kills N] [--jobs N] [--seed N]
"""

import argparse
import json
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
import zipfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "walkthrough"))
import walkthrough  # noqa: E402  (the walkthrough driver: script reading, archive server, sqlite3)

WEEK = os.path.join(ROOT, "tests", "walkthrough", "week.script")
DAYS = 5
KEY = "Mirelund_"
TITLE_START = "10/17"
CONTINUE_QUESTION = "33"
CONTINUE_YES = "33/5"
PAUSE_MENU = "11"  # the game scene's pause button: a day is playing
RUN_TIMEOUT = 300
RECALIBRATE_EVERY = 100  # kills between whole weeks that measure the length again
# The archives' table indexes (ZipResourceFileName_n) by their file names.
ARCHIVE_INDEX = {"chara": 1, "back": 2, "base": 3}
FIGURES = ("damaged", "inconsistent", "lost", "leftovers", "missing pictures", "continue faults")


class Archives:
    """The pack's archives: file name by table index, and the files each
    unpacks below resource/."""

    def __init__(self, server_root):
        folder = os.path.join(server_root, "zipgames")
        self.names = {}
        self.files = {}
        for name in sorted(os.listdir(folder)):
            match = re.match(r"mirelund_(chara|back|base|stage([1-5]))_\d+\.zip$", name)
            if not match:
                continue
            index = ARCHIVE_INDEX.get(match.group(1)) or 3 + int(match.group(2))
            self.names[index] = name
            with zipfile.ZipFile(os.path.join(folder, name)) as archive:
                self.files[index] = {entry for entry in archive.namelist()
                                     if not entry.endswith("/") and not entry.startswith("__MACOSX/")}

    def needed_for(self, day):
        return [1, 2, 3, 4 + day]


def read_save(database):
    """{key: text} of the save, or None when sqlite3 cannot read it now."""
    if not os.path.exists(database):
        return {}
    result = subprocess.run(["sqlite3", "-readonly", "-separator", "\t", database,
                             "SELECT key, quote(value) FROM user_default ORDER BY key"],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        if "no such table" in result.stderr:
            return {}
        return None
    return dict(line.split("\t", 1) for line in result.stdout.splitlines() if line)


def writing(database):
    """True while another connection holds the save's write lock: stopped
    there, the game may have put a commit on disk (in WAL mode, the commit
    frame) that no reader sees yet, though the next open will."""
    if not os.path.exists(database):
        return False
    result = subprocess.run(["sqlite3", database, "PRAGMA busy_timeout = 0", "BEGIN IMMEDIATE", "ROLLBACK"],
                            capture_output=True, text=True, timeout=60)
    return result.returncode != 0 and "locked" in result.stderr


def integrity(database):
    if not os.path.exists(database):
        return "ok"
    result = subprocess.run(["sqlite3", database, "PRAGMA integrity_check"], capture_output=True, text=True,
                            timeout=60)
    return result.stdout.strip() if result.returncode == 0 else result.stderr.strip()


def number(save, key, default):
    value = save.get(KEY + key)
    return default if value is None else int(value)


def week_state_problem(save, archives):
    """None when the save is a state the week passes through, else why not."""
    cleared = [number(save, f"Stage{d}_StageClear", 0) == 1 for d in range(DAYS)]
    current = number(save, "CurrentStage_Index", -1)
    done = sum(cleared)
    if cleared != [d < done for d in range(DAYS)]:
        return f"days cleared out of order: {cleared}"
    for d in range(DAYS):
        for other in ("SecretEvent", "BadClear"):
            if number(save, f"Stage{d}_{other}", 0) != 0:
                return f"Stage{d}_{other} set, the week plays good endings only"
    # Friday's clear keeps its progress until the finale.
    if current not in (-1, done) and not (current == DAYS - 1 and done == DAYS):
        return f"day {current} in progress with {done} days cleared"
    played = set(range(done)) | ({current} if current >= 0 else set())
    for day in played:
        for index in archives.needed_for(day):
            name = save.get(f"{KEY}ZipResourceFileName_{index}", "''").strip("'")
            if name != archives.names[index]:
                return f"day {day} played without archive {index} recorded (holds '{name}')"
    for index, expected in archives.names.items():
        name = save.get(f"{KEY}ZipResourceFileName_{index}", "''").strip("'")
        if name not in ("", expected):
            return f"archive {index} recorded as '{name}'"
    return None


def folder_problems(work, save, archives):
    """Leftovers and incomplete archives in the writable folder."""
    leftovers, missing = [], []
    resource = os.path.join(work, "resource")
    if os.path.isdir(resource):
        leftovers += [f"resource/{name}" for name in os.listdir(resource) if name.startswith(".unpack-")]
    if os.path.exists(os.path.join(work, "temp")):
        leftovers.append("temp")
    for index, expected in archives.names.items():
        if save.get(f"{KEY}ZipResourceFileName_{index}", "''").strip("'") != expected:
            continue
        top = {name.split("/", 1)[0] for name in archives.files[index]}
        on_disk = set()
        for folder in top:
            for base, _, files in os.walk(os.path.join(resource, folder)):
                on_disk |= {os.path.relpath(os.path.join(base, f), resource) for f in files}
        if on_disk != archives.files[index]:
            gone = sorted(archives.files[index] - on_disk)
            missing.append(f"{expected}: {len(gone)} of {len(archives.files[index])} files missing"
                           + (f" ({gone[0]} ...)" if gone else ", extra files"))
    return leftovers, missing


def log_problems(log):
    lines = walkthrough.read_text(log).splitlines()
    return [line for line in lines if walkthrough.MISSING_PICTURE in line]


class Storm:
    def __init__(self, options):
        self.options = options
        self.archives = Archives(os.path.join(options.assets_root, "server"))
        phase = walkthrough.Phase(WEEK)
        self.args = phase.args
        self.week_lines = [line for line in phase.lines if not line.lstrip().startswith("screenshot ")]
        self.lock = threading.Lock()
        self.kills = 0
        self.ended_first = 0
        self.figures = {name: 0 for name in FIGURES}
        self.failures = []
        self.length = None
        self.lengths = []
        self.states = {}  # days cleared at the kill -> kills
        self.started = 0  # runs under way

    def command(self, work, script, log, server, args):
        return [self.options.binary, "--headless", "--script", script, "--writable-dir", work,
                "--assets", os.path.join(self.options.assets_root, "app"), "--resource-url", server.url,
                "--log", log] + args

    def launch(self, work, name, lines, server, args):
        script = os.path.join(work, f"{name}.script")
        with open(script, "w", encoding="utf-8") as handle:
            handle.write("\n".join(line.replace("@WORK@", work) for line in lines) + "\n")
        log = os.path.join(work, f"{name}.log")
        output = open(os.path.join(work, f"{name}.out"), "w", encoding="utf-8")
        process = subprocess.Popen(self.command(work, script, log, server, args), stdout=output,
                                   stderr=subprocess.STDOUT)
        output.close()
        return process, log

    def play_whole(self, server):
        work = tempfile.mkdtemp(prefix="sw-storm-")
        try:
            started = time.monotonic()
            process, log = self.launch(work, "week", self.week_lines, server, self.args)
            code = process.wait(timeout=RUN_TIMEOUT)
            if code != 0:
                raise walkthrough.Failure(f"the whole week failed (exit {code})\n"
                                          f"{walkthrough.read_text(os.path.join(work, 'week.out'))}"
                                          f"{walkthrough.tail(log)}")
            return time.monotonic() - started
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def stop_and_read(self, process, database):
        """Stops the game and reads what it has committed; None if it ended."""
        for _ in range(1000):
            if process.poll() is not None:
                return None
            os.kill(process.pid, signal.SIGSTOP)
            save = None if writing(database) else read_save(database)
            if save is not None:
                return save
            # Stopped inside a commit: let it finish and look again.
            os.kill(process.pid, signal.SIGCONT)
            time.sleep(0.002)
        raise walkthrough.Failure("the save stayed locked for 1,000 tries")

    def one_kill(self, number_, server):
        rng = random.Random(self.options.seed * 1000003 + number_)
        delay = rng.uniform(0, self.length)
        work = tempfile.mkdtemp(prefix="sw-storm-")
        database = os.path.join(work, "UserDefault.sqlite")
        problems = {}

        def note(figure, text):
            problems.setdefault(figure, []).append(text)

        process, log = self.launch(work, "week", self.week_lines, server, self.args)
        deadline = time.monotonic() + delay
        while time.monotonic() < deadline and process.poll() is None:
            time.sleep(min(0.005, max(0.0, deadline - time.monotonic())))
        committed = self.stop_and_read(process, database)
        if committed is None:
            ended = True
            committed = read_save(database) or {}
        else:
            ended = False
            os.kill(process.pid, signal.SIGKILL)
            os.kill(process.pid, signal.SIGCONT)
        process.wait(timeout=60)

        check = integrity(database)
        if check != "ok":
            note("damaged", f"integrity_check: {check}")
        save = read_save(database)
        if save is None:
            note("damaged", "the save cannot be read")
            save = {}
        if save != committed:
            changed = sorted(k for k in set(save) | set(committed) if save.get(k) != committed.get(k))
            note("lost", "committed before the kill: " +
                 ", ".join(f"{k} {committed.get(k)} -> {save.get(k)}" for k in changed))
        for day_name in re.findall(r"reportFlurryWithEvent\((\w+)_CLEAR\)", walkthrough.read_text(log)):
            day = day_of(day_name)
            if day is not None and number(save, f"Stage{day}_StageClear", 0) != 1:
                note("lost", f"{day_name}_CLEAR reported, the save holds no clear")
        state = week_state_problem(save, self.archives)
        if state:
            note("inconsistent", state)
        for line in log_problems(log):
            note("missing pictures", line)

        self.relaunch(work, server, save, note)
        after = read_save(database) or {}
        leftovers, missing = folder_problems(work, after, self.archives)
        for item in leftovers:
            note("leftovers", item)
        for item in missing:
            note("missing pictures", item)

        with self.lock:
            self.started -= 1
            cleared = sum(number(save, f"Stage{d}_StageClear", 0) for d in range(DAYS))
            self.states[cleared] = self.states.get(cleared, 0) + 1
            self.kills += 0 if ended else 1
            self.ended_first += 1 if ended else 0
            for figure in problems:
                self.figures[figure] += 1
            if problems:
                kept = os.path.join(self.options.keep_failures, f"kill-{number_}")
                shutil.rmtree(kept, ignore_errors=True)
                shutil.copytree(work, kept, symlinks=True)
                self.failures.append((number_, delay, problems, kept))
            done = self.kills + self.ended_first
            if done % 50 == 0:
                print(f"   {done} runs, {self.kills} killed, failing: {len(self.failures)}", flush=True)
        shutil.rmtree(work, ignore_errors=True)

    def note_length(self, length):
        with self.lock:
            self.lengths = (self.lengths + [length])[-2 * self.options.jobs:]
            self.length = sum(self.lengths) / len(self.lengths)

    def kills_left(self):
        with self.lock:
            if self.kills + self.started >= self.options.kills:
                return False
            self.started += 1
            return True

    def relaunch(self, work, server, save, note):
        current = number(save, "CurrentStage_Index", -1)
        lines = [f"waitfor {TITLE_START} 30", f"tap {TITLE_START}"]
        if current >= 0:
            lines += [f"waitfor {CONTINUE_YES} 5", f"tap {CONTINUE_YES}", f"waitfor {PAUSE_MENU} 120", "wait 2",
                      "dump @WORK@/continued.json"]
        else:
            lines += [f"expect {CONTINUE_QUESTION} absent", "waitfor @main_select_btn_mon.png 10"]
        process, log = self.launch(work, "relaunch", lines, server, self.args)
        try:
            code = process.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            code = "timeout"
        if code != 0:
            output = walkthrough.read_text(os.path.join(work, "relaunch.out")).strip().splitlines()
            note("continue faults", f"relaunch with day {current} saved: exit {code}: "
                                    f"{output[-1] if output else ''}")
            return
        if current >= 0:
            stage = f"Stage{current + 1}Layer"
            if stage not in walkthrough.read_text(os.path.join(work, "continued.json")):
                note("continue faults", f"continued, but no {stage} plays")
        for line in log_problems(log):
            note("missing pictures", line)

    def run(self):
        with walkthrough.ArchiveServer(os.path.join(self.options.assets_root, "server")) as server:
            # A game killed inside a transfer drops its connection: no trace for that.
            server.httpd.handle_error = lambda request, address: None
            # Two rounds of whole weeks, all workers at once; the second, with
            # the files warm, gives the length.
            with ThreadPoolExecutor(self.options.jobs) as pool:
                lengths = list(pool.map(lambda _: self.play_whole(server), range(2 * self.options.jobs)))
            self.lengths = lengths[self.options.jobs:]
            self.length = sum(self.lengths) / len(self.lengths)
            print(f"== the whole week plays in {self.length:.1f} s ({self.options.jobs} at once); "
                  f"{self.options.kills} kills drawn over it, seed {self.options.seed}", flush=True)
            started = time.monotonic()
            # A run that ends before its moment is checked as well, and
            # another is started, until the kills asked for are done.
            with ThreadPoolExecutor(self.options.jobs) as pool:
                def worker(first):
                    number_ = first
                    while self.kills_left():
                        # The load changes: now and then a whole week again,
                        # its length kept among the latest.
                        if number_ % RECALIBRATE_EVERY < self.options.jobs:
                            self.note_length(self.play_whole(server))
                        self.one_kill(number_, server)
                        number_ += self.options.jobs
                for future in [pool.submit(worker, n) for n in range(self.options.jobs)]:
                    future.result()
            elapsed = time.monotonic() - started
        figures = ", ".join(f"{name} {count}" for name, count in self.figures.items())
        print(f"== {self.kills} kills ({self.ended_first} runs ended before their moment; the week last "
              f"played in {self.length:.1f} s) in {elapsed:.0f} s: "
              f"{figures}", flush=True)
        spread = ", ".join(f"{self.states[d]} with {d}" for d in sorted(self.states))
        print(f"   days cleared at the kill: {spread}", flush=True)
        for number_, delay, problems, kept in self.failures[:20]:
            print(f"FAILED kill {number_} at {delay:.2f} s (kept in {kept}):", file=sys.stderr)
            for figure, texts in problems.items():
                for text in texts[:5]:
                    print(f"   {figure}: {text}", file=sys.stderr)
        return 1 if self.failures else 0


def day_of(name):
    names = ["MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY"]
    return names.index(name) if name in names else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "sablewick"))
    parser.add_argument("--assets-root", default=os.path.join(ROOT, "build", "assets"))
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--seed", type=int, default=int(time.time()) % 1000000007)
    parser.add_argument("--keep-failures", help="folder for the writable folders of failing kills")
    options = parser.parse_args()
    options.binary = os.path.abspath(options.binary)
    options.assets_root = os.path.abspath(options.assets_root)
    options.keep_failures = os.path.abspath(
        options.keep_failures or os.path.join(os.path.dirname(options.binary), "kill-storm"))
    if options.kills < 0 or options.jobs < 1:
        parser.error("--kills must be 0 or more and --jobs 1 or more")
    try:
        return Storm(options).run()
    except walkthrough.Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
