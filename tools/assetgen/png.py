"""PNG encoding with fixed settings, and padding chunks.

Pictures inside the downloadable archives are padded to the byte sizes the
game's archive table expects.  The padding is a private ancillary chunk
("fiLl": ancillary, private, safe to copy) of seeded noise placed before
IEND; decoders skip such chunks, so the picture stays what it was.
"""

import io
import random
import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PAD_CHUNK = b"fiLl"
CHUNK_OVERHEAD = 12  # length, type and CRC around the data


def encode(image):
    """PNG bytes of a PIL image; opaque pictures are stored without alpha."""
    if image.mode == "RGBA" and image.getextrema()[3][0] == 255:
        image = image.convert("RGB")
    out = io.BytesIO()
    image.save(out, "PNG", compress_level=6, optimize=False)
    return out.getvalue()


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def chunks(data):
    """(type, data) of every chunk of a PNG file."""
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    pos, out = len(PNG_SIGNATURE), []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        out.append((kind, data[pos + 8:pos + 8 + length]))
        pos += CHUNK_OVERHEAD + length
    return out


def pad(data, extra, seed):
    """The PNG with a padding chunk that makes it exactly extra bytes longer
    (extra of 0, or at least CHUNK_OVERHEAD)."""
    if extra == 0:
        return data
    if extra < CHUNK_OVERHEAD:
        raise ValueError("a padding chunk needs at least %d bytes" % CHUNK_OVERHEAD)
    if not data.endswith(chunk(b"IEND", b"")):
        raise ValueError("PNG does not end with IEND")
    noise = random.Random(seed).randbytes(extra - CHUNK_OVERHEAD)
    end = len(data) - CHUNK_OVERHEAD
    return data[:end] + chunk(PAD_CHUNK, noise) + data[end:]


def size(data):
    """(width, height) from the IHDR chunk."""
    return struct.unpack(">II", data[16:24])
