#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/): a few small inputs
of each kind and one realistic large one (some thousand records), so that the fuzzer starts from
long inputs too. Deterministic; rerun after changing a reader's format.

    python3 tests/fuzz/make_seeds.py
"""
import base64
import gzip
import hashlib
import json
import os
import struct
import zlib

MAX_LEN = 131072  # scripts/run-fuzzers' -max_len: a longer seed would be cut short
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
KINDS = {"txt": 1, "bytes": 2, "prefab": 3, "unity": 4, "png": 5, "wav": 6, "mat": 7, "shader": 8}


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    assert len(data) <= MAX_LEN, (target, name, len(data))
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def md5ish(i):
    return hashlib.md5(str(i).encode()).hexdigest().upper()


# ---- the bundle container (little-endian; see src/platform/assets/bundle_format.h)
def pstr(s):
    b = s.encode("utf-8")
    return struct.pack("<I", len(b)) + b


def bundle(name, deps, assets):
    table = pstr(name) + struct.pack("<I", len(deps)) + b"".join(pstr(d) for d in deps)
    table += struct.pack("<I", len(assets))
    entries = []
    for path, payload in assets:
        stem = path.rsplit("/", 1)[-1].rsplit(".", 1)[0]
        kind = KINDS.get(path.rsplit(".", 1)[-1], 2)
        entries.append((path.lower(), kind, stem, payload))
    entry_bytes = sum(len(pstr(p)) + 1 + len(pstr(o)) + 16 for p, _, o, _ in entries)
    offset = 24 + len(table) + entry_bytes
    for path, kind, stem, payload in entries:
        table += pstr(path) + bytes([kind]) + pstr(stem) + struct.pack("<QQ", offset, len(payload))
        offset += len(payload)
    header = b"TVKB" + struct.pack("<IQII", 1, offset, len(table), zlib.crc32(table) & 0xFFFFFFFF)
    return header + table + b"".join(e[3] for e in entries)


def bundles():
    write("bundle", "empty", bundle("empty", [], []))
    write("bundle", "login", bundle("login", ["global_p"], [
        ("Assets/HotRes/Login/Login.unity", b'{"objects":[{"name":"LoginRoot"}]}'),
        ("Assets/HotRes/Login/Note.txt", b"login note")]))
    write("bundle", "lua", bundle("lua_game", [], [("Assets/Lua2/game.lua.txt", b"return {}\n")]))
    write("bundle", "large", bundle("ui_common", ["global_p", "text", "shaders"], [
        ("Assets/HotRes/UI/Panel_%04d.prefab" % i, b'{"name":"Panel_%d"}' % i) for i in range(1000)]))


# ---- catalogues
def full_record(i, assets=2):
    name = "ui_%04d" % i
    items = ",".join("p%04d_%d" % (i, a) for a in range(assets))
    deps = "ui_0000" if i else ""
    return "%s=Assets/HotRes/UI/%s/=%d=%s=%s=%d==.prefab=%s=True\n" % (
        name, name, i % 120, items, deps, 100 + i % 900, md5ish(i))


def catalogues():
    text = "".join(full_record(i) for i in range(1000))
    text += "I:" + "|".join("icon_%d.png,128,128,1,0" % i for i in range(50)) + "\n"
    write("full_manifest", "large", text)
    items = "".join("bundle_%05d,,%d,%d,,%s=" % (i, i % 12, 100 + i % 900, md5ish(i)) for i in range(1200))
    items += "P:" + "|".join("%s|%d" % (md5ish(i + 7), 1 + i % 50) for i in range(100)) + "="
    items += "M:manifest2|" + md5ish(3) + "="
    write("sso_manifest", "large", items)
    write("sso_manifest", "large_base64", base64.b64encode(items[:40000].encode()).decode())


# ---- the sign-on answer
def answer(catalogue):
    return json.dumps({
        "succ": True, "err": 0, "bd_url": "https://cdn-a.example/;https://cdn-b.example/",
        "s_url": "game.example:8080", "s_url_6": "game6.example:8080", "uid": 4200001,
        "au_k": "token-0123456789abcdef", "s_h_url": "https://help.example/", "up_icon": "https://icons/up",
        "down_icon": "https://icons/down", "ext0": "", "c_d_url": "https://cdn-c.example/", "err_t": 0,
        "mf_d": base64.b64encode(catalogue.encode()).decode(), "mf_d_m": md5ish(1), "xw_uid": "x42",
        "pay_url": "https://pay.example/", "crn": False, "ck_bd": True, "feed_url": "https://feed/",
        "autoGC": True, "bundle_size": 15, "n_v_res": True, "open_log": False,
        "down_sound": "https://sound/", "att": False, "skad": True, "isServerMerge": False})


def sign_on():
    write("sso_answer", "failure", '{"succ":false,"err":500}')
    write("sso_answer", "nulls", '{"succ":true,"bd_url":null,"uid":7,"open_log":true}')
    write("sso_answer", "small", answer("login,,1,300,,%s=" % md5ish(1)))
    items = "".join("bundle_%05d,,%d,%d,,%s=" % (i, i % 12, 100 + i % 900, md5ish(i)) for i in range(900))
    write("sso_answer", "large", answer(items))


# ---- text tables
def tables():
    pairs = [["login_title", "Welcome"], ["retry", "Retry"], ["leave_game", "Leave"]]
    write("localization", "small", json.dumps(pairs))
    write("localization", "escapes", json.dumps([["k\u00e9y", "line\nbreak \"quoted\" \u0645\u0631\u062d\u0628\u0627"]],
                                                ensure_ascii=False))
    write("localization", "not_pairs", '[["only_key"],["a","b"]]')
    large = [["text_key_%04d" % i, "The text number %d, with some words to read." % i] for i in range(1500)]
    write("localization", "large", json.dumps(large, ensure_ascii=False))
    write("json_table", "empty", "[]")
    write("json_table", "rows", '[["a","b","c"],[],["d"]]')
    write("json_table", "numbers", "[1,2.5,-3,1e10]")
    write("json_table", "large", json.dumps([["k%04d" % i, "v" * (i % 40)] for i in range(2000)]))


# ---- the preference file
def escape(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def prefs():
    head = "# preferences v1\n"
    write("prefs", "small", head + "i\tSSOIndex\t2\nf\tvolume\t0.75\ns\tlanguage\t39\ns\tDeviceId\tandroid-7\n")
    write("prefs", "escapes", head + "s\tkey\\twith tab\tline\\nbreak \\\\ slash\n")
    write("prefs", "bad_lines", head + "x\tunknown\t1\ni\tnotanumber\tabc\ns\tdangling\\\n")
    lines = ["s\t%s\t%s" % (escape("key_%04d" % i), escape("value %d\twith tab" % i)) for i in range(1500)]
    lines += ["i\tcount_%d\t%d" % (i, i * 37) for i in range(300)]
    write("prefs", "large", head + "\n".join(lines) + "\n")


# ---- the credential record
def credentials():
    write("credential_record", "record", "token-0123456789abcdef;4200001")
    write("credential_record", "no_user", "token-only")
    write("credential_record", "empty_parts", ";;;42;")
    write("credential_record", "large", "t" * 3000 + ";" + "9" * 18)


# ---- game-server frames: two chunking bytes, then frames of a 4-byte big-endian length and a
# flag byte (1: gzip body) before the body.
def frame(body, gz=False):
    payload = (b"\x01" + gzip.compress(body, mtime=0)) if gz else (b"\x00" + body)
    return struct.pack(">I", len(payload)) + payload


def frames():
    write("rtc_frames", "plain", b"\x00\x07" + frame(b"hello") + frame(b"world"))
    write("rtc_frames", "gzip", b"\x13\x37" + frame(b"compressed body " * 20, True) + frame(b"x"))
    write("rtc_frames", "flag_only", b"\x01\x01" + struct.pack(">I", 1) + b"\x00" + frame(b"after"))
    write("rtc_frames", "bad_gzip", b"\x02\x02" + struct.pack(">I", 5) + b"\x01\x1f\x8b\x08\x00" + frame(b"next"))
    stream = b"".join(frame(b'{"cmd":%d,"data":"%s"}' % (i, b"p" * (i % 60)), i % 5 == 0) for i in range(800))
    write("rtc_frames", "large", b"\x5a\xa5" + stream[:60000])


# ---- world-map files: one MS-NRBF stream of a TerrainMapData (a rank-2 uint32 array, rows x cols)
def lpstr(s):
    b = s.encode("utf-8")
    out = b""
    n = len(b)
    while True:
        byte = n & 0x7F
        n >>= 7
        out += bytes([byte | 0x80 if n else byte])
        if not n:
            return out + b


def map_file(rows, cols, words, root=1, lib=2, array=3):
    out = b"\x00" + struct.pack("<iiii", root, -1, 1, 0)
    out += b"\x0c" + struct.pack("<i", lib) + lpstr("Assembly-CSharp")
    out += b"\x05" + struct.pack("<i", root) + lpstr("TerrainMapData") + struct.pack("<i", 3)
    out += lpstr("_blocks") + lpstr("row") + lpstr("col") + b"\x03\x00\x00" + lpstr("System.UInt32[,]")
    out += b"\x08\x08" + struct.pack("<i", lib)
    out += b"\x09" + struct.pack("<iii", array, rows, cols)
    out += b"\x07" + struct.pack("<iBiii", array, 2, 2, rows, cols) + b"\x00\x0f"
    out += b"".join(struct.pack("<I", w) for w in words) + b"\x0b"
    return out


def mapfiles():
    write("map_file", "small", map_file(3, 2, [(z << 16) | x for z in range(3) for x in range(2)]))
    write("map_file", "other_ids", map_file(2, 2, [0x00A00000, 0x7FFFFFFF, 0x20, 0x40], root=5, lib=7, array=9))
    write("map_file", "empty", map_file(0, 0, []))
    write("map_file", "large", map_file(128, 250, [(i * 2654435761) & 0x7FFFFFFF for i in range(128 * 250)]))


def guide_steps():
    write("guide_steps", "empty.json", "[]")
    write("guide_steps", "click.json", '[{"type":0,"path":"UI Root/A","tipStr":""}]')
    write("guide_steps", "mixed.json", json.dumps([
        {"type": 2, "story": "a"}, {"type": 4, "position": "1,2"},
        {"type": 0, "path": "P/B", "tipStr": "t", "showEffect": False, "effectType": 3},
        {"type": 1, "from": "P/I", "to": "P/S", "tipStr": ""}, {"type": 3, "path": "City/Hall", "tipStr": ""},
        {"type": 2, "story": "end"}], separators=(",", ":")))
    write("guide_steps", "bad_type.json", '[{"type":1.0,"path":"A","tipStr":""}]')
    steps = []
    for i in range(1500):
        kind = i % 4
        if kind == 0:
            steps.append({"type": 0, "path": "UI Root/Main/Panel%d/Button" % i, "tipStr": "Tap"})
        elif kind == 1:
            steps.append({"type": 1, "from": "UI Root/Bag/Item%d" % i, "to": "UI Root/Slot", "tipStr": ""})
        elif kind == 2:
            steps.append({"type": 2, "story": "chapter %d" % i})
        else:
            steps.append({"type": 3, "path": "City/Building%d" % i, "tipStr": "", "effectType": i})
    write("guide_steps", "large.json", json.dumps(steps, separators=(",", ":")))


# ---- tower-defence level sets and wave tables (records with their fields in declaration order)
def td_records():
    def deco(i):
        return {"_posX": i * 1000, "_posZ": (i % 7) * 1500, "_posY": -250, "_angleX": 0, "_angleY": (i % 4) * 90000,
                "_angleZ": 0, "_scaleX": 1000 + i % 3 * 250, "_scaleY": 1000, "_scaleZ": 1000,
                "_decoName": ["road_a", "towerBase_1", "enter_1", "exit_1", "tree_3"][i % 5]}

    def level(name, size, decos, paths):
        return {"_name": name, "_mapSizeX": size, "_mapSizeZ": size - 2, "_cameraX": size / 2, "_cameraZ": -1.5,
                "_data": [deco(i) for i in range(decos)], "_theme": 1,
                "_paths": [{"_points": [{"_posX": p * 1000, "_posZ": p * 500} for p in range(6)], "_index": k}
                           for k in range(paths)]}

    def levels(items):
        return json.dumps({"TDDecorateFullMap": {"_datas": items}}, separators=(",", ":"))

    write("td_level_set", "empty", levels([]))
    write("td_level_set", "two", levels([level("Level1", 10, 5, 2), level("Level2", 12, 3, 0)]))
    write("td_level_set", "no_paths", '{"TDDecorateFullMap":{"_datas":[{"_name":"a","_paths":null}]}}')
    write("td_level_set", "large", levels([level("Level%d" % n, 20 + n, 100, 3) for n in range(6)]))

    def waves(count, entries):
        return json.dumps({"TDSpawnDatas": {"_levelDatas": [
            {"_level": n, "_datas": [{"_wave": w, "_time": w * 250, "_data": [n, w, w * 3]} for w in range(entries)]}
            for n in range(count)]}}, separators=(",", ":"))

    write("td_spawn_datas", "empty", waves(0, 0))
    write("td_spawn_datas", "small", waves(2, 3))
    write("td_spawn_datas", "large", waves(40, 60))


if __name__ == "__main__":
    bundles()
    catalogues()
    sign_on()
    tables()
    prefs()
    credentials()
    frames()
    mapfiles()
    guide_steps()
    td_records()
