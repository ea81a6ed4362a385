#!/usr/bin/env python3
"""Writes the engine tests' pictures and sprite sheets (stdlib only).

Run it from anywhere; it rewrites the files beside itself. Sizes are what
the tests check; colours only tell the frames apart in a screenshot.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, colour_at):
    rows = b"".join(
        b"\x00" + b"".join(bytes(colour_at(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


FRAME = """        <key>{name}</key>
        <dict>
            <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>
            <key>offset</key><string>{{{ox},{oy}}}</string>
            <key>rotated</key><{rotated}/>
            <key>sourceColorRect</key><string>{{{{{cx},{cy}}},{{{w},{h}}}}}</string>
            <key>sourceSize</key><string>{{{sw},{sh}}}</string>
        </dict>
"""


def solid(colour):
    return lambda x, y: colour


def marked(colour, mark, size):
    """`colour` with a `size` x `size` square of `mark` at the picture's top left."""
    return lambda x, y: mark if x < size and y < size else colour


def sheet(name, width, height, frames):
    """frames: (name, x, y, w, h, rotated, (ox, oy), (sw, sh), picture); w x h is the
    picture's own size, picture(x, y) its colours with the origin at its top left.
    A rotated picture is stored a quarter turn clockwise: h wide and w tall."""
    placed, entries = [], []
    for frame, x, y, w, h, rotated, (ox, oy), (sw, sh), picture in frames:
        placed.append((x, y, w, h, rotated, picture))
        entries.append(FRAME.format(name=frame, x=x, y=y, w=w, h=h, ox=ox, oy=oy,
                                    rotated="true" if rotated else "false",
                                    cx=(sw - w) // 2 + ox, cy=(sh - h) // 2 - oy, sw=sw, sh=sh))

    def colour_at(sx, sy):
        for x, y, w, h, rotated, picture in placed:
            if rotated and x <= sx < x + h and y <= sy < y + w:
                # Turned clockwise: the picture's (px, py) lies at (x + h - 1 - py, y + px).
                return picture(sy - y, h - 1 - (sx - x))
            if not rotated and x <= sx < x + w and y <= sy < y + h:
                return picture(sx - x, sy - y)
        return (0, 0, 0, 0)

    png(os.path.join(HERE, "sheets", name + ".png"), width, height, colour_at)
    with open(os.path.join(HERE, "sheets", name + ".plist"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                  '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                  '<plist version="1.0">\n<dict>\n    <key>frames</key>\n    <dict>\n')
        out.write("".join(entries))
        out.write("    </dict>\n    <key>metadata</key>\n    <dict>\n"
                  "        <key>format</key><integer>2</integer>\n"
                  f"        <key>size</key><string>{{{width},{height}}}</string>\n"
                  f"        <key>textureFileName</key><string>{name}.png</string>\n"
                  "    </dict>\n</dict>\n</plist>\n")


def main():
    png(os.path.join(HERE, "pictures", "button.png"), 80, 40, solid((200, 60, 60, 255)))
    # Also a frame of sheet_a, at another size: the file must win.
    png(os.path.join(HERE, "pictures", "shared.png"), 20, 10, solid((60, 60, 200, 255)))
    sheet("sheet_a", 128, 64, [
        ("a_red.png", 0, 0, 32, 32, False, (0, 0), (32, 32), solid((255, 0, 0, 255))),
        ("a_green.png", 32, 0, 32, 32, False, (0, 0), (32, 32), solid((0, 255, 0, 255))),
        # Stored a quarter turn clockwise, trimmed out of 48 x 32, red at its top left.
        ("a_turned.png", 64, 0, 40, 24, True, (2, -3), (48, 32), marked((255, 255, 0, 255), (255, 0, 0, 255), 8)),
        ("shared.png", 0, 32, 32, 32, False, (0, 0), (32, 32), solid((255, 0, 255, 255))),
    ])
    sheet("sheet_b", 64, 64, [
        (f"b_{i}.png", 32 * (i % 2), 32 * (i // 2), 32, 32, False, (0, 0), (32, 32),
         solid((0, 0, 80 + 50 * i, 255))) for i in range(4)
    ])


if __name__ == "__main__":
    main()
