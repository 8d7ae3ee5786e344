#!/usr/bin/env python3
"""Writes ZIP files with Python's zipfile for the packing library's tests.

  makezip.py tree deflate|store|stream|zip64|bzip2|lzma SRC OUT
                                                       the tree below SRC, folders included
  makezip.py unusual KIND SRC OUT                      the tree below SRC in a valid archive of an
                                                       unusual form (see UNUSUAL below)
  makezip.py entries OUT JSON                          hand-made entries, hostile ones too:
      [{"name": ..., "kind": "file"|"dir"|"symlink", "data": ..., "target": ...}]
  makezip.py badcrc OUT                                one file whose stored CRC is wrong
  makezip.py cp437 OUT NAME...                         files named in code page 437, without the
                                                       UTF-8 flag, as Windows' ZIP folders write them
  makezip.py damaged KIND OUT                          a small archive with one kind of damage (see
                                                       DAMAGE below), or "empty": a valid one without
                                                       entries
  makezip.py method NUMBER OUT                         one entry marked with that compression method
"""
import io
import json
import os
import struct
import sys
import zipfile


class Unseekable(io.RawIOBase):
    """A sink without seek or tell, so zipfile streams entries with data descriptors."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)

    def seekable(self):
        return False

    def tell(self):
        raise OSError("not seekable")

    def flush(self):
        self.f.flush()


METHODS = {"store": zipfile.ZIP_STORED, "bzip2": zipfile.ZIP_BZIP2, "lzma": zipfile.ZIP_LZMA}


def write_tree(zf, src, method, force_zip64=False, last_comment=b"", mode=0o644):
    items = []  # folders as names ending in "/", files as paths, in the order of the walk
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        rel = os.path.relpath(dirpath, src)
        if rel != ".":
            items.append(rel.replace(os.sep, "/") + "/")
        items += [os.path.join(dirpath, name) for name in sorted(filenames)]
    last_file = max((i for i, item in enumerate(items) if not item.endswith("/")), default=-1)
    for i, path in enumerate(items):
        if path.endswith("/"):
            zf.writestr(zipfile.ZipInfo(path), b"")
            continue
        with open(path, "rb") as f:
            data = f.read()
        info = zipfile.ZipInfo(os.path.relpath(path, src).replace(os.sep, "/"))
        info.compress_type = method
        info.create_system = 3
        info.external_attr = mode << 16
        if i == last_file:
            info.comment = last_comment
        with zf.open(info, "w", force_zip64=force_zip64) as w:
            w.write(data)


def tree(mode, src, out):
    method = METHODS.get(mode, zipfile.ZIP_DEFLATED)
    raw = open(out, "wb")
    target = Unseekable(raw) if mode == "stream" else raw
    with zipfile.ZipFile(target, "w", compression=method) as zf:
        write_tree(zf, src, method, force_zip64=(mode == "zip64"))
    raw.close()


def zip64_end_behind_prefix(src):
    # Zip64 end records, as written for more than 65535 entries or 4 GiB, with the plain end record's
    # fields at their maximum; then a program in front that the recorded offsets do not count.
    buf = io.BytesIO()
    limit = zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP_FILECOUNT_LIMIT = 0
    try:
        with zipfile.ZipFile(buf, "w", compression=zipfile.ZIP_DEFLATED) as zf:
            write_tree(zf, src, zipfile.ZIP_DEFLATED)
    finally:
        zipfile.ZIP_FILECOUNT_LIMIT = limit
    data = bytearray(buf.getvalue())
    end = data.rfind(b"PK\x05\x06")
    assert data.rfind(b"PK\x06\x07") == end - 20
    struct.pack_into("<HHII", data, end + 8, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
    return SFX_STUB + bytes(data)


SFX_STUB = b"#!/bin/sh\necho 'Selbstentpackendes Archiv'\nexit 0\n" + bytes(2000)


def with_comment_tail(src, tail):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression=zipfile.ZIP_DEFLATED) as zf:
        write_tree(zf, src, zipfile.ZIP_DEFLATED, last_comment=b"Kommentar " + tail)
    return buf.getvalue()


def fifo_tree(src, method):
    # As a writer that read each file from a pipe marks it.
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as zf:
        write_tree(zf, src, method, mode=0o010600)
    return buf.getvalue()


UNUSUAL = {
    # The last entry's comment ends with what looks like a Zip64 locator: random disk numbers, as in
    # Go's archive/zip issue 12449, or plausible ones that point at the first local header.
    "stray-locator": lambda src: with_comment_tail(src, b"PK\x06\x07" + bytes.fromhex("c819c1af949c6144be94194258c65b12")),
    "stray-locator-plausible": lambda src: with_comment_tail(src, b"PK\x06\x07" + struct.pack("<IQI", 0, 0, 1)),
    "zip64-behind-prefix": zip64_end_behind_prefix,
    "fifo-deflated": lambda src: fifo_tree(src, zipfile.ZIP_DEFLATED),
    "fifo-stored": lambda src: fifo_tree(src, zipfile.ZIP_STORED),
}


def unusual(kind, src, out):
    with open(out, "wb") as f:
        f.write(UNUSUAL[kind](src))


def method(number, out):
    # Stored data under another method's number: a reader must refuse by the number alone.
    data = one_entry(method=zipfile.ZIP_STORED)
    local, central, _ = offsets(data)
    for pos in (local + 8, central + 10):
        struct.pack_into("<H", data, pos, int(number))
    with open(out, "wb") as f:
        f.write(data)


def entries(out, item):
    kinds = {"file": 0o100644, "dir": 0o040755, "symlink": 0o120777}
    with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_DEFLATED) as zf:
        for e in json.loads(item):
            info = zipfile.ZipInfo(e["name"])
            info.create_system = 3  # Unix, so the mode bits count
            info.external_attr = kinds[e["kind"]] << 16
            if e["kind"] == "dir":
                info.external_attr |= 0x10
            payload = e.get("target", "") if e["kind"] == "symlink" else e.get("data", "")
            zf.writestr(info, payload.encode("utf-8"))


def badcrc(out):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression=zipfile.ZIP_DEFLATED) as zf:
        zf.writestr("pruefsumme.txt", ("Zeile mit Inhalt\n" * 500).encode())
    data = bytearray(buf.getvalue())
    local = data.find(b"PK\x03\x04")
    central = data.find(b"PK\x01\x02")
    for pos in (local + 14, central + 16):
        (crc,) = struct.unpack_from("<I", data, pos)
        struct.pack_into("<I", data, pos, crc ^ 0x00010000)
    with open(out, "wb") as f:
        f.write(data)


class Cp437Info(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode("cp437"), self.flag_bits


def cp437(out, names):
    with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_DEFLATED) as zf:
        for name in names:
            info = Cp437Info(name)
            info.create_system = 0  # MS-DOS
            zf.writestr(info, ("Inhalt von " + name).encode("utf-8"))


def one_entry(name="bericht.csv", data=None, method=zipfile.ZIP_DEFLATED, mode=None):
    if data is None:
        data = "".join("%d;Station %d;Befund ohne Auffälligkeit\n" % (i, i % 40) for i in range(400)).encode()
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as zf:
        info = zipfile.ZipInfo(name)
        info.compress_type = method
        if mode is not None:
            info.create_system = 3
            info.external_attr = mode << 16
        zf.writestr(info, data)
    return bytearray(buf.getvalue())


def offsets(data):
    return data.find(b"PK\x03\x04"), data.find(b"PK\x01\x02"), data.rfind(b"PK\x05\x06")


def set_sizes(data, uncompressed):
    local, central, _ = offsets(data)
    struct.pack_into("<I", data, local + 22, uncompressed)
    struct.pack_into("<I", data, central + 24, uncompressed)
    return data


def flip_deflate(data):
    local, _, _ = offsets(data)
    start = local + 30 + struct.unpack_from("<H", data, local + 26)[0]
    data[start + 20] ^= 0x08
    return data


def end_field(data, offset, fmt, value):
    struct.pack_into(fmt, data, offsets(data)[2] + offset, value)
    return data


def utf8_flagged_invalid_name(data):
    # Same length as "bericht.csv", with a lone continuation byte and a stray 0xFF, flagged as UTF-8.
    data = bytearray(data.replace(b"bericht.csv", b"ber\x80c\xfft.csv"))
    local, central, _ = offsets(data)
    for pos in (local + 6, central + 8):
        struct.pack_into("<H", data, pos, struct.unpack_from("<H", data, pos)[0] | 0x800)
    return data


def broken_central_signature(data):
    central = offsets(data)[1]
    data[central + 2] = 0x07
    return data


DAMAGE = {
    "empty": lambda: bytearray(b"PK\x05\x06" + bytes(18)),
    "directory-size-zero": lambda: end_field(one_entry(), 12, "<I", 0),
    "entry-count-too-high": lambda: end_field(end_field(one_entry(), 8, "<H", 2), 10, "<H", 2),
    "central-signature": lambda: broken_central_signature(one_entry()),
    "wrong-size-stored": lambda: set_sizes(one_entry(method=zipfile.ZIP_STORED), 100),
    "wrong-size-deflated": lambda: set_sizes(one_entry(), 50000),
    "flipped-deflate-bit": lambda: flip_deflate(one_entry()),
    "invalid-utf8-name": lambda: utf8_flagged_invalid_name(one_entry()),
    "size-zero-stored": lambda: set_sizes(one_entry(method=zipfile.ZIP_STORED), 0),
    "size-zero-deflated": lambda: set_sizes(one_entry(), 0),
    "character-device": lambda: one_entry(name="geraet", data=b"", mode=0o020644),
    "block-device": lambda: one_entry(name="platte", data=b"", mode=0o060644),
    "socket": lambda: one_entry(name="sockel", data=b"", mode=0o140644),
}


def damaged(kind, out):
    data = DAMAGE[kind]()
    with open(out, "wb") as f:
        f.write(data)


def main(argv):
    if argv[1] == "tree":
        tree(argv[2], argv[3], argv[4])
    elif argv[1] == "entries":
        entries(argv[2], argv[3])
    elif argv[1] == "badcrc":
        badcrc(argv[2])
    elif argv[1] == "cp437":
        cp437(argv[2], argv[3:])
    elif argv[1] == "damaged":
        damaged(argv[2], argv[3])
    elif argv[1] == "unusual":
        unusual(argv[2], argv[3], argv[4])
    elif argv[1] == "method":
        method(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
