#!/usr/bin/env python3
"""Writes the answer cards' pictures into resources/images/:
- card-kind-normal.svg, card-kind-hover.svg, card-kind-selected.svg: the kind buttons' mark, a
  round mark at the left end of a 76 × 24 button (the title sits at the right end): a grey ring,
  a blue ring under the pointer, a blue ring with a blue dot when the kind is chosen;
- card-true.svg, card-false.svg: a white tick and a white cross for the true/false options, drawn
  over the option's green or grey disc (60 × 60);
- card-add-enable.svg, card-add-disable.svg, card-del-enable.svg, card-del-disable.svg: plus and
  minus signs for the option count buttons (30 × 30), white while they can be pressed, grey
  while they cannot."""
import pathlib

BLUE = "#2F9AFF"
GREY = "#787B80"
WHITE = "#FFFFFF"

folder = pathlib.Path(__file__).resolve().parent.parent / "resources" / "images"


def svg(width, height, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n'
    )


def kind_mark(ring, dot):
    body = f'  <circle cx="10" cy="12" r="7" fill="none" stroke="{ring}" stroke-width="1.5"/>'
    if dot:
        body += f'\n  <circle cx="10" cy="12" r="3.5" fill="{dot}"/>'
    return svg(76, 24, body)


def stroked(width, height, path, colour, line):
    return svg(
        width,
        height,
        f'  <path d="{path}" fill="none" stroke="{colour}" stroke-width="{line}" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
    )


pictures = {
    "card-kind-normal.svg": kind_mark(GREY, None),
    "card-kind-hover.svg": kind_mark(BLUE, None),
    "card-kind-selected.svg": kind_mark(BLUE, BLUE),
    "card-true.svg": stroked(60, 60, "M18 31 L27 40 L43 21", WHITE, 4),
    "card-false.svg": stroked(60, 60, "M20 20 L40 40 M40 20 L20 40", WHITE, 4),
    "card-add-enable.svg": stroked(30, 30, "M15 8 L15 22 M8 15 L22 15", WHITE, 2),
    "card-add-disable.svg": stroked(30, 30, "M15 8 L15 22 M8 15 L22 15", GREY, 2),
    "card-del-enable.svg": stroked(30, 30, "M8 15 L22 15", WHITE, 2),
    "card-del-disable.svg": stroked(30, 30, "M8 15 L22 15", GREY, 2),
}
for name, text in pictures.items():
    (folder / name).write_text(text)
