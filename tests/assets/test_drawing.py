"""The placeholder pictures as a player sees them: names readable at the
scale the layout shows a picture, no name mirrored on the arrows, and the
day buttons' stars on an empty band.  Runs Debian's python3 (Pillow)."""
import argparse
import os
import sys
import unittest

SOURCE = None


def pictures():
    sys.path.insert(0, os.path.join(SOURCE, "tools"))
    from assetgen import draw, manifest
    return draw, manifest.load(os.path.join(SOURCE, "assets", "manifest")).pictures


def luma(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


class DrawingTest(unittest.TestCase):
    def test_names_on_scaled_down_spots_are_as_tall_on_screen_as_elsewhere(self):
        from PIL import Image
        draw, rows = pictures()
        # Those big enough on screen to carry a name at all.
        scaled = [p for p in rows if float(p.row.get("shown_at", 1)) < 0.6
                  and min(p.pixel_size) * float(p.row["shown_at"]) >= draw.TAG_SMALLEST_PICTURE]
        self.assertGreaterEqual(len(scaled), 10)
        for picture in scaled:
            shown = float(picture.row["shown_at"])
            image = draw.render(picture).convert("RGB")
            w, h = image.size
            on_screen = image.resize((max(1, round(w * shown)), max(1, round(h * shown))), Image.LANCZOS)
            # The tag's dark band along its top corner (left on hot spots), in
            # screen pixels: rows where a third of the corner is darker than the
            # picture's colour (the rest the name's light letters).
            sw = on_screen.size[0]
            xs = range(3, min(30, sw // 2)) if picture.kind == "hotspot" else range(max(sw // 2, sw - 30), sw - 3)
            colour = picture.row.get("colour")
            body = luma(draw.parse_colour(colour) if colour else draw.KIND_COLOURS[picture.kind])
            band = 0
            for y in range(on_screen.size[1] // 2):
                row = [on_screen.getpixel((x, y)) for x in xs]
                if sum(luma(c) < body * 0.6 for c in row) > len(row) // 3:
                    band = y + 1
            self.assertGreaterEqual(band, draw.TAG_SMALLEST, picture.name)

    def test_arrows_and_stars_carry_no_name(self):
        draw, rows = pictures()
        bare = [p for p in rows if p.row.get("shape", "").startswith("arrow_") or p.row.get("shape") == "star"]
        self.assertGreaterEqual(len(bare), 4)
        for picture in bare:
            image = draw.render(picture)
            w, h = image.size
            # A tag would fill a top corner; an arrow or a star leaves both clear.
            for box in ((0, 0, w // 4, h // 8), (w - w // 4, 0, w, h // 8)):
                alphas = image.crop(box).getchannel("A").getextrema()
                self.assertEqual(alphas, (0, 0), "%s %s" % (picture.name, box))

    def test_day_buttons_leave_the_stars_band_to_the_stars(self):
        draw, rows = pictures()
        buttons = [p for p in rows if p.name.startswith("main_select_btn_") and p.name != "main_select_btn_lock.png"]
        self.assertEqual(len(buttons), 5)
        for picture in buttons:
            image = draw.render(picture).convert("RGB")
            w, h = image.size
            # The stars stand at 0.411 of the height from the bottom, 0.122 of
            # the width tall: the band around them holds the button's colour only.
            middle = 1 - 0.411
            band = image.crop((w // 8, int(h * (middle - 0.12)), w - w // 8, int(h * (middle + 0.12))))
            self.assertEqual(len(band.getcolors(1 << 16)), 1, picture.name)
            # And the day's name is above it.
            above = image.crop((w // 8, h // 10, w - w // 8, int(h * (middle - 0.12))))
            self.assertGreater(len(above.getcolors(1 << 16)), 1, picture.name)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    args, rest = parser.parse_known_args()
    SOURCE = args.source
    unittest.main(argv=[sys.argv[0]] + rest)
