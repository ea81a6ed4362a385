"""Music and effects: short synthesised tones and noises, encoded by lame.

Each sound row names a voice (how it is synthesised) and its parameters.
Looping sounds are built to repeat without a seam: every tone runs a whole
number of cycles over the loop, notes end before the loop does, and noise
is filtered around the loop's end.  The sample count is a multiple of the
MP3 frame length, and lame's gapless header tells the decoder where the
samples begin and end.  Noise comes from a generator seeded with the
sound's name, so the same manifest gives the same bytes.
"""

import array
import math
import random
import subprocess
import sys

RATE = 22050
FRAME = 576  # samples per MPEG-2 layer III frame
NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note_frequency(text):
    """'A4' is 440 Hz; '#' raises and 'b' lowers a semitone."""
    name, rest = text[0], text[1:]
    shift = NOTES[name]
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2 ** ((shift + 12 * (int(rest) - 4)) / 12)


def length_of(sound):
    n = int(round(sound.seconds * RATE))
    return max(FRAME, (n // FRAME) * FRAME) if sound.loop else n


def _envelope(i, n, attack, release):
    a = int(attack * RATE)
    r = int(release * RATE)
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def _tone(buf, start, n, freq, amp, attack=0.005, release=0.05, decay=0.0, wave="sine"):
    """Adds a tone of n samples at start (wrapping round the buffer)."""
    size = len(buf)
    step = 2 * math.pi * freq / RATE
    for i in range(n):
        env = _envelope(i, n, attack, release) * (math.exp(-decay * i / RATE) if decay else 1.0)
        ph = step * i
        if wave == "square":
            v = 1.0 if math.sin(ph) >= 0 else -1.0
            v *= 0.5
        elif wave == "triangle":
            v = 2 / math.pi * math.asin(math.sin(ph))
        else:
            v = math.sin(ph)
        buf[(start + i) % size] += amp * env * v


def _loop_frequency(freq, n):
    """The frequency nearest freq that runs a whole number of cycles in n samples."""
    cycles = max(1, round(freq * n / RATE))
    return cycles * RATE / n


def _noise(rng, n, smooth, circular):
    """Low-passed noise; circular filtering lets it loop without a seam."""
    raw = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    if smooth <= 1:
        return raw
    out = [0.0] * n
    acc = sum(raw[-smooth:]) if circular else 0.0
    for i in range(n):
        acc += raw[i]
        old = i - smooth
        if old >= 0:
            acc -= raw[old]
        elif circular:
            acc -= raw[old]
        out[i] = acc / smooth
    peak = max(1e-9, max(abs(v) for v in out))
    return [v / peak for v in out]


def synthesise(sound):
    """Samples in -1..1 of one sound row."""
    p = sound.row
    n = length_of(sound)
    buf = [0.0] * n
    rng = random.Random("sound:" + sound.name)
    voice = sound.voice

    if voice == "melody":
        beat = n // int(p.get("beats", 16))
        notes = p["notes"]
        wave = p.get("wave", "triangle")
        for k, note in enumerate(notes):
            if note == "-":
                continue
            start = k * beat
            freq = note_frequency(note)
            _tone(buf, start, int(beat * 0.9), freq, 0.32, attack=0.01, release=0.08, wave=wave)
        for note in p.get("drone", []):
            freq = _loop_frequency(note_frequency(note), n)
            _tone(buf, 0, n, freq, 0.12, attack=0.0, release=0.0)
    elif voice == "tone":
        freqs = p.get("notes", ["A5"])
        part = n // len(freqs)
        for k, note in enumerate(freqs):
            _tone(buf, k * part, part, note_frequency(note), 0.5, attack=0.003,
                  release=min(0.05, part / RATE / 3), decay=p.get("decay", 0.0), wave=p.get("wave", "sine"))
    elif voice == "noise":
        noise = _noise(rng, n, int(p.get("smooth", 4)), sound.loop)
        decay = p.get("decay", 6.0)
        for i in range(n):
            env = 1.0 if sound.loop else math.exp(-decay * i / RATE) * _envelope(i, n, 0.002, 0.02)
            buf[i] = 0.6 * env * noise[i]
        if "thump" in p:
            _tone(buf, 0, min(n, int(0.25 * RATE)), note_frequency(p["thump"]), 0.5, decay=12.0)
    elif voice == "siren":
        a, b = note_frequency(p["notes"][0]), note_frequency(p["notes"][1])
        half = n // 2
        _tone(buf, 0, half, _loop_frequency(a, half), 0.4, attack=0.01, release=0.01)
        _tone(buf, half, n - half, _loop_frequency(b, n - half), 0.4, attack=0.01, release=0.01)
    elif voice == "engine":
        base = _loop_frequency(note_frequency(p.get("note", "A1")), n)
        for harmonic, amp in ((1, 0.35), (2, 0.2), (3, 0.12), (5, 0.06)):
            _tone(buf, 0, n, base * harmonic, amp, attack=0.0, release=0.0)
        noise = _noise(rng, n, 12, True)
        for i in range(n):
            buf[i] += 0.12 * noise[i]
    elif voice == "alarm":
        count = int(p.get("rings", 4))
        part = n // count
        for k in range(count):
            _tone(buf, k * part, int(part * 0.7), note_frequency(p.get("note", "E6")), 0.45,
                  attack=0.002, release=0.01, wave="square")
    elif voice == "steps":
        count = int(p.get("steps", 2))
        part = n // count
        for k in range(count):
            noise = _noise(rng, int(0.08 * RATE), 6, False)
            for i, v in enumerate(noise):
                buf[(k * part + i) % n] += 0.7 * v * math.exp(-40.0 * i / RATE)
    else:
        raise ValueError("%s: unknown voice %s" % (sound.name, voice))

    peak = max(1e-9, max(abs(v) for v in buf))
    gain = min(1.0, 0.9 / peak)
    return [v * gain for v in buf]


def pcm16(samples):
    data = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in samples))
    if sys.byteorder == "big":
        data.byteswap()
    return data.tobytes()


def encode_mp3(sound, samples):
    """MP3 bytes from lame, a mono constant-bit-rate stream with its
    gapless header and a title tag naming the sound."""
    cmd = ["lame", "--quiet", "-r", "-s", "22.05", "--bitwidth", "16", "--signed",
           "--little-endian", "-m", "m", "-b", "48", "--id3v2-only",
           "--tt", sound.name[:-4], "--tc", "placeholder", "-", "-"]
    done = subprocess.run(cmd, input=pcm16(samples), stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0 or not done.stdout:
        raise RuntimeError("lame failed for %s: %s" % (sound.name, done.stderr.decode(errors="replace")))
    return done.stdout


def make(sound):
    return encode_mp3(sound, synthesise(sound))
