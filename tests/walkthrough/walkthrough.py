#!/usr/bin/env python3
"""Plays a walkthrough: scripts of the game's script language run by the real
game binary, headless, on a fresh writable directory, with the resource
archives served over HTTP from 127.0.0.1. Checks what the scripts cannot
see: the save file (with the sqlite3 client), the log, and that no picture
went missing.

A walkthrough is a .script file. Besides the game's commands it may hold
lines the game reads as comments and this driver reads as directives:

  #! include FILE          the lines of FILE (relative to this file) here
  #! args ARG ...          more flags for the game binary
  #! save KEY VALUE        before the run, store an integer in the save file
  #! kill-when FILE        SIGKILL the game once FILE (under @WORK@) exists;
                           the script makes it (dump @WORK@/FILE) at the
                           moment to kill, then waits
  #! expect-save KEY VALUE after the run, the save file holds this value
  #! expect-log N TEXT     after the run, exactly N log lines contain TEXT
  #! expect-fetch N FILE   during the run, the archive FILE was asked of the
                           server exactly N times
  #! expect-music EVENT    after the run, the music did exactly these things
                           in this order, one directive per event (see
                           music_events): `play NAME loop|once volume V`,
                           `stop NAME`, `pause NAME`, `resume NAME`,
                           `fade A -> B` (a run of volume steps), `volume V`
                           (a single change); `after-line N` between them
                           says the next event comes after line N started;
                           `...` stands for any events
  #! serve-broken FILE HOW during this run, the server answers for the
                           archive FILE a zip archive that is whole but
                           wrong inside, made from the pack's: HOW is
                           folders-only (its folder entries, no file),
                           damaged-picture (a byte of its first picture's
                           last chunk before IEND changed) or cut-picture (its first
                           picture cut in half)
  #! then FILE             afterwards, play FILE on the same writable dir
  #! shots-only PREFIX     only screenshots named PREFIX... go to the
                           screenshot folder; the included pieces' others
                           go to a scratch folder

@WORK@ stands for the writable directory, @SHOTS@ for the screenshot folder.
Directives belong to the file they are in (and its includes).
"""

import argparse
import functools
import http.server
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

RUN_TIMEOUT = 600  # seconds for one run of the game; a headless run is far quicker
MISSING_PICTURE = "missing picture"
MUSIC_LINE = re.compile(r"^[VDIWE]/Music: (.*)")
FAILED_LINE = re.compile(r"^line (\d+): ", re.M)
LINE_START = re.compile(r"/Conversation: start #\d+ chara -?\d+ \"【(\d+)】")


class Failure(Exception):
    pass


class Phase:
    def __init__(self, path):
        self.path = path
        self.lines = []
        self.origins = []  # "FILE:LINE" of each line, through the includes
        self.args = []
        self.saves = []
        self.kill_when = None
        self.expect_saves = []
        self.expect_logs = []
        self.expect_fetches = []
        self.expect_music = []
        self.then = None
        self.shots_only = None
        self.broken = []
        self._read(path, [])

    def _read(self, path, including):
        if path in including:
            raise Failure(f"{path}: includes itself")
        including.append(path)
        base = os.path.dirname(path)
        with open(path, encoding="utf-8") as handle:
            for number, line in enumerate(handle, 1):
                line = line.rstrip("\n")
                if not line.startswith("#!"):
                    self.lines.append(line)
                    self.origins.append(f"{os.path.relpath(path)}:{number}")
                    continue
                words = line[2:].split()
                if not words:
                    continue
                name, rest = words[0], words[1:]
                where = f"{path}:{number}"
                if name == "include" and len(rest) == 1:
                    self._read(os.path.join(base, rest[0]), including)
                elif name == "args":
                    self.args.extend(rest)
                elif name == "save" and len(rest) == 2:
                    self.saves.append((rest[0], int(rest[1])))
                elif name == "kill-when" and len(rest) == 1:
                    self.kill_when = rest[0]
                elif name == "expect-save" and len(rest) == 2:
                    self.expect_saves.append((rest[0], rest[1]))
                elif name == "expect-log" and len(rest) >= 2:
                    self.expect_logs.append((int(rest[0]), " ".join(rest[1:])))
                elif name == "expect-music" and rest:
                    self.expect_music.append(" ".join(rest))
                elif name == "expect-fetch" and len(rest) == 2:
                    self.expect_fetches.append((int(rest[0]), rest[1]))
                elif name == "serve-broken" and len(rest) == 2 and rest[1] in BROKEN_ARCHIVES:
                    self.broken.append((rest[0], rest[1]))
                elif name == "shots-only" and len(rest) == 1:
                    self.shots_only = rest[0]
                elif name == "then" and len(rest) == 1:
                    self.then = os.path.join(base, rest[0])
                else:
                    raise Failure(f"{where}: unknown directive: {line}")
        including.pop()


