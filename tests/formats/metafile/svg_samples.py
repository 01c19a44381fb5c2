#!/usr/bin/env python3
"""Reads an SVG file written by a metafile converter (libwmf's wmf2svg, emf2svg's emf2svg-conv)
and prints, for each filled rectangle, ellipse and polygon, a point inside it and its fill
colour: "x y rrggbb", x and y as fractions of the picture's width and height.
Usage: svg_samples.py FILE.svg"""
import re
import sys

NAMED = {"red": "ff0000", "blue": "0000ff", "lime": "00ff00", "black": "000000", "white": "ffffff"}


def attributes(text):
    return dict(re.findall(r'([\w:-]+)\s*=\s*"([^"]*)"', text))


def colour(element):
    fill = element.get("fill")
    style = element.get("style", "")
    m = re.search(r"fill:\s*([#\w]+)", style)
    if m:
        fill = m.group(1)
    if not fill or fill == "none":
        return None
    fill = fill.lower()
    return NAMED.get(fill, fill.lstrip("#"))


def numbers(text):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", text)]


def main():
    # Read with patterns, not an XML parser: converters leave namespace prefixes undeclared.
    text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    root = attributes(re.search(r"<svg\b([^>]*)>", text).group(1))
    width, height = numbers(root["width"])[0], numbers(root["height"])[0]
    # emf2svg-conv gives the bounds' inclusive size; its shapes use pixel edges.
    if root.get("version"):
        width, height = width + 1, height + 1
    for tag, body in re.findall(r"<(rect|ellipse|polygon|path)\b([^>]*)>", text):
        el = attributes(body)
        fill = colour(el)
        if fill is None:
            continue
        if tag == "rect":
            x, y = float(el.get("x")) + float(el.get("width")) / 2, float(el.get("y")) + float(el.get("height")) / 2
        elif tag == "ellipse":
            x, y = float(el.get("cx")), float(el.get("cy"))
        elif tag in ("polygon", "path"):
            v = numbers(el.get("points") or el.get("d"))
            xs, ys = v[0::2], v[1::2]
            x, y = sum(xs) / len(xs), sum(ys) / len(ys)
        else:
            continue
        print(f"{x / width:.4f} {y / height:.4f} {fill}")


if __name__ == "__main__":
    main()
