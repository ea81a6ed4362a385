"""The checked-in asset manifest (assets/manifest/) as Python objects.

Every manifest file is text with one JSON object per line; empty lines and
lines starting with '#' are comments.  The file a row sits in names its
container: sheets/<sheet>.jsonl rows are frames of that sprite sheet,
archive/<folder>.jsonl rows are files of that downloadable folder,
packaged/<folder>.jsonl rows are files packaged with the app below that
folder.  Sizes are in points; pictures are drawn at PIXELS_PER_POINT.
"""

import json
import os
import re
from dataclasses import dataclass, field

DESIGN_WIDTH = 320
DESIGN_HEIGHT = 480
PIXELS_PER_POINT = 2


class ManifestError(Exception):
    pass


def read_rows(path):
    """Rows of one manifest file, each a dict with '_where' = 'file:line'."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            try:
                row = json.loads(text)
            except json.JSONDecodeError as e:
                raise ManifestError("%s: %s" % (where, e)) from None
            if not isinstance(row, dict):
                raise ManifestError("%s: a row must be an object" % where)
            row["_where"] = where
            rows.append(row)
    return rows


_POINT = re.compile(r"^([LRC])\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\)$")


def layout_point(text):
    """A layout offset ("L(dx, dy)" from the top-left corner, "R(...)" from the
    top-right, "C(...)" from the top centre; dy negative downwards) as a point
    of a design-width picture whose top edge is the window's top edge,
    measured from the picture's top-left corner with y growing downwards."""
    m = _POINT.match(text.replace(" ", ""))
    if not m:
        raise ManifestError("bad layout point %r" % text)
    corner, dx, dy = m.group(1), float(m.group(2)), float(m.group(3))
    origin = {"L": 0.0, "R": float(DESIGN_WIDTH), "C": DESIGN_WIDTH / 2.0}[corner]
    return origin + dx, -dy


def to_pixels(points):
    return int(round(points * PIXELS_PER_POINT))


@dataclass
class Picture:
    name: str
    w: float
    h: float
    kind: str
    container: tuple  # ("sheet", plist name) | ("archive", folder) | ("packaged", folder)
    row: dict = field(repr=False)

    @property
    def pixel_size(self):
        return to_pixels(self.w), to_pixels(self.h)


@dataclass
class Archive:
    file: str
    bytes: int
    folder: str
    files: int
    date: tuple  # (year, month, day) of the zip entries


@dataclass
class Sound:
    name: str
    dir: str
    loop: bool
    seconds: float
    voice: str
    row: dict = field(repr=False)


@dataclass
class Character:
    number: int
    key: str
    faces: int
    colour: str


@dataclass
class Line:
    speaker: str  # None for narration
    face: int
    text: str
    se: str = None
    shadow: bool = False


@dataclass
class Conversation:
    id: int
    lines: list
    skip: bool


@dataclass
class Manifest:
    root: str
    pictures: list
    archives: list
    sounds: list
    characters: list
    aliases: dict  # speaker key -> character number above 100
    items: list
    dialogues: dict  # stage number 1..5 -> [Conversation]
    copies: list  # [(relative destination, source path)]

    def sheets(self):
        out = {}
        for p in self.pictures:
            if p.container[0] == "sheet":
                out.setdefault(p.container[1], []).append(p)
        return out

    def in_container(self, kind, name):
        return [p for p in self.pictures if p.container == (kind, name)]


def _number(row, key):
    value = row.get(key)
    if not isinstance(value, (int, float)) or isinstance(value, bool) or value <= 0:
        raise ManifestError("%s: '%s' must be a positive number" % (row["_where"], key))
    return value


def _pictures(path, container):
    pictures = []
    for row in read_rows(path):
        if "copy" in row:
            continue  # a file copied into the pack, not a picture to draw
        name = row.get("name")
        if not isinstance(name, str) or not name.endswith(".png"):
            raise ManifestError("%s: 'name' must be a .png name" % row["_where"])
        pictures.append(Picture(name, _number(row, "w"), _number(row, "h"),
                                row.get("kind", "ui"), container, row))
    return pictures


def _files(root, sub):
    folder = os.path.join(root, sub)
    if not os.path.isdir(folder):
        raise ManifestError("missing manifest folder %s" % folder)
    return sorted(f for f in os.listdir(folder) if f.endswith(".jsonl"))


