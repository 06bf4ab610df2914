#!/usr/bin/env python3
"""Writes the fuzz programs' seed inputs into tests/fuzz/corpus/<program>/ from content/ and the
shapes the tests use. The bundle seeds need a build's bundles: make-seeds.py BUILD_DIR (default build).

Run it again after a format changes; the seeds are small and kept in the repository."""

import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CORPUS = os.path.join(HERE, "corpus")
SEP = b"\n%%\n"


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def put(program, name, data):
    folder = os.path.join(CORPUS, program)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


# ---- the record encoding (platform/io/RecordCodec.h), payloads only: the programs seal them ----
def s16(s):
    b = s.encode()
    return struct.pack("<H", len(b)) + b


def s32(s):
    b = s.encode()
    return struct.pack("<I", len(b)) + b


def i32(v):
    return b"\x01" + struct.pack("<i", v)


def f32(v):
    return b"\x02" + struct.pack("<f", v)


def string(v):
    return b"\x04" + s32(v)


def record(name, fields):
    out = b"\x08" + s16(name) + struct.pack("<H", len(fields))
    for key, value in fields:
        out += s16(key) + value
    return out


def lst(items):
    return b"\x07" + struct.pack("<I", len(items)) + b"".join(items)


def datetime(ticks, kind=1):
    return b"\x06" + struct.pack("<qB", ticks, kind)


EPOCH = 621355968000000000
NOW = EPOCH + 1_766_880_000 * 10_000_000  # late December 2025, in ticks


