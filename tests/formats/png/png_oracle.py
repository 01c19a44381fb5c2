#!/usr/bin/env python3
"""Checks a PNG written by the PNG writer with independent readers.

usage: png_oracle.py FILE.png PIXELS.rgb WIDTH HEIGHT [--sub-level-7]
       png_oracle.py FILE.png SAMPLES.u16 WIDTH HEIGHT --samples

PIXELS.rgb holds the expected picture as R, G, B bytes, rows from the top. The file is read
back with pypng and must give exactly those pixels. With --sub-level-7 the concatenated IDAT
data must also equal zlib.compress of the rows with filter byte 1 (Sub) at level 7, and every
IDAT chunk but the last must hold 65535 bytes. With --samples the expected file holds every
sample of the picture as a 16-bit big-endian number in PNG channel order (grey, RGB, with alpha)
and pypng's direct samples must equal it.
"""
import struct
import sys
import zlib

import png


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("bad signature")
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        ctype = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(ctype + body) & 0xFFFFFFFF != crc:
            fail("CRC of %r" % ctype)
        yield ctype, body
        pos += 12 + length


def sub_filtered(rgb, width, height):
    out = bytearray()
    line = width * 3
    for y in range(height):
        row = rgb[y * line:(y + 1) * line]
        out.append(1)
        out.extend((row[i] - (row[i - 3] if i >= 3 else 0)) & 255 for i in range(line))
    return bytes(out)


def main():
    path, raw_path, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    data = open(path, "rb").read()
    rgb = open(raw_path, "rb").read()
    if "--samples" in sys.argv:
        w, h, rows, info = png.Reader(filename=path).asDirect()
        if (w, h) != (width, height):
            fail("size %dx%d" % (w, h))
        got = b"".join(struct.pack(">%dH" % len(r), *r) for r in rows)
        if got != rgb:
            first = next((i for i in range(min(len(got), len(rgb))) if got[i] != rgb[i]), min(len(got), len(rgb)))
            fail("samples differ at byte %d (%d vs %d bytes)" % (first, len(got), len(rgb)))
        print("OK")
        return
    if len(rgb) != width * height * 3:
        fail("pixel file size")

    if "--sub-level-7" in sys.argv:
        idats = [body for ctype, body in chunks(data) if ctype == b"IDAT"]
        if not idats:
            fail("no IDAT")
        for i, body in enumerate(idats[:-1]):
            if len(body) != 65535:
                fail("IDAT %d holds %d bytes" % (i, len(body)))
        if not 0 < len(idats[-1]) <= 65535:
            fail("last IDAT holds %d bytes" % len(idats[-1]))
        expect = zlib.compress(sub_filtered(rgb, width, height), 7)
        if b"".join(idats) != expect:
            fail("IDAT data differs from zlib.compress(sub rows, 7)")

    w, h, rows, info = png.Reader(filename=path).asRGB8()
    if (w, h) != (width, height):
        fail("size %dx%d" % (w, h))
    got = b"".join(bytes(r) for r in rows)
    if got != rgb:
        first = next(i for i in range(len(rgb)) if got[i] != rgb[i])
        fail("pixels differ at byte %d" % first)
    print("OK")


if __name__ == "__main__":
    main()
