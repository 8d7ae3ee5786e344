#!/usr/bin/env python3
"""Prints the file version of a Windows binary (a.b.c.d), read from the fixed part of its version
resource as Explorer reads it: PE headers, resource directory, RT_VERSION, VS_FIXEDFILEINFO.
Exits with 1 when the file has no version resource."""
import struct
import sys

RT_VERSION = 16


def fail(message):
    print(f"pe_file_version.py: {message}", file=sys.stderr)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        fail(f"{path}: not a PE file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail(f"{path}: not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if resource_size == 0:
        fail(f"{path}: no resources")

    section_table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, section_table + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        fail(f"{path}: RVA {rva:#x} in no section")

    base = offset(resource_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            yield struct.unpack_from("<II", data, base + directory + 16 + 8 * i)

    # Type, then name, then language: the first name and language of RT_VERSION.
    node = None
    for name, target in entries(0):
        if name == RT_VERSION and target & 0x80000000:
            node = target & 0x7FFFFFFF
    if node is None:
        fail(f"{path}: no version resource")
    for _ in range(2):
        target = next(iter(entries(node)))[1]
        node = target & 0x7FFFFFFF
        if not target & 0x80000000:
            break
    rva, size = struct.unpack_from("<II", data, base + node)
    info = offset(rva)
    key = "VS_VERSION_INFO\0".encode("utf-16-le")
    if data[info + 6:info + 6 + len(key)] != key:
        fail(f"{path}: the version resource is no VS_VERSIONINFO")
    fixed = (info + 6 + len(key) + 3) & ~3
    signature, _, ms, ls = struct.unpack_from("<IIII", data, fixed)
    if signature != 0xFEEF04BD:
        fail(f"{path}: no VS_FIXEDFILEINFO")
    print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: pe_file_version.py FILE.exe|FILE.dll", file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1])
