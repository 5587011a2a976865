"""Writes a long .docx through python-docx, shaped as documents written by it
usually are: a heading every 50 paragraphs, a 6 x 4 "Table Grid" table every
37, runs of bulleted and numbered list paragraphs, and body paragraphs of
2 to 6 formatted runs of words in Latin, Greek, Cyrillic, Han and Arabic
script. With --bookmarks N, N of the paragraphs hold a bookmark around
their text, as the cross references and tables of contents of real
documents leave them. Seeded, so the same arguments give the same file.

    python_docx_document.py <out.docx> <paragraphs> [--bookmarks N]

Debian's own interpreter: /usr/bin/python3 has python3-docx.
"""
import random
import sys

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor

WORDS = {
    "latin": "report network region planned built maintained costs schedule district "
    "survey bridge river council budget annual review".split(),
    "greek": "αναφορά δίκτυο περιοχή σχέδιο γέφυρα ποτάμι".split(),
    "cyrillic": "отчёт сеть район план мост река бюджет".split(),
    "han": "报告 网络 地区 计划 桥梁 河流 预算".split(),
    "arabic": "تقرير شبكة منطقة خطة جسر نهر".split(),
}
SCRIPTS = tuple(WORDS)
COLOURS = (RGBColor(0x1F, 0x4E, 0x79), RGBColor(0xC0, 0x00, 0x00), RGBColor(0x37, 0x56, 0x23))


def words(rng, count):
    # Mostly Latin, as mixed documents are, with words of the other scripts among them.
    return " ".join(
        rng.choice(WORDS["latin"] if rng.random() < 0.6 else WORDS[rng.choice(SCRIPTS)])
        for _ in range(count))


def formatted_runs(rng, paragraph):
    for k in range(rng.randint(2, 6)):
        run = paragraph.add_run(words(rng, rng.randint(3, 9)) + " ")
        kind = (k + rng.randint(0, 5)) % 6
        if kind == 1:
            run.bold = True
        elif kind == 2:
            run.italic = True
        elif kind == 3:
            run.font.color.rgb = rng.choice(COLOURS)
        elif kind == 4:
            run.font.size = Pt(rng.choice((9, 11, 14)))
        elif kind == 5:
            run.underline = True


def bookmark(paragraph, number):
    start = OxmlElement("w:bookmarkStart")
    start.set(qn("w:id"), str(number))
    start.set(qn("w:name"), f"_Ref{100000 + number}")
    end = OxmlElement("w:bookmarkEnd")
    end.set(qn("w:id"), str(number))
    paragraph._p.insert(1 if paragraph._p.pPr is not None else 0, start)
    paragraph._p.append(end)


def main():
    args = sys.argv[1:]
    bookmarks = 0
    if "--bookmarks" in args:
        at = args.index("--bookmarks")
        bookmarks = int(args[at + 1])
        del args[at:at + 2]
    out, paragraphs = args[0], int(args[1])
    rng = random.Random(20000)
    document = docx.Document()
    marked = set(rng.sample(range(paragraphs), min(bookmarks, paragraphs)))
    marks = 0
    for i in range(paragraphs):
        if i % 50 == 0:
            paragraph = document.add_heading(words(rng, 4).capitalize(), level=1 + (i // 50) % 2)
        else:
            # Lists come in runs of five bulleted or numbered items.
            kind = (i // 5) % 8
            style = "List Bullet" if kind == 3 else "List Number" if kind == 6 else None
            paragraph = document.add_paragraph(style=style)
            formatted_runs(rng, paragraph)
        if i in marked:
            bookmark(paragraph, marks)
            marks += 1
        if i % 37 == 36:
            table = document.add_table(rows=6, cols=4)
            table.style = "Table Grid"
            for row in table.rows:
                for cell in row.cells:
                    cell.text = words(rng, 2)
    document.save(out)


if __name__ == "__main__":
    main()
