#!/usr/bin/env python3
"""Checks the generated placeholder pack.

Generates the pack twice into temporary directories (the bytes must agree),
then checks what the game relies on: the archive table's archives unpack
the way the game's unpacker does and hold exactly the counted files, every
sprite sheet is a well-formed atlas, every picture a day asks for resolves
under the shared-picture rule, and the dialogue and table files carry what
the day stages start, end and skip.
"""

import argparse
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = None
PACK = None
SECOND = None

# The archive table of the download screen: file, bytes, folder, file count.
ARCHIVES = [
    ("mirelund_chara_20141022.zip", 10942241, "chara", 61),
    ("mirelund_back_20141014.zip", 7177251, "stage_00_back", 35),
    ("mirelund_base_20141017.zip", 1967720, "stage_00_base", 32),
    ("mirelund_stage1_20141016.zip", 1138419, "stage_01_mon", 9),
    ("mirelund_stage2_20141021.zip", 3471409, "stage_02_tue", 30),
    ("mirelund_stage3_20141023.zip", 768855, "stage_03_wed", 7),
    ("mirelund_stage4_20141022.zip", 2683557, "stage_04_thu", 34),
    ("mirelund_stage5_20141021.zip", 979970, "stage_05_fri", 17),
]
DAY_FOLDERS = {"mon": "stage_01_mon", "tue": "stage_02_tue", "wed": "stage_03_wed",
               "thu": "stage_04_thu", "fri": "stage_05_fri"}

# Pictures (group_item_variant) that each day's scenes and close-ups ask for.
ROOM = ("1_2_0 1_4_0 1_1_0 1_3_0 1_3_1 1_4_1 1_5_3 1_5_4 1_5_0 2_2_0 2_3_0 2_1_0 2_5_0 2_3_1 2_5_1 "
        "2_5_2 4_1_0 4_2_0 4_3_1 3_4_0 3_5_0 3_1_0 3_2_0 3_7_0")
SHOP = "7_2_0 7_4_0 7_1_0 7_3_0 3_5_1"
LAYOUT = {
    "mon": ROOM + " 3_10_0 1_3_2 2_2_1 2_10_0 2_5_3 4_3_0 3_4_1 3_3_0 3_3_1",
    "tue": "5_2_0 5_2_1 5_2_2 5_1_0 6_1_0 6_1_1 6_3_3 6_3_2 6_3_1 6_4_0 6_2_0 6_2_1 6_10_0 6_10_1 "
           "6_4_2 6_4_1 6_5_0 6_5_1 6_5_2 6_5_3 6_5_4 6_5_5",
    "wed": ROOM + " " + SHOP + " 1_5_1 3_5_2 2_2_2 3_4_2 3_3_0 3_3_1 3_5_3",
    "thu": "9_2_0 9_4_0 9_1_0 9_3_0 9_6_0 10_2_0 10_4_0 10_3_0 10_5_0 10_1_0 9_4_1 9_6_3 9_6_2 9_7_0 "
           "9_7_1 9_7_2 9_7_3 9_7_4 9_7_5 9_6_1 9_2_1 10_10_0 10_1_1 10_1_2 10_3_1 10_3_2 10_6_0 "
           "10_7_0 10_6_1 10_6_2 10_10_1 10_10_2",
    "fri": ROOM + " " + SHOP + " 1_1_2 1_5_2 2_2_3 1_1_1 1_7_0 1_10_0 1_3_2 1_6_0 2_10_1 2_10_2 "
           "2_10_3 2_5_4 4_4_0 3_3_2 3_3_3 3_6_0",
}
BACKGROUNDS = (["main_back_%d_0.png" % n for n in range(1, 11)] +
               ["main_back_%s.png" % k for k in "1_1 1_2 1_3 1_4 2_1 2_2 2_3 4_1 3_1 3_2 3_3 3_4 3_5 "
                "6_1 6_2 7_1 7_2 9_1 9_2 9_3 10_1 10_2 10_3".split()] +
               ["main_stage_passage.png", "nursecall_back.png"])
TABLET_KEYS = [2, 6, 8, 10, 11, 12, 14, 16, 18, 20, 24, 27, 28, 29, 31, 32, 40, 42, 43, 44, 50, 51, 52, 111,
               35, 1, 13, 15, 21, 22, 9, 7, 5, 4, 3, 26, 41, 46, 17, 19, 34, 45]

LAUNCH_SHEETS = ["main_gameimage1.plist", "main_gameimage2.plist", "help_gameimage.plist",
                 "ending_gameimage.plist", "badending_gameimage.plist"]
