"""Sprite sheets: packs frames into one texture and writes the plist atlas.

The plist is the usual atlas format 2: "frames" maps each frame name to its
"frame" rectangle in the texture, "offset", "rotated", "sourceColorRect"
and "sourceSize" (all in texture pixels); "metadata" holds "format" 2, the
"textureFileName" and the texture "size".  Frames with transparent margins
are trimmed; the packer stores a frame turned 90 degrees clockwise where
that fits it better (its "frame" keeps the unturned width and height).
"""

import plistlib

from PIL import Image

PADDING = 2
SIDES = (256, 512, 1024, 2048, 4096)


class AtlasError(Exception):
    pass


def trim_box(image):
    """The smallest box (left, top, right, bottom) holding every visible
    pixel, widened by a pixel where needed so the offset of its centre from
    the picture's centre is a whole number of pixels."""
    w, h = image.size
    box = image.getchannel("A").getbbox() or (0, 0, 1, 1)
    left, top, right, bottom = box
    if (right - left - w) % 2:
        if right < w:
            right += 1
        else:
            left -= 1
    if (bottom - top - h) % 2:
        if bottom < h:
            bottom += 1
        else:
            top -= 1
    return left, top, right, bottom


class Frame:
    def __init__(self, name, image):
        self.name = name
        self.source_size = image.size
        self.box = trim_box(image)
        self.image = image.crop(self.box)
        self.rotated = False
        self.x = self.y = 0

    def entry(self):
        left, top, right, bottom = self.box
        cw, ch = right - left, bottom - top
        sw, sh = self.source_size
        ox = (2 * left + cw - sw) // 2  # even by trim_box, so exact
        oy = (sh - 2 * top - ch) // 2
        return {
            "frame": "{{%d,%d},{%d,%d}}" % (self.x, self.y, cw, ch),
            "offset": "{%d,%d}" % (ox, oy),
            "rotated": self.rotated,
            "sourceColorRect": "{{%d,%d},{%d,%d}}" % (left, top, cw, ch),
            "sourceSize": "{%d,%d}" % (sw, sh),
        }


def _place(frames, width, height):
    """MaxRects packing (best short side fit) of frames into width x height;
    a frame is turned when that fits it better.  False when they do not fit."""
    free = [(0, 0, width, height)]
    for f in frames:
        w, h = f.image.size
        best = None
        for fx, fy, fw, fh in free:
            for turned, (pw, ph) in ((False, (w + PADDING, h + PADDING)), (True, (h + PADDING, w + PADDING))):
                if pw <= fw and ph <= fh:
                    key = (min(fw - pw, fh - ph), max(fw - pw, fh - ph), turned)
                    if best is None or key < best[0]:
                        best = (key, fx, fy, pw, ph, turned)
        if best is None:
            return False
        _, x, y, pw, ph, turned = best
        f.rotated = turned
        f.x, f.y = x + PADDING // 2, y + PADDING // 2
        placed = (x, y, pw, ph)
        split = []
        for r in free:
            split.extend(_subtract(r, placed))
        free = [r for r in split if not any(o != r and _contains(o, r) for o in split)]
        free = sorted(set(free))
    return True


def _subtract(r, used):
    """The maximal free rectangles left of r once used is taken out of it."""
    rx, ry, rw, rh = r
    ux, uy, uw, uh = used
    if ux >= rx + rw or ux + uw <= rx or uy >= ry + rh or uy + uh <= ry:
        return [r]
    out = []
    if ux > rx:
        out.append((rx, ry, ux - rx, rh))
    if ux + uw < rx + rw:
        out.append((ux + uw, ry, rx + rw - ux - uw, rh))
    if uy > ry:
        out.append((rx, ry, rw, uy - ry))
    if uy + uh < ry + rh:
        out.append((rx, uy + uh, rw, ry + rh - uy - uh))
    return out


def _contains(a, b):
    return a[0] <= b[0] and a[1] <= b[1] and a[0] + a[2] >= b[0] + b[2] and a[1] + a[3] >= b[1] + b[3]


def pack(frames):
    """Places the frames in the smallest texture (power-of-two sides, at most
    4096) that holds them all; returns its size."""
    order = sorted(frames, key=lambda f: (-max(f.image.size), -min(f.image.size), f.name))
    sizes = sorted(((w, h) for w in SIDES for h in SIDES), key=lambda s: (s[0] * s[1], max(s), s[0]))
    for width, height in sizes:
        if _place(order, width, height):
            return width, height
    raise AtlasError("frames do not fit into a 4096 x 4096 texture")


def build(texture_name, named_images):
    """(plist bytes, texture image) of a sheet of the given (name, image)s."""
    frames = [Frame(name, image) for name, image in named_images]
    names = [f.name for f in frames]
    if len(set(names)) != len(names):
        raise AtlasError("a frame name is used twice")
    width, height = pack(frames)
    texture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for f in frames:
        part = f.image.transpose(Image.Transpose.ROTATE_270) if f.rotated else f.image
        texture.paste(part, (f.x, f.y))
    plist = {
        "frames": {f.name: f.entry() for f in sorted(frames, key=lambda f: f.name)},
        "metadata": {
            "format": 2,
            "textureFileName": texture_name,
            "realTextureFileName": texture_name,
            "size": "{%d,%d}" % (width, height),
        },
    }
    return plistlib.dumps(plist, fmt=plistlib.FMT_XML, sort_keys=True), texture
