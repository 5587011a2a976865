"""Writes a document of numbered lists through python-docx, for the page's
list label checks: a multi-level list (1., 1.1, a)), a second list
interleaved with it, a list that restarts at 1, a list continued across a
table (and numbered inside one of its cells) and a numbered paragraph in a
footnote's place at the end (python-docx writes no notes).

    numbered_document.py <out.docx>

Debian's own interpreter: /usr/bin/python3 has python3-docx.
"""
import sys

import docx
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn

LEVELS = (("decimal", "%1."), ("decimal", "%1.%2"), ("lowerLetter", "%3)"))


def abstract(number, levels):
    parts = "".join(
        f'<w:lvl w:ilvl="{i}"><w:start w:val="1"/><w:numFmt w:val="{fmt}"/>'
        f'<w:lvlText w:val="{text}"/><w:pPr><w:ind w:left="{720 * (i + 1)}" w:hanging="360"/></w:pPr></w:lvl>'
        for i, (fmt, text) in enumerate(levels))
    return parse_xml(f'<w:abstractNum {nsdecls("w")} w:abstractNumId="{number}">{parts}</w:abstractNum>')


def num(number, abstract_id, restart=False):
    override = ('<w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride>'
                if restart else "")
    return parse_xml(f'<w:num {nsdecls("w")} w:numId="{number}"><w:abstractNumId w:val="{abstract_id}"/>{override}</w:num>')


def numbered(paragraph, number, level=0):
    ppr = paragraph._p.get_or_add_pPr()
    ppr.append(parse_xml(f'<w:numPr {nsdecls("w")}><w:ilvl w:val="{level}"/><w:numId w:val="{number}"/></w:numPr>'))
    return paragraph


def main():
    document = docx.Document()
    numbering = document.part.numbering_part.element
    # Abstract definitions go before the instances.
    first_num = numbering.find(qn("w:num"))
    for a in (abstract(90, LEVELS), abstract(91, (("upperRoman", "%1."),))):
        if first_num is not None:
            first_num.addprevious(a)
        else:
            numbering.append(a)
    for n in (num(90, 90), num(91, 91), num(92, 90, restart=True)):
        numbering.append(n)
    add = lambda text, number, level=0: numbered(document.add_paragraph(text), number, level)
    document.add_paragraph("Lists")
    add("Multi one", 90)
    add("Multi one one", 90, 1)
    add("Multi one two", 90, 1)
    add("Multi letter", 90, 2)
    add("Roman one", 91)
    add("Multi two", 90)
    add("Roman two", 91)
    add("Multi three", 90)
    document.add_paragraph("Between the lists")
    add("Restart one", 92)
    add("Restart two", 92)
    table = document.add_table(rows=1, cols=2)
    numbered(table.cell(0, 0).paragraphs[0], 92).add_run("Cell item")
    table.cell(0, 1).text = "Plain cell"
    add("Restart after table", 92)
    add("Restart last", 92)
    document.add_paragraph("The end")
    document.save(sys.argv[1])


if __name__ == "__main__":
    main()