SCREEN_SHEETS = ["title_gameimage.plist", "alertviewimage.plist", "main_gameimage_stage_select.plist"] + [
    "main_gameimage_item_%s.plist" % d for d in ("monday", "tuesday", "wednesday", "thursday", "friday")]
MUSIC = ["BGM_Ending", "BGM_Office", "BGM_Stage5", "BGM_Title", "BGM_Apartment", "BGM_Hospital_with_Amb",
         "BGM_Hospital", "BGM_Picture_Book", "BGM_Oikomareru", "BGM_Fight1", "BGM_Fight2", "Stage5"]
EFFECTS = ("Enter Button1 Button2 Item Item_Storage Key_Dial Book Book_Open Btn_tab Clothes Correct Door_Lock "
           "Door Door2 Down Foot Foot_Loop Hit Hit2 Horror2 Horror3 Injury Key Pattin Rooster Sheet Shock "
           "Tsumiki Unlock Ambulance_Loop Bomb Engine_Loop Fire_Alarm_Loop Nurse_Call Best_Score Alarm_Clock").split()

# Conversation chains of each day that the stages start one after another,
# and the conversations each day lets the player skip.
CHAINS = {
    1: [101, 201, 1021, 1024, 5250, 6001] + list(range(10000, 10004)) + [30000, 30001],
    2: [101, 201] + list(range(6001, 6008)) + list(range(10000, 10004)) + [30000, 30001],
    3: [201, 301, 1410, 3000, 5130, 6001, 10000, 10001, 30000, 30001],
    4: [201, 202, 203, 204, 4031, 6001, 6002, 6003, 6004] + list(range(10000, 10005)) + [30000, 30001],
    5: [101, 201, 202, 1211, 1212, 5230, 5231, 6001, 6002, 6101, 6003, 6004, 6005, 6102, 6006, 10000,
        10001, 30000, 30001, 90005, 90006, 90100] + list(range(90007, 90013)),
}
SKIPPABLE = {1: [1021, 1024, 6001], 2: list(range(6001, 6008)), 3: [1410, 3000, 6001],
             4: [6001, 6002, 6003, 6004], 5: [1211, 1212, 5230, 5231]}


