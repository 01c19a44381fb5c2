#!/usr/bin/env python3
"""Writes glyph_font_data.inc: an 8 x 16 one-bit glyph for each printable ASCII character
(32 to 126), drawn once with ImageMagick from DejaVu Sans Mono (Debian's fonts-dejavu-core) at
13 points with the baseline below row 11, and thresholded at half grey. Run it again only to
change the font."""
import subprocess
import sys
from pathlib import Path

WIDTH, HEIGHT, BASELINE, POINTS = 8, 16, 12, 13


def glyph(ch):
    out = subprocess.run(
        ["convert", "-size", f"{WIDTH}x{HEIGHT}", "xc:white", "-font", "DejaVu-Sans-Mono",
         "-pointsize", str(POINTS), "-fill", "black", "-annotate", f"+0+{BASELINE}", ch,
         "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    rows = []
    for y in range(HEIGHT):
        bits = 0
        for x in range(WIDTH):
            if out[y * WIDTH + x] < 128:
                bits |= 0x80 >> x
        rows.append(bits)
    return rows


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("glyph_font_data.inc")
    lines = ["// Made by make_glyph_font.py: 8 x 16 glyphs of DejaVu Sans Mono (13 points, baseline",
             "// below row 11) for the characters 32 to 126, one byte per row, bit 7 the left pixel."]
    for code in range(32, 127):
        ch = chr(code)
        # ImageMagick reads a leading @ as a file name and \ as an escape.
        text = "\\" + ch if ch in "@\\%" else ch
        rows = glyph(text) if ch != " " else [0] * HEIGHT
        shown = {" ": "space", "\\": "backslash"}.get(ch, ch)
        lines.append("{" + ", ".join(f"0x{r:02X}" for r in rows) + "},  // " + shown)
    target.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
