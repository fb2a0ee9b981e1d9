#!/usr/bin/env python3
"""Writes the small upload fixtures of the document tests into this folder.

Good files: a two-page PDF and a PNG picture. Hostile or unreadable ones: a PDF cut short, a PDF
whose page is larger than a page record holds, a PNG that claims 60000 x 60000 pixels, bytes
that are no picture under a picture's name, an office document (no office program converts it
in the tests) and a file of a kind the class does not show.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def pdf(pages):
    """A PDF with one page per (width, height), each with a filled rectangle."""
    objects = []
    kids = []
    for i, (w, h) in enumerate(pages):
        content = f"0.2 0.4 0.8 rg 20 20 {w // 2} {h // 3} re f".encode()
        content_id = 3 + 2 * i + 1
        page_id = 3 + 2 * i
        kids.append(page_id)
        objects.append((page_id, f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {w} {h}] "
                                 f"/Contents {content_id} 0 R >>".encode()))
        objects.append((content_id, b"<< /Length %d >>\nstream\n" % len(content) + content
                        + b"\nendstream"))
    objects.insert(0, (2, ("<< /Type /Pages /Kids [" + " ".join(f"{k} 0 R" for k in kids)
                           + f"] /Count {len(kids)} >>").encode()))
    objects.insert(0, (1, b"<< /Type /Catalog /Pages 2 0 R >>"))
    objects.sort()
    out = bytearray(b"%PDF-1.4\n")
    offsets = {}
    for number, body in objects:
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    count = len(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for number in range(1, count):
        out += b"%010d 00000 n \n" % offsets[number]
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, xref)
    return bytes(out)


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png(width, height, rows=None):
    header = png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    if rows is None:
        rows = b"".join(b"\0" + b"".join(bytes([(x * 6) % 256, (y * 8) % 256, 160])
                                         for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + header + png_chunk(b"IDAT", zlib.compress(rows))
            + png_chunk(b"IEND", b""))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


write("two-pages.pdf", pdf([(595, 842), (842, 595)]))
write("picture.png", png(40, 30))
write("cut-short.pdf", pdf([(595, 842)])[:120])
write("huge-page.pdf", pdf([(100000, 100000)]))
# Claims 60000 x 60000 pixels; its data is one row.
write("pixel-bomb.png", png(60000, 60000, rows=b"\0" * 180001))
write("not-a-picture.jpg", b"This is no picture at all.\n" * 20)
write("lesson.docx", b"PK\x03\x04" + b"\0" * 60)
write("notes.xyz", b"plain bytes\n")
