#!/usr/bin/env python3
"""Writes the count-down's digit pictures resources/images/countdown-0.svg … countdown-9.svg:
seven-segment digits drawn as plain polygons, dark on a clear ground."""
import pathlib

# Segments a-g of a 36 × 52 cell: top, upper right, lower right, bottom, lower left, upper left,
# middle.
SEGMENTS = {
    "a": "9,5 27,5 24,9 12,9",
    "b": "28,6 28,25 24,22 24,10",
    "c": "28,27 28,46 24,42 24,30",
    "d": "9,47 27,47 24,43 12,43",
    "e": "8,27 8,46 12,42 12,30",
    "f": "8,6 8,25 12,22 12,10",
    "g": "10,26 13,24 23,24 26,26 23,28 13,28",
}
DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]

folder = pathlib.Path(__file__).resolve().parent.parent / "resources" / "images"
for digit, lit in enumerate(DIGITS):
    shapes = "\n".join(
        f'  <polygon points="{points}" fill="#383B42"/>'
        for name, points in SEGMENTS.items()
        if name in lit
    )
    svg = (
        '<svg xmlns="http://www.w3.org/2000/svg" width="36" height="52" viewBox="0 0 36 52">\n'
        f"{shapes}\n</svg>\n"
    )
    (folder / f"countdown-{digit}.svg").write_text(svg)
