#!/usr/bin/env python3
"""Writes the small upload fixtures of the document tests into this folder.

Good files: a two-page PDF and a PNG picture. Hostile or unreadable ones: a PDF cut short, a PDF
whose page is larger than a page record holds, a PNG that claims 60000 x 60000 pixels, bytes
that are no picture under a picture's name, an office document that is no document at all, and a file of a kind the class does not show.
Two real office documents written here part by part, as another program would write them: a
two-page text document and a three-slide presentation, which the installed office program turns
into PDF pages.
"""
import os
import struct
import zipfile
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


# Office Open XML packages: the fewest parts the office program reads.
CT_HEAD='<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
def rels(items):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + ''.join(f'<Relationship Id="{i}" Type="http://schemas.openxmlformats.org/{t}" Target="{g}"/>' for i,t,g in items) + '</Relationships>')
def docx(path, paragraphs):
    z=zipfile.ZipFile(path,'w',zipfile.ZIP_DEFLATED)
    z.writestr('[Content_Types].xml', CT_HEAD+'<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    z.writestr('_rels/.rels', rels([('rId1','officeDocument/2006/relationships/officeDocument','word/document.xml')]))
    body=''.join(f'<w:p><w:r><w:t>{p}</w:t></w:r></w:p>' for p in paragraphs[:-1])
    body+=f'<w:p><w:r><w:br w:type="page"/><w:t>{paragraphs[-1]}</w:t></w:r></w:p>'
    z.writestr('word/document.xml','<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'+body+'<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>')
    z.close()
P='xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"'
def pptx(path, titles):
    z=zipfile.ZipFile(path,'w',zipfile.ZIP_DEFLATED)
    ct=CT_HEAD+'<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>'
    ct+='<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/>'
    ct+='<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/>'
    ct+='<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>'
    for i in range(len(titles)):
        ct+=f'<Override PartName="/ppt/slides/slide{i+1}.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slide+xml"/>'
    z.writestr('[Content_Types].xml', ct+'</Types>')
    z.writestr('_rels/.rels', rels([('rId1','officeDocument/2006/relationships/officeDocument','ppt/presentation.xml')]))
    sl=''.join(f'<p:sldId id="{256+i}" r:id="rId{i+2}"/>' for i in range(len(titles)))
    z.writestr('ppt/presentation.xml',f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:presentation {P}><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>{sl}</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>')
    z.writestr('ppt/_rels/presentation.xml.rels', rels([('rId1','officeDocument/2006/relationships/slideMaster','slideMasters/slideMaster1.xml')]+[(f'rId{i+2}','officeDocument/2006/relationships/slide',f'slides/slide{i+1}.xml') for i in range(len(titles))]+[('rIdT','officeDocument/2006/relationships/theme','theme/theme1.xml')]))
    tree='<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>%s</p:spTree></p:cSld>'
    z.writestr('ppt/slideMasters/slideMaster1.xml',f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:sldMaster {P}>'+tree%''+'<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>')
    z.writestr('ppt/slideMasters/_rels/slideMaster1.xml.rels', rels([('rId1','officeDocument/2006/relationships/slideLayout','../slideLayouts/slideLayout1.xml'),('rId2','officeDocument/2006/relationships/theme','../theme/theme1.xml')]))
    z.writestr('ppt/slideLayouts/slideLayout1.xml',f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:sldLayout {P}>'+tree%''+'</p:sldLayout>')
    z.writestr('ppt/slideLayouts/_rels/slideLayout1.xml.rels', rels([('rId1','officeDocument/2006/relationships/slideMaster','../slideMasters/slideMaster1.xml')]))
    clr=''.join(f'<a:{n}><a:srgbClr val="{v}"/></a:{n}>' for n,v in [('dk1','000000'),('lt1','FFFFFF'),('dk2','1F497D'),('lt2','EEECE1'),('accent1','4F81BD'),('accent2','C0504D'),('accent3','9BBB59'),('accent4','8064A2'),('accent5','4BACC6'),('accent6','F79646'),('hlink','0000FF'),('folHlink','800080')])
    font='<a:latin typeface="Arial"/><a:ea typeface=""/><a:cs typeface=""/>'
    fill='<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    ln='<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    z.writestr('ppt/theme/theme1.xml',f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Plain"><a:themeElements><a:clrScheme name="Plain">{clr}</a:clrScheme><a:fontScheme name="Plain"><a:majorFont>{font}</a:majorFont><a:minorFont>{font}</a:minorFont></a:fontScheme><a:fmtScheme name="Plain"><a:fillStyleLst>{fill*3}</a:fillStyleLst><a:lnStyleLst>{ln*3}</a:lnStyleLst><a:effectStyleLst>{"<a:effectStyle><a:effectLst/></a:effectStyle>"*3}</a:effectStyleLst><a:bgFillStyleLst>{fill*3}</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>')
    for i,t in enumerate(titles):
        sp=f'<p:sp><p:nvSpPr><p:cNvPr id="2" name="Box"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x="457200" y="457200"/><a:ext cx="4572000" cy="2286000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="3366CC"/></a:solidFill></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US" sz="2800"/><a:t>{t}</a:t></a:r></a:p></p:txBody></p:sp>'
        z.writestr(f'ppt/slides/slide{i+1}.xml',f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<p:sld {P}>'+tree%sp+'</p:sld>')
        z.writestr(f'ppt/slides/_rels/slide{i+1}.xml.rels', rels([('rId1','officeDocument/2006/relationships/slideLayout','../slideLayouts/slideLayout1.xml')]))
    z.close()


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
docx(os.path.join(HERE, "lesson-text.docx"), ["Lesson one", "Page two"])
pptx(os.path.join(HERE, "slides.pptx"), ["First slide", "Second slide", "Third slide"])
