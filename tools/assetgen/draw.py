"""Draws one placeholder picture from its manifest row.

Every picture gets the colour of its kind, its own name in a small tag in a
corner (top right, top left on hot spots, whose tap badge is on the right),
where the game draws none of its own texts, and, where the row has one, a
short caption; hot-spot objects get a white frame and a tap badge,
backgrounds outline the touch areas that lie on them.
Pictures are drawn at two pixels per point.  Only Pillow is used, so the
output depends on nothing but the row (and the installed font).
"""

import math

from PIL import Image, ImageDraw, ImageFont

from .manifest import PIXELS_PER_POINT, layout_point

FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

KIND_COLOURS = {
    "back": (46, 58, 84),
    "object": (150, 120, 90),
    "hotspot": (232, 132, 36),
    "item": (64, 150, 84),
    "icon": (104, 184, 116),
    "button": (46, 112, 200),
    "ui": (84, 88, 100),
    "panel": (112, 76, 150),
    "title": (196, 154, 36),
    "still": (140, 36, 48),
    "story": (150, 118, 70),
    "symbol": (238, 236, 226),
    "digit": (255, 255, 255),
    "light": (255, 236, 140),
    "filler": (120, 120, 120),
    "chara": (200, 120, 120),
}

MARK_COLOUR = (255, 214, 0)

_fonts = {}


def font(size):
    size = max(6, int(size))
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(FONT_FILE, size)
    return _fonts[size]


def parse_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour)


def ink_for(colour):
    r, g, b = colour[:3]
    return (20, 20, 20) if 0.299 * r + 0.587 * g + 0.114 * b > 150 else (250, 250, 250)


def _wrap(draw, text, size, width):
    """Lines of text at size that fit width, broken after '_' or between CJK
    characters; None when one piece alone is too wide."""
    f = font(size)
    pieces = []
    current = ""
    for ch in text:
        current += ch
        if ch == "_" or ord(ch) > 0x2E80:
            pieces.append(current)
            current = ""
    if current:
        pieces.append(current)
    lines, line = [], ""
    for piece in pieces:
        trial = line + piece
        if draw.textlength(trial, font=f) <= width:
            line = trial
            continue
        if not line or draw.textlength(piece, font=f) > width:
            return None
        lines.append(line)
        line = piece
    if line:
        lines.append(line)
    return lines


def fit_text(draw, text, box, largest, smallest=7):
    """(font size, lines) of the largest wrapping of text that fits box."""
    width, height = box
    size = int(largest)
    while size >= smallest:
        lines = _wrap(draw, text, size, width)
        if lines is not None and len(lines) * size * 1.15 <= height:
            return size, lines
        size -= 1
    return smallest, [text]


def draw_text(draw, text, box, largest, fill, smallest=7, align_top=False):
    """Writes text centred in box (x0, y0, x1, y1) as large as it fits."""
    x0, y0, x1, y1 = box
    size, lines = fit_text(draw, text, (x1 - x0, y1 - y0), largest, smallest)
    f = font(size)
    step = size * 1.15
    top = y0 if align_top else y0 + ((y1 - y0) - step * len(lines)) / 2
    for i, line in enumerate(lines):
        w = draw.textlength(line, font=f)
        draw.text((x0 + ((x1 - x0) - w) / 2, top + i * step), line, font=f, fill=fill)


def short_name(name):
    base = name.rsplit("/", 1)[-1]
    return base[:-4] if base.endswith(".png") else base


def _rounded_box(draw, size, colour, border, radius=None):
    w, h = size
    r = radius if radius is not None else max(2, min(w, h) // 10)
    if r == 0:
        draw.rectangle((0, 0, w - 1, h - 1), fill=colour + (255,), outline=shade(colour, 0.55) + (255,), width=border)
        return
    draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=r, fill=colour + (255,),
                           outline=shade(colour, 0.55) + (255,), width=border)


