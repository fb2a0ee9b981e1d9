#!/usr/bin/env python3
"""Makes the paper workbooks of other origin that the vote tests read (votes/tests/data/other/).

The office suite writes most of them: each sheet is described here as a flat OpenDocument
spreadsheet and converted to .xlsx with `soffice --headless --convert-to xlsx` (Debian
libreoffice-calc-nogui). The suite writes every text through the shared-string table, formatted
texts as rich runs, numbers as numbers, and leaves empty cells out. One workbook whose cells hold
their texts inline (which the suite never writes) is put together here from plain XML parts.

Run from anywhere: python3 votes/tests/data/make_other_workbooks.py
The files it writes are committed; the tests do not run it.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "other")

HEADER = ["题目类型", "题干", "答案", "题分"] + ["选项%d" % k for k in range(1, 9)]


def num(value):
    """A number cell."""
    return ("n", value)


def rich(*runs):
    """A text cell of runs (text, bold)."""
    return ("rich", runs)


def cell_xml(cell):
    if cell is None:
        return "<table:table-cell/>"
    if isinstance(cell, str):
        return ('<table:table-cell office:value-type="string"><text:p>%s</text:p>'
                "</table:table-cell>" % escape(cell))
    kind, value = cell
    if kind == "n":
        return ('<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p>'
                "</table:table-cell>" % (value, value))
    if kind == "rich":
        parts = []
        for text, bold in value:
            if bold:
                parts.append('<text:span text:style-name="B">%s</text:span>' % escape(text))
            else:
                parts.append('<text:span text:style-name="I">%s</text:span>' % escape(text))
        return ('<table:table-cell office:value-type="string"><text:p>%s</text:p>'
                "</table:table-cell>" % "".join(parts))
    raise ValueError(kind)


def fods(sheets):
    tables = []
    for name, rows in sheets:
        body = []
        for row in rows:
            body.append("<table:table-row>%s</table:table-row>" % "".join(cell_xml(c) for c in row))
        tables.append('<table:table table:name="%s">%s</table:table>' % (escape(name), "".join(body)))
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="I" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>%s</office:spreadsheet></office:body></office:document>
""" % "".join(tables)


def question(kind, stem, answer, score, *options):
    return [kind, stem, answer, score] + list(options)


def valid_rows(count):
    return [question("单选题", "第%d题" % i, "1", num(i), "对", "错") for i in range(1, count + 1)]


WORKBOOKS = {
    # What the reader makes of the suite's sheets.
    "reader-cases": [
        ("题目", [
            HEADER,
            # Rich runs, a cell left out (B), a number, trimmed shared text.
            ["单选题", None, rich(("甲", True), ("乙", False), ("丙", True)), num(5), "  spaced  "],
            # Fourteen filled cells: the first twelve are kept.
            ["c%d" % i for i in range(1, 15)],
            # A header again further down is dropped.
            HEADER,
            # Trailing empty cells are not kept; the empty row is not a row.
            ["多选题", "x", None, None, None],
            [],
            ["last"],
        ]),
        # A second sheet is not read.
        ("其他", [["题目类型"], ["单选题", "second sheet", "1", num(1), "a", "b"]]),
    ],
    # A paper that imports: single and multiple choice, "1,3", an empty score, a row gap, options
    # ending in empty cells, a score of three digits capped at 100.
    "import-valid": [
        ("Sheet1", [
            HEADER,
            question("单选题", "一加一", "2", num(5), "1", "2", "3"),
            [],
            question("多选题", "质数", "1,3", None, "2", "4", "5", "6"),
            question("单选题", "两项", "1", num(999), "是", "否", None, None),
        ]),
    ],
    # Twenty-five valid rows: twenty are kept.
    "import-25": [("Sheet1", [HEADER] + valid_rows(25))],
    # Twenty-four valid rows and a fault in the twenty-fifth: nothing is kept.
    "import-25-error": [("Sheet1", [HEADER] + valid_rows(24)
                         + [question("单选", "type cut short", "1", num(1), "a", "b")])],
    # One fault per row, in the import's order of checks.
    "import-faults": [
        ("Sheet1", [
            HEADER,
            question("单选", "type cut short", "1", num(1), "a", "b"),              # 1
            question("单选题", None, "1", num(1), "a", "b"),                         # 2
            question("单选题", "no answer", None, num(1), "a", "b"),                # 3
            question("单选题", "letters", "1", "abc", "a", "b"),                    # 4
            question("单选题", "negative", "1", num(-1), "a", "b"),                 # 5
            question("单选题", "huge", "1", num(999999999999), "a", "b"),           # 6
            question("单选题", "fraction", "1", num(1.5), "a", "b"),                # 7
            question("单选题", "one option", "1", num(1)),                          # 8
            question("单选题", "middle empty", "1", num(1), "a", None, "c"),        # 9
            question("多选题", "empty part", "1,,3", num(1), "a", "b", "c"),        # 10
            question("单选题", "two answers", "1,2", num(1), "a", "b"),             # 11
            question("多选题", "one answer", "2", num(1), "a", "b"),                # 12
            # Ten options: only eight are read, so the ninth is no answer.
            question("单选题", "ninth", "9", num(1), *["o%d" % k for k in range(1, 11)]),  # 13
            question("单选题", "fine", "2", num(3), "a", "b"),                       # 14
        ]),
    ],
    # No question rows at all.
    "import-header-only": [("Sheet1", [HEADER])],
}


INLINE_SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>题目类型</t></is></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>单选题</t></is></c><c r="B2" t="inlineStr"><is><r><t>in</t></r><r><rPr><b/></rPr><t>line</t></r></is></c><c r="C2" t="str"><v>1</v></c><c r="D2"><v>4</v></c><c r="F2" t="inlineStr"><is><t> no </t></is></c><c r="E2" t="inlineStr"><is><t>yes</t></is></c></row>
<row r="3"><c r="A3" t="b"><v>1</v></c><c r="B3" t="e"><v>#N/A</v></c><c r="C3" t="n"><v>2.50</v></c></row>
</sheetData></worksheet>
"""

INLINE_PARTS = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>
""",
    "_rels/.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>
""",
    "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>
""",
    "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>
""",
    "xl/worksheets/sheet1.xml": INLINE_SHEET,
}


def main():
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        sys.exit("soffice not found (Debian libreoffice-calc-nogui)")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, sheets in WORKBOOKS.items():
            source = os.path.join(work, name + ".fods")
            with open(source, "w", encoding="utf-8") as f:
                f.write(fods(sheets))
            subprocess.run([soffice, "--headless", "--norestore",
                            "-env:UserInstallation=file://" + os.path.join(work, "profile"),
                            "--convert-to", "xlsx", "--outdir", OUT, source],
                           check=True, stdout=subprocess.DEVNULL)
    with zipfile.ZipFile(os.path.join(OUT, "inline-strings.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in INLINE_PARTS.items():
            z.writestr(name, text)


if __name__ == "__main__":
    main()
