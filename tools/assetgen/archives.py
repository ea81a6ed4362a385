"""The downloadable resource archives.

Each archive holds its folder at its top: a directory entry for the folder,
and for every subfolder a directory entry before the first file inside it,
so an unpacker that creates directories only from their own entries can
unpack it.  Entries are stored (the pictures are PNG already) with the
archive's date as their time, so the bytes depend on the content only.
The archive table fixes each archive's byte size; the difference is made
up with padding chunks in the pictures (see png.py).
"""

import io
import zipfile

from . import png


def entry_order(folder, paths):
    """Zip entry names: directories first where they are needed, then files."""
    names, made = [], set()
    for path in sorted(paths):
        parts = (folder + "/" + path).split("/")
        for depth in range(1, len(parts)):
            d = "/".join(parts[:depth]) + "/"
            if d not in made:
                made.add(d)
                names.append(d)
        names.append(folder + "/" + path)
    if folder + "/" not in made:
        names.insert(0, folder + "/")
    return names


def _write(archive, names, files, comment=b""):
    out = io.BytesIO()
    when = archive.date + (0, 0, 0)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        for name in names:
            info = zipfile.ZipInfo(name, when)
            info.create_system = 3
            info.compress_type = zipfile.ZIP_STORED
            if name.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                z.writestr(info, files[name[len(archive.folder) + 1:]])
        z.comment = comment
    return out.getvalue()


def build(archive, files):
    """Zip bytes of exactly archive.bytes holding files ({path in folder: bytes})."""
    names = entry_order(archive.folder, files)
    plain = _write(archive, names, files)
    deficit = archive.bytes - len(plain)
    if deficit < 0:
        raise ValueError("%s: the files alone take %d bytes, %d more than the table's size"
                         % (archive.file, len(plain), -deficit))
    pictures = sorted(p for p in files if p.endswith(".png"))
    padded = dict(files)
    comment = b""
    if deficit < png.CHUNK_OVERHEAD or not pictures:
        comment = b" " * deficit  # too little for a chunk: the archive comment takes it
    else:
        count = min(len(pictures), deficit // png.CHUNK_OVERHEAD)
        for i, path in enumerate(pictures[:count]):
            extra = deficit // count + (1 if i < deficit % count else 0)
            padded[path] = png.pad(files[path], extra, "%s:%s" % (archive.file, path))
    data = _write(archive, names, padded, comment)
    if len(data) != archive.bytes:
        raise AssertionError("%s came out %d bytes, not %d" % (archive.file, len(data), archive.bytes))
    return data