def _arrow(draw, size, direction, colour):
    w, h = size
    m = 0.08
    if direction in ("right", "left"):
        pts = [(m * w, 0.32 * h), (0.55 * w, 0.32 * h), (0.55 * w, 0.12 * h), ((1 - m) * w, 0.5 * h),
               (0.55 * w, 0.88 * h), (0.55 * w, 0.68 * h), (m * w, 0.68 * h)]
        if direction == "left":
            pts = [(w - x, y) for x, y in pts]
    else:
        pts = [(0.32 * w, m * h), (0.68 * w, m * h), (0.68 * w, 0.5 * h), (0.9 * w, 0.5 * h),
               (0.5 * w, (1 - m) * h), (0.1 * w, 0.5 * h), (0.32 * w, 0.5 * h)]
        if direction == "up":
            pts = [(x, h - y) for x, y in pts]
    draw.polygon(pts, fill=colour + (255,), outline=(255, 255, 255, 255), width=max(1, int(min(w, h) * 0.04)))


def _star(draw, size, colour):
    w, h = size
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.46
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    draw.polygon(pts, fill=colour + (255,), outline=shade(colour, 0.5) + (255,), width=max(1, int(r * 0.06)))


def _glow(img, radius_share, colour):
    w, h = img.size
    cx, cy = w / 2, h / 2
    r_max = min(w, h) / 2 * radius_share
    px = img.load()
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r_max
            if d < 1.0:
                a = int(255 * (1 - d) ** 1.5)
                px[x, y] = colour + (a,)


def _lock(draw, size, colour):
    w, h = size
    bw, bh = w * 0.56, h * 0.4
    x0, y0 = (w - bw) / 2, h * 0.45
    t = max(2, int(w * 0.07))
    draw.arc((w * 0.3, h * 0.18, w * 0.7, h * 0.62), 180, 360, fill=colour + (255,), width=t)
    draw.line((w * 0.3 + t / 2, h * 0.4, w * 0.3 + t / 2, y0 + 1), fill=colour + (255,), width=t)
    draw.line((w * 0.7 - t / 2, h * 0.4, w * 0.7 - t / 2, y0 + 1), fill=colour + (255,), width=t)
    draw.rounded_rectangle((x0, y0, x0 + bw, y0 + bh), radius=int(t), fill=colour + (255,))