def bundle_assets(data):
    """The payloads of a bundle file (platform/bundle/README.md), in order."""
    at = 8
    (n,) = struct.unpack_from("<H", data, at)
    at += 2 + n
    (count,) = struct.unpack_from("<I", data, at)
    at += 4
    payloads = []
    for _ in range(count):
        for _ in range(2):
            (n,) = struct.unpack_from("<H", data, at)
            at += 2 + n
        at += 1
        (n,) = struct.unpack_from("<I", data, at)
        payloads.append(data[at + 4:at + 4 + n])
        at += 4 + n
    return payloads


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")

    for n in ("1", "10", "19"):
        put("level_map", f"level{n}.json", read(f"content/levels/{n}.json"))
    put("board", "level1-taps", read("content/levels/1.json") + SEP + bytes([0, 10, 20, 30, 40, 50, 60, 70]))
    put("board", "level3-taps", read("content/levels/3.json") + SEP + bytes([4, 13, 22, 31, 40]))

    tables = ["config", "dailylevel", "deco", "exchange", "food", "goods", "item", "mode", "shop", "stringtable"]
    for i, t in enumerate(tables):
        put("tables", t, bytes([i]) + read(f"content/tables/{t}.json"))
    for t in ("0001_Deco_Tiles", "3001_Cover_Tiles", "6001_Base_Blocks(BringDown)"):
        put("tileset", t.split("_")[0], read(f"content/tilesets/{t}.json"))

    put("json_record", "everything", json.dumps({
        "flag": True, "small": -5, "bytes": 200, "shortValue": -300, "port": 8080, "count": 7, "mask": 4000000000,
        "ticks": -9000000000, "size": 18000000000000000000, "ratio": 0.5, "seconds": 1.25, "text": "caf\u00e9",
        "maybe": None, "maybeCount": 3, "names": ["a", "b"], "rows": [{"id": 1, "name": "x", "counts": [1, 2]}],
        "grid": [[0.5, 1.5], []], "inner": {"id": 2}, "extra": {"any": [1, {"deep": True}]}}))
    put("json_record", "list", '[{"id":1,"name":"a","counts":[3]},{"id":2}]')

    timers = lst([record("TimerItem", [("id", i32(3)), ("remainSeconds", f32(30.5))]),
                  record("TimerItem", [("id", i32(9)), ("remainSeconds", f32(-2))])])
    put("record", "timers", b"\x00" + timers)
    put("record", "datetime", b"\x01" + datetime(NOW))
    slot = record("Slot", [("id", i32(1)), ("label", b"\x05"), ("at", datetime(NOW, 2))])
    save = record("Save", [("level", i32(12)), ("progress", f32(0.75)), ("done", b"\x03\x01"), ("colour", i32(1)),
                           ("name", string("kitchen")), ("stars", lst([i32(3), i32(2)])), ("tags", lst([string("a")])),
                           ("slots", lst([slot])), ("grid", lst([lst([i32(1)]), lst([])]))])
    put("record", "save", b"\x02" + save)
    put("record", "saves", b"\x03" + lst([save, save]))
    put("record", "floats", b"\x05" + lst([f32(1.0), f32(float("inf"))]))

    def pref(key, kind, i=0, f=0.0, s=""):
        return record("PrefEntry", [("key", string(key)), ("kind", i32(kind)), ("intValue", i32(i)),
                                    ("floatValue", f32(f)), ("stringValue", string(s))])
    put("prefs", "three", lst([pref("appVersion", 2, s="2.3.0"), pref("volume", 1, f=0.8), pref("key", 0, i=4)]))

    put("timer_restore", "two-timers", struct.pack("<qB", NOW, 1) + struct.pack("<if", 3, 30.5) + struct.pack("<if", 9, 7200))
    put("timer_restore", "far-past", struct.pack("<qB", 0, 0) + struct.pack("<if", 1, 60))

    put("settings", "full", json.dumps({
        "gameServerUrl": "https://game.example/v", "bundlePassword": "Zz9!Zz9!",
        "attributionKey": "AbCdEfGhIjKlMnOpQrStUv", "rewardedUnitIds": ["u1"], "httpTimeoutSeconds": 86400,
        "httpConnectTimeoutSeconds": 0.5, "deviceId": "dev_1", "language": "en",
        "sdk": {"advertNoFill": True, "advertRewardDelaySeconds": 0.5, "permissionAnswer": "denied",
                "purchaseOutcome": "pending"}}, indent=1))
    put("settings", "unknown-keys", '{"colour":"red","sdk":{"advertNoFill":true,"laser":1}}')

    put("anim", "popup-and-clips", read("content/anim/SamplePopup.json") + SEP + read("content/audio/clips.json"))
    put("script", "tour", read("scripts/headless-tour.txt") + SEP + b"--headless\n--fixed-dt\n0.02\n--frames\n30")
    put("script", "waits", b"wait 30\nwait 1.5s\ntap 360 640\ntap Canvas/Popup/OK\nback\nfocus off\nfocus on\n"
                           b"until A/B = some text\nuntil A/B ~ part\nscreenshot s\ndump d.json\n")

    for name, path in (("root-file", "/AssetBundles/Android"), ("dot-dot", "/../secret"),
                       ("encoded", "/AssetBundles/%2e%2e/%2e%2e/secret"), ("query", "/AssetBundles/Android?x=1")):
        put("content_server", name, path)

    # Bundles from the build: their bodies without the digest (the programs append it).
    package = os.path.join(build, "package", "jsondata")
    if not os.path.isdir(package):
        print(f"no bundles in {package}: the bundle seeds are left as they are", file=sys.stderr)
        return
    for name in ("tables", "tilesets", "Android"):
        body = read(os.path.join(package, name))[:-32]
        put("bundle", name, body)
    manifest = bundle_assets(read(os.path.join(package, "Android")))[0]
    put("manifest", "platform", b"\x00" + manifest)
    put("content_store", "platform-manifest", b"\x00" + manifest)
    levels_manifest = read(os.path.join(package, "levels.manifest"))
    put("manifest", "levels-text", b"\x01" + levels_manifest)
    put("content_store", "levels-text-manifest", b"\x01\x00" + levels_manifest)
    put("content_store", "tilesets-bundle", b"\x03\x02" + read(os.path.join(package, "tilesets"))[:-32])
    put("content_store", "unchanged", b"")
    art = os.path.join(build, "cdn", "AssetBundles", "2.3.0", "DownloadResource", "Android")
    if os.path.isdir(art):
        put("content_store", "art-platform-manifest", b"\x04" + bundle_assets(read(os.path.join(art, "Android")))[0])
        put("content_store", "art-text-manifest", b"\x05\x00" + read(os.path.join(art, "intro_041.manifest")))
        put("content_store", "art-bundle", b"\x07\x00" + read(os.path.join(art, "intro_041"))[:-32])


if __name__ == "__main__":
    main()
