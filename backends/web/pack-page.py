#!/usr/bin/python3
"""Makes the installable page from the linked game: content-hashed copies of the script and the
wasm, the pictures as two packages (SD and HD, each with the sounds, the effects as Ogg Vorbis,
and data), the page with its
file table, the web app manifest and the service worker that keeps one build's files for offline.

  pack-page.py FILE_PACKAGER PAGE_DIR ASSET_DIR BUILD_DIR
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()[:16]


def hashed_copy(path, out_dir, stem, ext):
    name = "%s.%s.%s" % (stem, digest(path), ext)
    shutil.copyfile(path, os.path.join(out_dir, name))
    return name


def vorbis(src, cache):
    """The sound at `src` as Ogg Vorbis (made once per content), or None without an encoder."""
    if not shutil.which("oggenc"):
        if not getattr(vorbis, "warned", False):
            print("web: no oggenc (vorbis-tools): the effects go into the packages as WAV")
            vorbis.warned = True
        return None
    out = os.path.join(cache, digest(src) + ".ogg")
    if not os.path.exists(out):
        subprocess.run(["oggenc", "-Q", "-q", "3", "-o", out + ".part", src], check=True)
        os.replace(out + ".part", out)
    return out


def stage(assets, folder, keep, cache):
    """A folder of hard links (or copies) to the assets `keep` accepts. The WAV effects are Ogg
    Vorbis there, under their own names: the game's libsndfile reads a sound by its content."""
    shutil.rmtree(folder, ignore_errors=True)
    names = set(os.listdir(assets))
    for root, _, files in os.walk(assets):
        rel = os.path.relpath(root, assets)
        os.makedirs(os.path.join(folder, rel), exist_ok=True)
        for name in files:
            if rel != "." or keep(name, names):
                src, dst = os.path.join(root, name), os.path.join(folder, rel, name)
                if name.endswith(".wav"):
                    src = vorbis(src, cache) or src
                try:
                    os.link(src, dst)
                except OSError:
                    shutil.copyfile(src, dst)


def hd_twin(name):
    stem, dot, ext = name.rpartition(".")
    return stem + "-hd." + ext if dot else None


def main():
    packager, page_dir, assets, out = sys.argv[1:5]
    work = os.path.join(out, "packages")
    sounds = os.path.join(work, "vorbis")
    os.makedirs(sounds, exist_ok=True)
    # Old builds' hashed files go; the page only names this build's.
    for name in os.listdir(out):
        parts = name.split(".")
        if len(parts) == 3 and len(parts[1]) == 16 and parts[0].startswith("kestro"):
            os.remove(os.path.join(out, name))

    files = {"js": hashed_copy(os.path.join(out, "kestro.js"), out, "kestro", "js"),
             "wasm": hashed_copy(os.path.join(out, "kestro.wasm"), out, "kestro", "wasm")}
    keeps = {
        # SD: everything but the HD pictures.
        "sd": lambda name, names: "-hd." not in name,
        # HD: everything but the SD pictures that have an HD twin.
        "hd": lambda name, names: hd_twin(name) not in names or "-hd." in name,
    }
    for kind, keep in keeps.items():
        folder = os.path.join(work, kind)
        stage(assets, folder, keep, sounds)
        data, loader = os.path.join(work, kind + ".data"), os.path.join(work, kind + ".js")
        subprocess.run([sys.executable, packager, data, "--preload", folder + "@/assets", "--js-output=" + loader,
                        "--no-node"], check=True, stdout=subprocess.DEVNULL)
        files[kind] = {"data": hashed_copy(data, out, "kestro-" + kind, "data"),
                       "loader": hashed_copy(loader, out, "kestro-" + kind, "js")}
    # The loaders ask for the package by the name they were made with; the page hands it over.
    for kind in keeps:
        files[kind]["packageName"] = kind + ".data"
    sizes = {}
    for entry in [files["js"], files["wasm"]] + [files[k][p] for k in keeps for p in ("data", "loader")]:
        sizes[entry] = os.path.getsize(os.path.join(out, entry))
    files["sizes"] = sizes

    shutil.copyfile(os.path.join(assets, "forwardPad-hd.png"), os.path.join(out, "kestro-icon.png"))
    shutil.copyfile(os.path.join(page_dir, "manifest.webmanifest"), os.path.join(out, "manifest.webmanifest"))
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    files["version"] = version

    with open(os.path.join(page_dir, "kestro.html")) as f:
        page = f.read()
    page = page.replace("/*KESTRO_FILES*/null", json.dumps(files, sort_keys=True))
    with open(os.path.join(out, "kestro.html"), "w") as f:
        f.write(page)
    # The worker keeps the page's shell; the page puts what it fetched into the same cache.
    shell = ["kestro.html", "manifest.webmanifest", "kestro-icon.png"]
    with open(os.path.join(page_dir, "kestro-sw.js")) as f:
        worker = f.read()
    worker = worker.replace("/*KESTRO_VERSION*/null", json.dumps(version)).replace("/*KESTRO_SHELL*/null",
                                                                                    json.dumps(shell))
    with open(os.path.join(out, "kestro-sw.js"), "w") as f:
        f.write(worker)
    print("web: page %s, %s" % (version, ", ".join("%s %d kB" % (n, s // 1024) for n, s in sorted(sizes.items()))))


if __name__ == "__main__":
    main()
