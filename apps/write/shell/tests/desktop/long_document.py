"""Writes a long .docx as real documents are: many paragraphs, a table now
and then, footnotes, and a header of three tab-separated parts and a
footer holding a table with the page number. The last paragraph names
itself, so a test can look for it on the last page.

    long_document.py <out.docx> <paragraphs> <table every> <footnote every>

Debian's own interpreter: python3-docx is installed for it.
"""
import sys

import docx
from docx.enum.text import WD_TAB_ALIGNMENT
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.opc.packuri import PackURI
from docx.opc.part import Part
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn
from docx.shared import Twips

WORDS = (
    "the report describes how the network infrastructure of the region was "
    "planned built and maintained over the years with notes on costs and "
    "schedules for every district"
).split()
FOOTNOTES_TYPE = (
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"
)


def sentence(i, length):
    return " ".join(WORDS[(i * 7 + k) % len(WORDS)] for k in range(length)).capitalize() + "."


def page_field(paragraph):
    paragraph._p.append(
        parse_xml(f'<w:fldSimple {nsdecls("w")} w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>')
    )


class Footnotes:
    def __init__(self, document):
        xml = (
            f'<w:footnotes {nsdecls("w")}>'
            '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
            '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>'
            "</w:footnotes>"
        )
        self.root = parse_xml(xml)
        self.part = Part(PackURI("/word/footnotes.xml"), FOOTNOTES_TYPE, b"", document.part.package)
        document.part.relate_to(self.part, RT.FOOTNOTES)
        self.next = 1

    def add(self, paragraph, text):
        n = self.next
        self.next += 1
        paragraph._p.append(
            parse_xml(
                f'<w:r {nsdecls("w")}><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
                f'<w:footnoteReference w:id="{n}"/></w:r>'
            )
        )
        self.root.append(
            parse_xml(
                f'<w:footnote {nsdecls("w")} w:id="{n}"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
                f'<w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> {text}</w:t></w:r></w:p></w:footnote>'
            )
        )

    def finish(self):
        from lxml import etree

        self.part._blob = etree.tostring(self.root, xml_declaration=True, encoding="UTF-8", standalone=True)


def main():
    out, count, table_every, note_every = sys.argv[1], *map(int, sys.argv[2:5])
    document = docx.Document()
    section = document.sections[0]
    header = section.header.paragraphs[0]
    header.text = "Network report\tDistrict plans\tDraft"
    stops = header.paragraph_format.tab_stops
    stops.add_tab_stop(Twips(4513), WD_TAB_ALIGNMENT.CENTER)
    stops.add_tab_stop(Twips(9026), WD_TAB_ALIGNMENT.RIGHT)
    table = section.footer.add_table(1, 2, section.page_width - section.left_margin - section.right_margin)
    table.style = document.styles["Table Grid"]
    table.cell(0, 0).text = "Fennory test document"
    page_field(table.cell(0, 1).paragraphs[0])
    notes = Footnotes(document) if note_every > 0 else None
    for i in range(1, count + 1):
        if i == count:
            document.add_paragraph(f"Closing paragraph {count} ends the document.")
            break
        if i % 40 == 1:
            document.add_heading(f"Chapter {i // 40 + 1}", level=1)
        paragraph = document.add_paragraph(f"{i}. " + sentence(i, 18 + i % 23))
        if notes and i % note_every == 0:
            notes.add(paragraph, f"Footnote to paragraph {i}: " + sentence(i + 3, 12 + i % 9))
        if table_every > 0 and i % table_every == 0:
            rows = document.add_table(3, 3)
            rows.style = document.styles["Table Grid"]
            for r in range(3):
                for c in range(3):
                    rows.cell(r, c).text = f"Row {r + 1} col {c + 1} of table {i // table_every}"
    if notes:
        notes.finish()
    document.save(out)


if __name__ == "__main__":
    main()
