"""Builds the whole placeholder pack from the manifest.

Layout below the output directory:
  app/iphonehd/       sprite sheets (plist + texture), packaged pictures, font
  app/sound/          music; app/sound/base/ effects (MP3)
  app/plist/          STAGE1.plist .. STAGE5.plist, INFO.plist
  server/zipgames/    the eight resource archives
  index.tsv           every generated asset: where it is and its pixel size
Pictures and sounds are made in worker processes; every output is keyed by
name and written in sorted order, so the bytes do not depend on scheduling.
"""

import concurrent.futures
import multiprocessing
import os
import shutil

from . import archives, atlas, audio, dialogue, draw, png
from .manifest import load

PARTS = ("sheets", "packaged", "sounds", "dialogue", "archives")


def _render_png(picture):
    return png.encode(draw.render(picture))


def _render_image(picture):
    return draw.render(picture)


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Builder:
    def __init__(self, manifest, out, jobs):
        self.manifest = manifest
        self.out = out
        context = multiprocessing.get_context("fork")
        self.pool = concurrent.futures.ProcessPoolExecutor(max_workers=jobs, mp_context=context)
        self.index = []  # (path in pack, container, detail)

    def close(self):
        self.pool.shutdown()

    def app(self, *parts):
        return os.path.join(self.out, "app", *parts)

    def sheets(self):
        frames = {}
        for sheet, pictures in sorted(self.manifest.sheets().items()):
            frames[sheet] = [(p.name, self.pool.submit(_render_image, p)) for p in pictures]
        textures = []
        for sheet, named in frames.items():
            texture_name = sheet[:-len(".plist")] + ".png"
            plist, texture = atlas.build(texture_name, [(n, f.result()) for n, f in named])
            _write(self.app("iphonehd", sheet), plist)
            textures.append((texture_name, texture.size, self.pool.submit(png.encode, texture)))
            for n, _ in named:
                self.index.append((n, "sheet " + sheet, ""))
        for texture_name, size, future in textures:
            _write(self.app("iphonehd", texture_name), future.result())
            self.index.append(("iphonehd/" + texture_name, "texture", "%dx%d" % size))

    def packaged(self):
        jobs = []
        for p in self.manifest.pictures:
            if p.container[0] == "packaged":
                jobs.append((p.container[1] + "/" + p.name, p, self.pool.submit(_render_png, p)))
        for path, p, future in sorted(jobs, key=lambda j: j[0]):
            _write(self.app(path), future.result())
            self.index.append((path, "packaged", "%dx%d" % p.pixel_size))
        for path, source in sorted(self.manifest.copies):
            os.makedirs(os.path.dirname(self.app(path)), exist_ok=True)
            shutil.copyfile(source, self.app(path))
            self.index.append((path, "copy of " + source, ""))

    def sounds(self):
        jobs = [(s, self.pool.submit(audio.make, s)) for s in self.manifest.sounds]
        for s, future in sorted(jobs, key=lambda j: j[0].name):
            _write(self.app(s.dir, s.name), future.result())
            self.index.append((s.dir + "/" + s.name, "sound", "%.3fs%s" % (
                audio.length_of(s) / audio.RATE, " loop" if s.loop else "")))

    def dialogue(self):
        for stage, conversations in sorted(self.manifest.dialogues.items()):
            _write(self.app("plist", "STAGE%d.plist" % stage), dialogue.stage_plist(conversations))
            self.index.append(("plist/STAGE%d.plist" % stage, "dialogue", "%d conversations" % len(conversations)))
        _write(self.app("plist", "INFO.plist"), dialogue.info_plist(self.manifest))
        self.index.append(("plist/INFO.plist", "tables", ""))

    def archives(self):
        jobs = {}
        for a in self.manifest.archives:
            pictures = self.manifest.in_container("archive", a.folder)
            jobs[a.file] = (a, [(p, self.pool.submit(_render_png, p)) for p in pictures])
        for name in sorted(jobs):
            a, pictures = jobs[name]
            files = {p.name: f.result() for p, f in pictures}
            _write(os.path.join(self.out, "server", "zipgames", a.file), archives.build(a, files))
            self.index.append(("server/zipgames/" + a.file, "archive " + a.folder,
                               "%d bytes, %d files" % (a.bytes, len(files))))


def build(manifest_dir, out, parts=PARTS, jobs=None):
    """Generates the pack into out (replacing it) and returns the manifest."""
    manifest = load(manifest_dir)
    partial = out.rstrip("/") + ".partial"
    shutil.rmtree(partial, ignore_errors=True)
    builder = Builder(manifest, partial, jobs or os.cpu_count())
    try:
        for part in PARTS:
            if part in parts:
                getattr(builder, part)()
    except BaseException:
        shutil.rmtree(partial, ignore_errors=True)
        raise
    finally:
        builder.close()
    lines = ["%s\t%s\t%s\n" % row for row in sorted(builder.index)]
    _write(os.path.join(partial, "index.tsv"), "".join(lines).encode("utf-8"))
    old = out.rstrip("/") + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(partial, out)
    shutil.rmtree(old, ignore_errors=True)
    return manifest