def _figure(img, draw, colour, face, ink):
    """A standing character: head, body and a face that changes with face."""
    w, h = img.size
    head_r = w * 0.2
    cx, cy = w * 0.5, h * 0.08 + head_r
    body = [(w * 0.14, h), (w * 0.22, cy + head_r * 1.25), (w * 0.78, cy + head_r * 1.25), (w * 0.86, h)]
    outline = shade(colour, 0.5) + (255,)
    draw.polygon(body, fill=colour + (255,), outline=outline, width=3)
    draw.ellipse((cx - head_r, cy - head_r, cx + head_r, cy + head_r), fill=shade(colour, 1.25) + (255,),
                 outline=outline, width=3)
    eye_y, dx, er = cy - head_r * 0.15, head_r * 0.42, head_r * 0.13
    kind = face % 3
    for ex in (cx - dx, cx + dx):
        if kind == 0:
            draw.ellipse((ex - er, eye_y - er, ex + er, eye_y + er), fill=ink)
        elif kind == 1:
            draw.line((ex - er * 1.4, eye_y, ex + er * 1.4, eye_y), fill=ink, width=max(2, int(er * 0.6)))
        else:
            draw.arc((ex - er * 1.4, eye_y - er, ex + er * 1.4, eye_y + er * 1.6), 200, 340, fill=ink,
                     width=max(2, int(er * 0.6)))
    my, mw = cy + head_r * 0.45, head_r * 0.5
    mouth = (face // 3) % 4
    width = max(2, int(head_r * 0.08))
    if mouth == 0:
        draw.arc((cx - mw, my - mw * 0.6, cx + mw, my + mw * 0.6), 20, 160, fill=ink, width=width)
    elif mouth == 1:
        draw.line((cx - mw, my, cx + mw, my), fill=ink, width=width)
    elif mouth == 2:
        draw.ellipse((cx - mw * 0.35, my - mw * 0.35, cx + mw * 0.35, my + mw * 0.35), outline=ink, width=width)
    else:
        draw.arc((cx - mw, my, cx + mw, my + mw * 1.2), 200, 340, fill=ink, width=width)
    return cy + head_r * 1.4


TAG_HEIGHT_SHARE = 0.22  # of a small picture's height, at most TAG_LARGEST pixels
TAG_LARGEST = 11
TAG_SMALLEST = 7
TAG_SMALLEST_PICTURE = 48  # pixels across: stars, digits and marks stay bare


def _name_tag(img, name, left, shown_at=1.0):
    """The picture's name, small, on a dark tag in a top corner, cut to the
    picture's width; none on pictures too small to carry one.  A picture the
    layout shows scaled down (shown_at < 1) gets a tag as much larger, so
    that it reads the same on screen."""
    w, h = img.size
    size = min(int(TAG_LARGEST / shown_at), int(h * TAG_HEIGHT_SHARE))
    if size < TAG_SMALLEST / shown_at or min(w, h) * shown_at < TAG_SMALLEST_PICTURE:
        return
    overlay = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(overlay)
    f = font(size)
    pad = max(1, size // 4)
    text = name
    while text and d.textlength(text, font=f) > w - 2 * pad:
        text = text[:-1]
    tw = d.textlength(text, font=f)
    x0 = 0 if left else w - tw - 2 * pad
    d.rectangle((x0, 0, x0 + tw + 2 * pad - 1, size + 2 * pad - 1), fill=(0, 0, 0, 150))
    d.text((x0 + pad, pad - 1), text, font=f, fill=(255, 255, 255, 230))
    img.alpha_composite(overlay)


def _marks(img, row):
    """Outlines of the touch areas that lie on a picture.  A mark's "at" is a
    layout offset (on a background) or "P(x, y)", a point of the picture
    itself measured from its top-left corner."""
    overlay = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(overlay)
    p = PIXELS_PER_POINT
    for mark in row.get("marks", []):
        at = mark["at"].replace(" ", "")
        if at.startswith("P("):
            x, y = (float(v) for v in at[2:-1].split(","))
        else:
            x, y = layout_point(at)
        mw, mh = mark["size"]  # centred on its point, as a touch area is
        x0 = (x - mw / 2) * p
        y0 = (y - mh / 2) * p
        box = (x0, y0, x0 + mw * p - 1, y0 + mh * p - 1)
        d.rectangle(box, fill=MARK_COLOUR + (56,), outline=MARK_COLOUR + (255,), width=3)
        caption = "#%s %s" % (mark["tag"], mark.get("note", "")) if "tag" in mark else mark.get("note", "")
        draw_text(d, caption.strip(), (box[0] + 3, box[1] + 2, box[2] - 3, box[3] - 2),
                  min(26, mh * p * 0.4), (255, 255, 255, 255), smallest=8)
    img.alpha_composite(overlay)


def render(picture):
    """The picture as an RGBA image of its pixel size."""
    row = picture.row
    size = picture.pixel_size
    kind = picture.kind
    colour = parse_colour(row["colour"]) if "colour" in row else KIND_COLOURS.get(kind, KIND_COLOURS["ui"])
    shape = row.get("shape", {"chara": "figure", "light": "glow", "digit": "glyph"}.get(kind, "box"))
    name = short_name(picture.name)
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    w, h = size
    border = max(1, int(min(w, h) * 0.025))
    ink = ink_for(colour) + (255,)
    caption = row.get("label")
    glyph = row.get("glyph")
    text_box = (border * 2, border * 2, w - border * 2, h - border * 2)

    if shape == "box" or shape == "panel":
        full_screen = kind in ("back", "still", "story")  # fills the window: square corners
        _rounded_box(draw, size, colour, border, 0 if full_screen else None)
        if kind == "back":
            step = 40
            for gx in range(step, w, step):
                draw.line((gx, 0, gx, h), fill=shade(colour, 1.15) + (255,), width=1)
            for gy in range(step, h, step):
                draw.line((0, gy, w, gy), fill=shade(colour, 1.15) + (255,), width=1)
        if shape == "panel":
            band = int(h * 0.12)
            draw.rectangle((border, border, w - border, band), fill=shade(colour, 0.7) + (255,))
            text_box = (border * 2, band + border, w - border * 2, h - border * 2)
        if kind == "hotspot":
            frame = max(2, int(min(w, h) * 0.05))
            draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=max(2, min(w, h) // 10),
                                   outline=(255, 255, 255, 255), width=frame)
            badge = max(8, int(min(w, h) * 0.22))
            draw.ellipse((w - badge - frame, frame, w - frame, frame + badge), fill=(255, 255, 255, 255))
            draw_text(draw, "点", (w - badge - frame, frame, w - frame, frame + badge), badge * 0.7,
                      colour + (255,), smallest=6)
    elif shape == "frame":
        t = max(2, int(row.get("border", 5) * PIXELS_PER_POINT))
        draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=t, outline=colour + (255,), width=t)
        ink = colour + (255,)
        text_box = (t, t, w - t, h - t)
    elif shape.startswith("arrow_"):
        _arrow(draw, size, shape[len("arrow_"):], colour)
        ink = (255, 255, 255, 255)
    elif shape == "star":
        _star(draw, size, colour)
    elif shape == "glow":
        _glow(img, float(row.get("radius", 1.0)), colour)
        ink = (120, 90, 0, 255)
    elif shape == "lock":
        _lock(draw, size, colour)
        ink = (255, 255, 255, 255)
    elif shape == "bar":
        draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=h // 2, fill=colour + (255,),
                               outline=shade(colour, 0.6) + (255,), width=max(1, border))
    elif shape == "glyph":
        ink = colour + (255,)
    elif shape == "key":
        draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=max(3, w // 8), fill=colour + (255,),
                               outline=(60, 60, 60, 255), width=max(2, border))
        ink = (30, 30, 30, 255)
    elif shape == "figure":
        body_top = _figure(img, draw, colour, int(row.get("face", 0)), (30, 20, 20, 255))
        text_box = (w * 0.25, body_top, w * 0.75, h * 0.8)
        ink = ink_for(colour) + (255,)
    else:
        raise ValueError("%s: unknown shape %s" % (picture.name, shape))

    x0, y0, x1, y1 = text_box
    shown_at = float(row.get("shown_at", 1.0))
    if "caption_box" in row:  # where the layout leaves the picture room, in points
        x0, y0, x1, y1 = (v * PIXELS_PER_POINT for v in row["caption_box"])
    # "corner": a panel that the game writes its own text on carries nothing but its tag.
    if row.get("text") != "corner":
        if row.get("text") == "top" and "caption_box" not in row:
            y1 = y0 + (y1 - y0) * 0.4  # a picture whose lower part something covers
        if glyph is not None:
            gy1 = y1 - (y1 - y0) * (0.3 if h > 40 else 0.0)
            draw_text(draw, str(glyph), (x0, y0, x1, gy1), (gy1 - y0) * 0.9, ink, smallest=8)
        elif caption:
            share = 0.75 if row.get("text") == "top" else 0.4  # the upper part alone is short
            draw_text(draw, caption, (x0, y0, x1, y1), min(48 / shown_at, (y1 - y0) * share), ink,
                      smallest=7 / shown_at)
    # Stars and arrows carry no tag: the game shows arrows mirrored too, and
    # a star is a mark, not a place to tap.
    tagged = glyph is None and row.get("tag") != "none" and not shape.startswith("arrow_") and shape != "star"
    if tagged:
        _name_tag(img, name, left=row.get("tag", "left" if kind == "hotspot" else "right") == "left",
                  shown_at=shown_at)
    if "marks" in row:
        _marks(img, row)  # last, so the touch areas stay readable over the captions
    return img