def _load_dialogue(root, characters, aliases):
    faces = {c.key: c.faces for c in characters}
    for key, number in aliases.items():
        base = next((c for c in characters if c.number == number - 100), None)
        if base is None:
            raise ManifestError("alias %s names no character %d" % (key, number - 100))
        faces[key] = base.faces
    turn = {}  # speaker -> faces handed out so far (lines without a face)
    dialogues = {}
    for stage in range(1, 6):
        path = os.path.join(root, "dialogue", "stage%d.jsonl" % stage)
        conversations = []
        seen = set()
        for row in read_rows(path):
            where = row["_where"]
            cid = row.get("id")
            if not isinstance(cid, int) or cid in seen:
                raise ManifestError("%s: 'id' must be a new integer" % where)
            seen.add(cid)
            lines = []
            for item in row.get("lines", []):
                if not isinstance(item, list) or len(item) < 3:
                    raise ManifestError("%s: a line is [speaker, face, text, {options}]" % where)
                speaker, face, text = item[0], item[1], item[2]
                options = item[3] if len(item) > 3 else {}
                if speaker is not None and speaker not in faces:
                    raise ManifestError("%s: unknown speaker %s" % (where, speaker))
                if face is None:
                    if speaker is None:
                        face = 0
                    else:
                        n = turn.get(speaker, 0)
                        turn[speaker] = n + 1
                        face = n % faces[speaker] + 1
                elif speaker is not None and not 1 <= face <= faces[speaker]:
                    raise ManifestError("%s: %s has no face %s" % (where, speaker, face))
                lines.append(Line(speaker, face, text, options.get("se"),
                                  bool(options.get("shadow", False))))
            if not 1 <= len(lines) <= 3:
                raise ManifestError("%s: a conversation has one to three lines" % where)
            conversations.append(Conversation(cid, lines, bool(row.get("skip", False))))
        dialogues[stage] = conversations
    return dialogues


def load(root):
    """Loads and checks the whole manifest below root (assets/manifest)."""
    pictures = []
    for f in _files(root, "sheets"):
        plist = f[:-len(".jsonl")] + ".plist"
        pictures += _pictures(os.path.join(root, "sheets", f), ("sheet", plist))
    for f in _files(root, "archive"):
        pictures += _pictures(os.path.join(root, "archive", f), ("archive", f[:-len(".jsonl")]))
    copies = []
    for f in _files(root, "packaged"):
        folder = f[:-len(".jsonl")]
        path = os.path.join(root, "packaged", f)
        for row in read_rows(path):
            if "copy" in row:
                if not os.path.isfile(row["copy"]):
                    raise ManifestError("%s: no file %s to copy" % (row["_where"], row["copy"]))
                copies.append((folder + "/" + row["name"], row["copy"]))
        pictures += _pictures(path, ("packaged", folder))

    names = {}
    for p in pictures:
        key = (p.container, p.name)
        if key in names:
            raise ManifestError("%s: %s listed twice in %s" % (p.row["_where"], p.name, p.container[1]))
        names[key] = p

    archives = []
    for row in read_rows(os.path.join(root, "archives.jsonl")):
        y, m, d = (int(x) for x in row["date"].split("-"))
        archives.append(Archive(row["file"], int(row["bytes"]), row["folder"], int(row["files"]), (y, m, d)))

    folders = {p.container[1] for p in pictures if p.container[0] == "archive"}
    if folders != {a.folder for a in archives}:
        raise ManifestError("archive/*.jsonl must list exactly the folders of archives.jsonl")
    for a in archives:
        listed = sum(1 for p in pictures if p.container == ("archive", a.folder))
        if listed != a.files:
            raise ManifestError("archive/%s.jsonl lists %d files, the table counts %d" % (a.folder, listed, a.files))

    sounds = []
    for row in read_rows(os.path.join(root, "sounds.jsonl")):
        if row.get("dir") not in ("sound", "sound/base"):
            raise ManifestError("%s: 'dir' is sound or sound/base" % row["_where"])
        sounds.append(Sound(row["name"], row["dir"], bool(row.get("loop", False)),
                            float(_number(row, "seconds")), row.get("voice", "tone"), row))

    characters, aliases = [], {}
    for row in read_rows(os.path.join(root, "characters.jsonl")):
        number = int(row["number"])
        if number > 100:
            aliases[row["key"]] = number
        else:
            characters.append(Character(number, row["key"], int(row["faces"]), row["colour"]))

    items = read_rows(os.path.join(root, "items.jsonl"))
    for row in items:
        for day in row["days"]:
            sheet = ("sheet", "main_gameimage_item_%s.plist" % day)
            for pattern, letters in (("main_item_%02d%s.png", row["large"]), ("main_item_icon_%02d%s.png", row["icon"])):
                for letter in letters:
                    if (sheet, pattern % (row["index"], letter)) not in names:
                        raise ManifestError("%s: %s lacks %s" % (row["_where"], sheet[1], pattern % (row["index"], letter)))
    dialogues = _load_dialogue(root, characters, aliases)
    return Manifest(root, pictures, archives, sounds, characters, aliases, items, dialogues, copies)