def generate(out):
    python = sys.executable
    done = subprocess.run([python, os.path.join(SOURCE, "tools", "assetgen", "generate.py"), "--out", out],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    if done.returncode != 0:
        raise RuntimeError("generation failed:\n" + done.stdout.decode(errors="replace"))


def setUpModule():
    global PACK, SECOND
    root = tempfile.mkdtemp(prefix="assets-test-")
    PACK, SECOND = os.path.join(root, "one"), os.path.join(root, "two")
    generate(PACK)
    generate(SECOND)


def tearDownModule():
    shutil.rmtree(os.path.dirname(PACK), ignore_errors=True)


def app(*parts):
    return os.path.join(PACK, "app", *parts)


def archive_names(folder):
    """Names below folder in its archive, as the search paths see them."""
    for file, _, f, _ in ARCHIVES:
        if f == folder:
            with zipfile.ZipFile(os.path.join(PACK, "server", "zipgames", file)) as z:
                return {n[len(folder) + 1:] for n in z.namelist() if not n.endswith("/")}
    raise KeyError(folder)


def sheet_frames():
    frames = {}
    for name in os.listdir(app("iphonehd")):
        if name.endswith(".plist"):
            with open(app("iphonehd", name), "rb") as f:
                frames[name] = set(plistlib.load(f)["frames"])
    return frames


def numbers(text):
    return [int(v) for v in re.findall(r"-?\d+", text)]


def unpack_like_the_game(zip_path, dest):
    """Unpacks entry by entry the way the game does: directories only from
    their own entries, files only into directories that already exist."""
    with zipfile.ZipFile(zip_path) as z:
        for info in z.infolist():
            name = info.filename
            if name.startswith("/") or ".." in name.split("/"):
                raise AssertionError("refused entry " + name)
            path = os.path.join(dest, name)
            if name.endswith("/"):
                os.mkdir(path)  # one level, as the game's createDirectory
            else:
                with open(path, "xb") as out:
                    out.write(z.read(info))


def count_like_the_game(path):
    total = 0
    for entry in os.scandir(path):
        if entry.is_dir(follow_symlinks=False):
            total += count_like_the_game(entry.path)
        elif entry.name != ".DS_Store":
            total += 1
    return total


class ArchiveTest(unittest.TestCase):
    def test_each_archive_has_the_table_size_and_unpacks_to_the_counted_files(self):
        for file, size, folder, count in ARCHIVES:
            with self.subTest(archive=file):
                path = os.path.join(PACK, "server", "zipgames", file)
                self.assertEqual(os.path.getsize(path), size)
                with zipfile.ZipFile(path) as z:
                    self.assertIsNone(z.testzip())
                    names = z.namelist()
                self.assertEqual(names[0], folder + "/")
                self.assertTrue(all(n.startswith(folder + "/") for n in names))
                seen = set()
                for n in names:
                    parent = n.rstrip("/").rsplit("/", 1)[0] + "/"
                    if n != folder + "/":
                        self.assertIn(parent, seen, "%s comes before its directory entry" % n)
                    seen.add(n)
                with tempfile.TemporaryDirectory() as dest:
                    unpack_like_the_game(path, dest)
                    self.assertEqual(os.listdir(dest), [folder])
                    self.assertEqual(count_like_the_game(os.path.join(dest, folder)), count)

    def test_archive_pictures_are_pngs_padded_only_with_ancillary_chunks(self):
        for file, _, folder, _ in ARCHIVES:
            with zipfile.ZipFile(os.path.join(PACK, "server", "zipgames", file)) as z:
                for n in z.namelist():
                    if n.endswith("/"):
                        continue
                    data = z.read(n)
                    self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n", n)
                    kinds = []
                    pos = 8
                    while pos < len(data):
                        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
                        kinds.append(kind)
                        pos += 12 + length
                    self.assertEqual(pos, len(data), n)
                    self.assertEqual(kinds[-1], b"IEND", n)
                    unknown = [k for k in kinds if k not in (b"IHDR", b"PLTE", b"IDAT", b"IEND", b"tRNS")]
                    self.assertTrue(all(k[0] & 0x20 for k in unknown), "%s: critical chunk %s" % (n, unknown))


class SheetTest(unittest.TestCase):
    def test_every_sheet_is_an_atlas_whose_frames_lie_inside_its_texture(self):
        from PIL import Image
        found = sheet_frames()
        for sheet in LAUNCH_SHEETS + SCREEN_SHEETS:
            self.assertIn(sheet, found)
        rotated = trimmed = 0
        for sheet in found:
            with self.subTest(sheet=sheet):
                with open(app("iphonehd", sheet), "rb") as f:
                    plist = plistlib.load(f)
                meta = plist["metadata"]
                self.assertEqual(meta["format"], 2)
                with Image.open(app("iphonehd", meta["textureFileName"])) as texture:
                    tw, th = texture.size
                self.assertEqual(numbers(meta["size"]), [tw, th])
                for name, frame in plist["frames"].items():
                    x, y, w, h = numbers(frame["frame"])
                    sx, sy, sw, sh = numbers(frame["sourceColorRect"])
                    ow, oh = numbers(frame["sourceSize"])
                    ox, oy = numbers(frame["offset"])
                    stored = (h, w) if frame["rotated"] else (w, h)
                    self.assertTrue(0 <= x and 0 <= y and x + stored[0] <= tw and y + stored[1] <= th, name)
                    self.assertEqual((sw, sh), (w, h), name)
                    self.assertTrue(0 <= sx and 0 <= sy and sx + sw <= ow and sy + sh <= oh, name)
                    self.assertEqual((2 * ox, 2 * oy), (2 * sx + sw - ow, oh - 2 * sy - sh), name)
                    rotated += frame["rotated"]
                    trimmed += (sw, sh) != (ow, oh)
        self.assertGreater(rotated, 0)
        self.assertGreater(trimmed, 0)

    def test_turned_and_trimmed_frames_give_back_the_drawn_picture(self):
        from PIL import Image, ImageChops
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        sys.dont_write_bytecode = True
        from assetgen import draw, manifest
        pictures = {(p.container[1], p.name): p for p in manifest.load(os.path.join(SOURCE, "assets", "manifest")).pictures
                    if p.container[0] == "sheet"}
        checked = 0
        for sheet in sorted(sheet_frames()):
            with open(app("iphonehd", sheet), "rb") as f:
                plist = plistlib.load(f)
            texture = Image.open(app("iphonehd", plist["metadata"]["textureFileName"])).convert("RGBA")
            for name, frame in sorted(plist["frames"].items()):
                x, y, w, h = numbers(frame["frame"])
                sx, sy, sw, sh = numbers(frame["sourceColorRect"])
                ow, oh = numbers(frame["sourceSize"])
                if not frame["rotated"] and (sw, sh) == (ow, oh):
                    continue
                stored = texture.crop((x, y, x + (h if frame["rotated"] else w), y + (w if frame["rotated"] else h)))
                upright = stored.transpose(Image.Transpose.ROTATE_90) if frame["rotated"] else stored
                drawn = draw.render(pictures[(sheet, name)])
                self.assertEqual(drawn.size, (ow, oh), name)
                diff = ImageChops.difference(upright, drawn.crop((sx, sy, sx + sw, sy + sh))).getbbox()
                self.assertIsNone(diff, "%s in %s differs from its picture" % (name, sheet))
                checked += 1
        self.assertGreater(checked, 10)


class PictureTest(unittest.TestCase):
    def test_every_layout_picture_of_a_day_resolves_with_shared_pictures_first(self):
        base = archive_names("stage_00_base")
        for day, keys in LAYOUT.items():
            own = archive_names(DAY_FOLDERS[day])
            for key in keys.split():
                with self.subTest(day=day, picture=key):
                    shared = "main_stage_base_%s.png" % key
                    self.assertTrue(shared in base or "stage/main_stage_%s_%s.png" % (day, key) in own)
        self.assertTrue({"stage/story_back_%d.png" % n for n in range(1, 6)} <= archive_names("stage_02_tue"))

    def test_backgrounds_stills_and_the_font_are_where_the_search_paths_look(self):
        self.assertEqual(set(BACKGROUNDS), archive_names("stage_00_back"))
        for n in range(1, 6):
            self.assertTrue(os.path.isfile(app("iphonehd", "still", "main_still_%d.png" % n)))
        self.assertTrue(os.path.isfile(app("iphonehd", "main_select_back.png")))
        with open(app("iphonehd", "ttf_fonts", "Tolvaric_Basic.ttf"), "rb") as f:
            self.assertIn(f.read(4), (b"\x00\x01\x00\x00", b"true", b"OTTO"))

    def test_dial_digits_and_tablet_symbols_are_frames_of_a_launch_sheet(self):
        frames = set().union(*(v for k, v in sheet_frames().items() if k in LAUNCH_SHEETS))
        for suffix in ("", "_clock"):
            for d in range(10):
                self.assertIn("main_key_number%s_%d.png" % (suffix, d), frames)
        for n in TABLET_KEYS:
            self.assertIn("main_word_%02d.png" % n if n < 100 else "main_mark_%02d.png" % (n - 100), frames)

    def test_item_pictures_follow_the_letter_of_every_status(self):
        frames = sheet_frames()
        letters = {3: {1: "a", 2: "b", 3: "c", 4: "c"}, 4: {5: "a", 6: "b"}, 19: {34: "a", 35: "b"},
                   14: dict(zip(range(15, 22), "abcdefg")), 15: dict(zip(range(22, 28), "abcdef")),
                   16: dict(zip(range(28, 34), "abcdef"))}
        icon = {3: {1: "a", 2: "b"}, 4: {5: "a", 6: "b"}}
        day_items = {"monday": [1, 2, 3, 4, 25], "tuesday": [5, 6, 7, 8, 9, 10], "wednesday": [12, 13, 14, 15, 16],
                     "thursday": [17, 18, 19, 20, 21], "friday": [1, 22, 24, 26]}
        for day, items in day_items.items():
            sheet = frames["main_gameimage_item_%s.plist" % day]
            for index in items:
                large = letters.get(index, {0: ""}).values()
                if 5 <= index <= 8:
                    large = ["a", "b"]
                for letter in large:
                    self.assertIn("main_item_%02d%s.png" % (index, letter), sheet)
                for letter in icon.get(index, letters.get(index, {0: ""})).values():
                    self.assertIn("main_item_icon_%02d%s.png" % (index, letter), sheet)


def stage(n):
    with open(app("plist", "STAGE%d.plist" % n), "rb") as f:
        return plistlib.load(f)["CONVERSATION"]


def info():
    with open(app("plist", "INFO.plist"), "rb") as f:
        return plistlib.load(f)


class NameTagTest(unittest.TestCase):
    def test_names_sit_on_a_corner_tag_and_leave_the_middle_to_the_game(self):
        from PIL import Image
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        from assetgen import draw, manifest
        plain = [p for p in manifest.load(os.path.join(SOURCE, "assets", "manifest")).pictures
                 if p.row.get("shape", "box") == "box" and p.kind in ("ui", "button", "panel", "object", "item")
                 and not {"label", "glyph", "marks"} & set(p.row) and min(p.pixel_size) >= 48]
        self.assertGreaterEqual(len(plain), 5)
        for picture in plain:
            image = draw.render(picture).convert("RGB")
            w, h = image.size
            # The middle half, below the tag, holds nothing but the picture's
            # own colour: no name in the way.
            middle = image.crop((w // 4, max(h // 4, draw.TAG_LARGEST + 6), w - w // 4, h - h // 4))
            self.assertEqual(len(middle.getcolors(1 << 16) or [0, 0]), 1, picture.name)
            # The name is there, light on dark, in the top right corner.
            corner = image.crop((w // 2, 0, w, draw.TAG_LARGEST + 6))
            self.assertTrue(any(min(c) > 200 for _, c in corner.getcolors(1 << 16)), picture.name)


class DialogueTest(unittest.TestCase):
    def test_every_chain_conversation_exists_and_skippable_ones_offer_skip(self):
        for n in range(1, 6):
            conversations = stage(n)
            for cid in CHAINS[n] + SKIPPABLE[n]:
                self.assertIn(str(cid), conversations, "STAGE%d lacks %d" % (n, cid))
            for cid in SKIPPABLE[n]:
                self.assertTrue(all(line.get("SKIP") == "1" for line in conversations[str(cid)]), cid)

    def test_lines_name_known_speakers_whose_pictures_exist(self):
        chara = info()["CHARA"]
        pictures = archive_names("chara")
        used = set()
        for n in range(1, 6):
            for cid, lines in stage(n).items():
                self.assertTrue(1 <= len(lines) <= 3, cid)
                for line in lines:
                    self.assertTrue(line["MESSAGE"])
                    if "CHARA" in line:
                        number = int(chara[line["CHARA"]])
                        picture = "main_chara_%02d_%d.png" % (number % 100 if number > 100 else number,
                                                              int(line["FACETYPE"]))
                        self.assertIn(picture, pictures, cid)
                        used.add(picture)
                    if "SE" in line:
                        self.assertTrue(os.path.isfile(app("sound", "base", line["SE"])), line["SE"])
        self.assertEqual(used, pictures)
        self.assertTrue(any(int(v) > 100 for v in chara.values()))
        self.assertTrue(any(line.get("SHADOW") == "1" for lines in stage(4).values() for line in lines))

    def test_item_table_names_the_shop_variants(self):
        items = info()["ITEM"]
        for index, statuses in ((14, range(15, 22)), (15, range(22, 28)), (16, range(28, 34))):
            self.assertEqual(sorted(int(s) for s in items[str(index)]["Status"]), list(statuses))
        for index in (1, 2, 3, 4, 5, 9, 12, 13, 17, 19, 21, 22, 24, 25, 26):
            self.assertTrue(items[str(index)]["Name"])


def mp3_frames(data):
    """Number of MPEG audio layer III frames of a file that holds nothing
    else (after an optional ID3v2 tag); raises on anything that is not."""
    pos = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        pos = 10 + (size[0] << 21 | size[1] << 14 | size[2] << 7 | size[3])
    rates = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
    kbps = {3: (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320),
            2: (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)}
    frames = 0
    while pos < len(data):
        (h,) = struct.unpack(">I", data[pos:pos + 4])
        version, layer = (h >> 19) & 3, (h >> 17) & 3
        if h >> 21 != 0x7FF or layer != 1 or version == 1:
            raise ValueError("no layer III frame at byte %d" % pos)
        bitrate = kbps[3 if version == 3 else 2][(h >> 12) & 15] * 1000
        rate = rates[version][(h >> 10) & 3]
        pos += (144 if version == 3 else 72) * bitrate // rate + ((h >> 9) & 1)
        frames += 1
    if pos != len(data):
        raise ValueError("the last frame is cut short")
    return frames


class SoundTest(unittest.TestCase):
    def test_every_sound_is_a_whole_mp3_stream(self):
        files = [("sound", m + ".mp3") for m in MUSIC] + [("sound/base", "SE_%s.mp3" % e) for e in EFFECTS]
        for folder, name in files:
            with self.subTest(sound=name):
                with open(app(folder, name), "rb") as f:
                    self.assertGreaterEqual(mp3_frames(f.read()), 2)


class DeterminismTest(unittest.TestCase):
    def test_two_generations_give_the_same_bytes(self):
        def files(root):
            out = {}
            for d, _, names in os.walk(root):
                for n in names:
                    path = os.path.join(d, n)
                    with open(path, "rb") as f:
                        out[os.path.relpath(path, root)] = f.read()
            return out
        one, two = files(PACK), files(SECOND)
        self.assertEqual(sorted(one), sorted(two))
        differing = [p for p in one if one[p] != two[p]]
        self.assertEqual(differing, [])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    args, rest = parser.parse_known_args()
    SOURCE = args.source
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