def _first_picture(entries):
    return next(info.filename for info, _ in entries if info.filename.lower().endswith(".png"))


def _folders_only(entries):
    return [(info, data) for info, data in entries if info.is_dir()]


def _damaged_picture(entries):
    first = _first_picture(entries)
    # The last 12 bytes are IEND, the 4 before them the last chunk's CRC.
    return [(info, data[:-20] + bytes([data[-20] ^ 0x10]) + data[-19:] if info.filename == first else data)
            for info, data in entries]


def _cut_picture(entries):
    first = _first_picture(entries)
    return [(info, data[:len(data) // 2] if info.filename == first else data) for info, data in entries]


BROKEN_ARCHIVES = {"folders-only": _folders_only, "damaged-picture": _damaged_picture, "cut-picture": _cut_picture}


def broken_archive(path, how):
    """The bytes of a zip archive made from the one at path, whole as a zip
    (every CRC right) but wrong inside in the way `how` names."""
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    target = os.path.join(tempfile.mkdtemp(prefix="sw-broken-"), os.path.basename(path))
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for info, data in BROKEN_ARCHIVES[how](entries):
            archive.writestr(info, data)
    with open(target, "rb") as handle:
        data = handle.read()
    shutil.rmtree(os.path.dirname(target), ignore_errors=True)
    return data


class ArchiveServer:
    """Serves the pack's server folder on a free loopback port and counts
    the requests for each file; `broken` maps file names to the bytes
    served for them instead."""

    def __init__(self, root):
        handler = functools.partial(_QuietHandler, directory=root)
        self.root = root
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.requests = []
        self.httpd.requests_lock = threading.Lock()
        self.httpd.broken = {}
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def serve_broken(self, pairs):
        self.httpd.broken = {name: broken_archive(os.path.join(self.root, "zipgames", name), how)
                             for name, how in pairs}

    def requests(self):
        with self.httpd.requests_lock:
            return list(self.httpd.requests)

    @property
    def url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}/zipgames/"

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(timeout=10)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        name = os.path.basename(self.path.split("?", 1)[0])
        with self.server.requests_lock:
            self.server.requests.append(name)
        broken = self.server.broken.get(name)
        if broken is None:
            super().do_GET()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/zip")
        self.send_header("Content-Length", str(len(broken)))
        self.end_headers()
        self.wfile.write(broken)

    def log_message(self, format, *args):
        pass


def sqlite(database, statement):
    result = subprocess.run(["sqlite3", database, statement], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise Failure(f"sqlite3 {database}: {result.stderr.strip()}")
    return result.stdout.strip()


def substitute(text, work, shots):
    return text.replace("@WORK@", work).replace("@SHOTS@", shots)


def script_lines(phase, work, shots):
    """The phase's lines for the game; with shots-only, the screenshots not
    named with the prefix go to a scratch folder."""
    other = os.path.join(work, "screenshots-other")
    lines = []
    for line in phase.lines:
        target = shots
        if phase.shots_only and line.startswith("screenshot @SHOTS@/"):
            if not os.path.basename(line.split("/", 1)[1]).startswith(phase.shots_only):
                os.makedirs(other, exist_ok=True)
                target = other
        lines.append(substitute(line, work, target))
    return lines


def run_phase(phase, index, options, work, server):
    name = os.path.basename(phase.path)
    database = os.path.join(work, "UserDefault.sqlite")
    for key, value in phase.saves:
        sqlite(database, "CREATE TABLE IF NOT EXISTS user_default(key TEXT PRIMARY KEY, value);"
                         f"INSERT OR REPLACE INTO user_default(key, value) VALUES('{key}', {value});")

    script = os.path.join(work, f"walkthrough-{index}.script")
    with open(script, "w", encoding="utf-8") as handle:
        handle.write("\n".join(script_lines(phase, work, options.shots)) + "\n")
    log = os.path.join(work, f"walkthrough-{index}.log")
    command = [options.binary, "--headless", "--script", script, "--writable-dir", work,
               "--assets", os.path.join(options.assets_root, "app"), "--resource-url", server.url, "--log", log]
    if options.window:
        command.remove("--headless")
    command += [substitute(arg, work, options.shots) for arg in phase.args]
    print(f"== {name}: {' '.join(command)}", flush=True)

    server.serve_broken(phase.broken)
    requests_before = len(server.requests())
    started = time.monotonic()
    output_path = os.path.join(work, f"walkthrough-{index}.out")
    with open(output_path, "w", encoding="utf-8") as output_file:
        process = subprocess.Popen(command, stdout=output_file, stderr=subprocess.STDOUT)
    output = functools.partial(read_text, output_path)
    if phase.kill_when:
        marker = os.path.join(work, substitute(phase.kill_when, work, options.shots))
        while not os.path.exists(marker):
            if process.poll() is not None:
                raise Failure(f"{name}: the game ended (exit {process.returncode}) before {marker} appeared\n"
                              f"{where_it_failed(phase, output())}{output()}{tail(log)}")
            if time.monotonic() - started > RUN_TIMEOUT:
                process.kill()
                process.wait()
                raise Failure(f"{name}: {marker} did not appear in {RUN_TIMEOUT} s")
            time.sleep(0.005)
        os.kill(process.pid, signal.SIGKILL)
        process.wait(timeout=60)
        if process.returncode != -signal.SIGKILL:
            raise Failure(f"{name}: expected the game to die of SIGKILL, it exited {process.returncode}")
        print(f"   killed with SIGKILL after {time.monotonic() - started:.1f} s", flush=True)
    else:
        try:
            process.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failure(f"{name}: still running after {RUN_TIMEOUT} s")
        if process.returncode != 0:
            raise Failure(f"{name}: the game exited {process.returncode}\n"
                          f"{where_it_failed(phase, output())}{output()}{tail(log)}")
        print(f"   played in {time.monotonic() - started:.1f} s", flush=True)

    check_log(name, log, phase.expect_logs)
    if phase.expect_music:
        check_music(name, read_text(log).splitlines(), phase.expect_music)
    fetched = server.requests()[requests_before:]
    for count, file_name in phase.expect_fetches:
        found = fetched.count(file_name)
        if found != count:
            raise Failure(f"{name}: the server was asked for {file_name} {found} time(s), expected {count}")
        print(f"   server: {count} x {file_name}", flush=True)
    for key, value in phase.expect_saves:
        stored = sqlite(database, f"SELECT value FROM user_default WHERE key = '{key}';")
        if stored != value:
            raise Failure(f"{name}: the save file holds {key} = '{stored}', expected '{value}'")
        print(f"   save file: {key} = {stored}", flush=True)


def where_it_failed(phase, output):
    """Where the game's "line N: ..." stands in the walkthrough's own files:
    N counts the lines of the script as expanded, includes and all."""
    failed = FAILED_LINE.search(output)
    if not failed:
        return ""
    number = int(failed.group(1))
    if not 1 <= number <= len(phase.origins):
        return ""
    return f"failed at {phase.origins[number - 1]}: {phase.lines[number - 1].strip()}\n"


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as handle:
            return handle.read()
    except OSError:
        return ""


def tail(log, lines=40):
    try:
        with open(log, encoding="utf-8", errors="replace") as handle:
            return "--- last log lines:\n" + "".join(handle.readlines()[-lines:])
    except OSError:
        return ""


def music_events(lines):
    """The log's music as events, in order, with `after-line N` where a day's
    line N starts. Each run of volume lines becomes one `fade A -> B` (A the
    volume before the run, B its last step; a run ends at 0 or 1, and is cut
    where the volume turns back), a lone change `volume V`; a fade takes its
    place in the order where it ends, so a line that starts during it comes
    before it."""
    events, volume, run = [], 1.0, []

    def close_run():
        nonlocal run
        if len(run) == 1:
            events.append(f"volume {run[0][1]}")
        elif run:
            events.append(f"fade {run[0][0]} -> {run[-1][1]}")
        run = []

    for line in lines:
        start = LINE_START.search(line)
        if start:
            events.append(f"after-line {start.group(1)}")
            continue
        music = MUSIC_LINE.match(line)
        if not music:
            continue
        message = music.group(1).strip()
        if message.startswith("volume "):
            text = message.split()[1]
            value = float(text)
            if run and (value - float(run[-1][1])) * (float(run[-1][1]) - float(run[-1][0])) < 0:
                close_run()
            run.append((f"{volume:.3g}", text))
            volume = value
            if value in (0.0, 1.0):
                close_run()  # where fades end, unless they say otherwise
            continue
        close_run()
        events.append(message)
    close_run()
    return events


def is_anchor(event):
    return event.startswith("after-line ")


def music_matches(expected, events):
    """Whether the events are exactly the expected music events, in order;
    anchors of the expectation must be met in order (the others are passed
    over), and `...` stands for any run of events."""
    @functools.lru_cache(maxsize=None)
    def match(i, j):
        if i == len(expected):
            return not any(not is_anchor(event) for event in events[j:])
        wanted = expected[i]
        if wanted == "...":
            return match(i + 1, j) or (j < len(events) and match(i, j + 1))
        if j == len(events):
            return False
        event = events[j]
        if is_anchor(event):
            return (event == wanted and match(i + 1, j + 1)) or match(i, j + 1)
        return event == wanted and match(i + 1, j + 1)

    return match(0, 0)


def music_report(events):
    """The events with runs of anchors shortened to their last, for a failure."""
    out = []
    for index, event in enumerate(events):
        if is_anchor(event) and index + 1 < len(events) and is_anchor(events[index + 1]):
            continue
        out.append(event)
    return out


def check_music(name, lines, expected):
    events = music_events(lines)
    if not music_matches(tuple(expected), tuple(events)):
        raise Failure(f"{name}: the music (with the last line started before each event) was\n  "
                      + "\n  ".join(music_report(events)) + "\nexpected\n  " + "\n  ".join(expected))
    checked = [event for event in expected if not is_anchor(event) and event != "..."]
    print(f"   music: {len(checked)} event(s) as expected", flush=True)


def check_log(name, log, expectations):
    with open(log, encoding="utf-8", errors="replace") as handle:
        lines = handle.readlines()
    missing = [line.strip() for line in lines if MISSING_PICTURE in line]
    if missing:
        raise Failure(f"{name}: the log reports missing pictures:\n  " + "\n  ".join(missing))
    for count, text in expectations:
        found = sum(1 for line in lines if text in line)
        if found != count:
            raise Failure(f"{name}: {found} log line(s) contain '{text}', expected {count}")
        print(f"   log: {count} x '{text}'", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the game binary (build/sablewick)")
    parser.add_argument("--assets-root", required=True, help="the generated pack (build/assets)")
    parser.add_argument("--script", required=True, help="the walkthrough's first script")
    parser.add_argument("--shots", help="folder for the screenshots (emptied first; default: a scratch folder)")
    parser.add_argument("--keep", action="store_true", help="keep the writable directory for inspection")
    parser.add_argument("--window", action="store_true",
                        help="play in a window (on DISPLAY, in real time) instead of headless")
    options = parser.parse_args()
    options.binary = os.path.abspath(options.binary)
    options.assets_root = os.path.abspath(options.assets_root)

    work = tempfile.mkdtemp(prefix="sw-walkthrough-")
    if options.shots:
        options.shots = os.path.abspath(options.shots)
        shutil.rmtree(options.shots, ignore_errors=True)
    else:
        options.shots = os.path.join(work, "screenshots")
    os.makedirs(options.shots, exist_ok=True)

    try:
        with ArchiveServer(os.path.join(options.assets_root, "server")) as server:
            path, index = os.path.abspath(options.script), 1
            while path:
                phase = Phase(path)
                run_phase(phase, index, options, work, server)
                path, index = phase.then, index + 1
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        print(f"(writable directory kept in {work})", file=sys.stderr)
        return 1
    if options.keep:
        print(f"writable directory: {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    print("walkthrough passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
