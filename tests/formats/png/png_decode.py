#!/usr/bin/env python3
"""Decodes PNG files with pypng into the pixels a screen shows, for the reader tests.

usage: png_decode.py OUTDIR FILE.png...

For each file pypng reads, writes OUTDIR/NAME.rgba: width and height (32-bit big-endian), then
red, green, blue, alpha bytes per pixel, rows from the top. Samples become 8 bits: 16-bit ones
by their high byte, lower depths scaled to 0..255 (2-bit v gives 85v); a gAMA value g turns each
colour level v into round(255 x (v / 255) ^ (1 / (g / 100000 x 2.2))), halves to even. Files
pypng refuses get no output.
"""
import os
import struct
import sys

import png


def gamma_value(path):
    data = open(path, "rb").read()
    pos = 8
    while pos + 8 <= len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        ctype = data[pos + 4:pos + 8]
        if ctype == b"gAMA" and length == 4:
            return struct.unpack(">I", data[pos + 8:pos + 12])[0]
        if ctype in (b"IDAT", b"IEND"):
            return 0
        pos += 12 + length
    return 0


def curve(g):
    if g == 0:
        return list(range(256))
    e = 1.0 / (g / 100000.0 * 2.2)
    return [0] + [round(255.0 * (i / 255.0) ** e) for i in range(1, 256)]


def decode(path):
    width, height, rows, info = png.Reader(filename=path).asDirect()
    depth, planes = info["bitdepth"], info["planes"]
    if depth == 16:
        to8 = lambda v: v >> 8
    else:
        top = (1 << depth) - 1
        to8 = lambda v: v * 255 // top
    c = curve(gamma_value(path))
    out = bytearray(struct.pack(">II", width, height))
    for row in rows:
        for x in range(width):
            s = [to8(v) for v in row[x * planes:(x + 1) * planes]]
            if planes <= 2:
                rgb = [c[s[0]]] * 3
            else:
                rgb = [c[v] for v in s[:3]]
            alpha = s[-1] if planes in (2, 4) else 255
            out += bytes(rgb + [alpha])
    return bytes(out)


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for path in sys.argv[2:]:
        try:
            pixels = decode(path)
        except Exception:  # a file pypng refuses has no expected pixels
            continue
        name = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(outdir, name + ".rgba"), "wb") as f:
            f.write(pixels)


if __name__ == "__main__":
    main()
