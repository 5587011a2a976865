"""Writes documents whose layout real documents of their kind need, for the
layout tests and the layout report, each as such documents are made:

- rtl-tables.docx: Arabic paragraphs right to left, a table of three
  columns after every fourth one, and a comment (about 180 pages);
- rtl-text.docx: Arabic paragraphs alone (about 40 pages);
- rtl-report.docx: an Arabic report as such reports are written: styles
  right to left with complex-script fonts and sizes, a section per chapter
  with a table in its header, a table in every chapter, and footnotes
  (about 120 pages);
- two-columns-lists.docx: a section of two columns holding bulleted and
  numbered lists between one-column text;
- two-columns-article.docx: a journal article: a title block of one
  column, a continuous section break, then two columns of long paragraphs
  under numbered headings with two text boxes wrapped top and bottom,
  one in a paragraph that runs on over a page's end, one at the foot of a
  column, and the references at the end;
- lists.docx: bulleted and numbered lists over three pages of one column,
  with a paragraph of text after every ten items;
- wide-tables.docx: tables wider than the text column;
- theme-fonts.docx: a theme whose fonts are Cambria and Times New Roman,
  which the styles take by their theme slots;
- japanese-grid.docx: Japanese paragraphs in a Mincho font under a
  document grid of lines at a pitch of 18 points, as Japanese templates
  set it (about 8 pages);
- framed-footer.docx: a footer of its own text above the page number,
  which stands in a frame aligned right, over several pages;
- tall-rows.docx: a table started part way down a page whose second row
  runs on over two pages and whose third holds a nested table as long;
- group-cover.docx: a cover whose group holds two pictures and a ribbon
  shape with text, then two pages of text.

    layout_documents.py <out folder> [names...]

(all of them without names; a name is the file's without ".docx").

Debian's own interpreter: python3-docx is installed for it.
"""
import io
import os
import struct
import sys
import zlib

import docx
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.opc.packuri import PackURI
from docx.opc.part import Part
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn
from docx.shared import Twips

ARABIC = (
    "يتناول هذا التقرير تخطيط البنية التحتية للشبكة في المنطقة وبناءها وصيانتها على مر "
    "السنين مع ملاحظات حول التكاليف والجداول الزمنية لكل حي ومدينة وقرية في البلاد"
).split()
JAPANESE = (
    "本報告書 は 地域 の 通信網 の 整備 と 保守 に ついて 各年度 の 費用 と 日程 を "
    "市町村 ごと に まとめた もの で あり 今後 の 計画 の 基礎 資料 と なる"
).split()
ENGLISH = (
    "the report describes how the network infrastructure of the region was planned built "
    "and maintained over the years with notes on costs and schedules for every district"
).split()
COMMENTS_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"
FOOTNOTES_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"


def sentence(words, i, length):
    return " ".join(words[(i * 7 + k) % len(words)] for k in range(length)) + "."


def right_to_left(paragraph):
    """The paragraph and its runs set right to left, as Word writes them."""
    ppr = paragraph._p.get_or_add_pPr()
    ppr.insert(0, parse_xml(f'<w:bidi {nsdecls("w")}/>'))
    for run in paragraph.runs:
        run._r.get_or_add_rPr().append(parse_xml(f'<w:rtl {nsdecls("w")}/>'))


def add_comment(document, paragraph, text):
    xml = (
        f'<w:comments {nsdecls("w")}><w:comment w:id="0" w:author="Reviewer" w:initials="R">'
        f"<w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:comment></w:comments>"
    )
    part = Part(PackURI("/word/comments.xml"), COMMENTS_TYPE, xml.encode(), document.part.package)
    document.part.relate_to(part, RT.COMMENTS)
    p = paragraph._p
    p.insert(p.index(p.r_lst[0]), parse_xml(f'<w:commentRangeStart {nsdecls("w")} w:id="0"/>'))
    p.append(parse_xml(f'<w:commentRangeEnd {nsdecls("w")} w:id="0"/>'))
    p.append(
        parse_xml(f'<w:r {nsdecls("w")}><w:commentReference w:id="0"/></w:r>')
    )


def rtl_document(out, paragraphs, table_every):
    document = docx.Document()
    for i in range(1, paragraphs + 1):
        paragraph = document.add_paragraph(f"{i}. " + sentence(ARABIC, i, 20 + i % 30))
        right_to_left(paragraph)
        if i == 3:
            add_comment(document, paragraph, "راجع هذه الفقرة")
        if table_every and i % table_every == 0:
            table = document.add_table(3, 3)
            table.style = document.styles["Table Grid"]
            tpr = table._tbl.tblPr
            tpr.append(parse_xml(f'<w:bidiVisual {nsdecls("w")}/>'))
            for r in range(3):
                for c in range(3):
                    cell = table.cell(r, c)
                    cell.text = f"الصف {r + 1} العمود {c + 1}"
                    right_to_left(cell.paragraphs[0])
    document.save(out)


def rtl_report(out, chapters=12, paragraphs=40):
    document = docx.Document()
    # Right to left by style, in a complex-script font and size of its own,
    # as Arabic templates set them; the paragraphs carry no direction.
    for name, size in (("Normal", 28), ("Heading 1", 40)):
        style = document.styles[name]
        ppr = style.element.get_or_add_pPr()
        ppr.insert(0, parse_xml(f'<w:bidi {nsdecls("w")}/>'))
        rpr = style.element.get_or_add_rPr()
        rpr.append(parse_xml(f'<w:rFonts {nsdecls("w")} w:cs="Traditional Arabic"/>'))
        rpr.append(parse_xml(f'<w:rtl {nsdecls("w")}/>'))
        rpr.append(parse_xml(f'<w:szCs {nsdecls("w")} w:val="{size}"/>'))
    notes = []
    for c in range(1, chapters + 1):
        section = document.sections[-1] if c == 1 else document.add_section()
        section.header.is_linked_to_previous = False
        header = section.header.add_table(1, 2, section.page_width - section.left_margin - section.right_margin)
        header._tbl.tblPr.append(parse_xml(f'<w:bidiVisual {nsdecls("w")}/>'))
        header.cell(0, 0).text = "تقرير البنية التحتية"
        header.cell(0, 1).text = f"الفصل {c}"
        document.add_heading(f"الفصل {c}", level=1)
        for i in range(1, paragraphs + 1):
            paragraph = document.add_paragraph(sentence(ARABIC, c * paragraphs + i, 25 + i % 35))
            if i % 6 == 0:
                notes.append(sentence(ARABIC, len(notes), 12))
                paragraph._p.append(
                    parse_xml(
                        f'<w:r {nsdecls("w")}><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
                        f'<w:footnoteReference w:id="{len(notes)}"/></w:r>'
                    )
                )
            if i % 10 == 0:
                table = document.add_table(4, 3)
                table.style = document.styles["Table Grid"]
                table._tbl.tblPr.append(parse_xml(f'<w:bidiVisual {nsdecls("w")}/>'))
                for r in range(4):
                    for k in range(3):
                        table.cell(r, k).text = f"الصف {r + 1} العمود {k + 1}"
    body = "".join(
        f'<w:footnote w:id="{n}"><w:p><w:pPr><w:bidi/></w:pPr><w:r><w:rPr>'
        f'<w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>'
        f"<w:r><w:t xml:space=\"preserve\"> {text}</w:t></w:r></w:p></w:footnote>"
        for n, text in enumerate(notes, 1)
    )
    separators = (
        '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
        '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/>'
        "</w:r></w:p></w:footnote>"
    )
    xml = f'<w:footnotes {nsdecls("w")}>{separators}{body}</w:footnotes>'
    part = Part(PackURI("/word/footnotes.xml"), FOOTNOTES_TYPE, xml.encode(), document.part.package)
    document.part.relate_to(part, RT.FOOTNOTES)
    document.save(out)


def two_columns(out):
    document = docx.Document()
    for i in range(1, 8):
        document.add_paragraph(sentence(ENGLISH, i, 40))
    # The section of one column above ends here; the two columns follow.
    breaker = document.add_paragraph(sentence(ENGLISH, 8, 30))
    breaker._p.get_or_add_pPr().append(
        parse_xml(
            f'<w:sectPr {nsdecls("w")}><w:type w:val="continuous"/>'
            '<w:pgSz w:w="12240" w:h="15840"/>'
            '<w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="720" w:footer="720" w:gutter="0"/>'
            "</w:sectPr>"
        )
    )
    for i in range(1, 70):
        style = "List Bullet" if (i // 10) % 2 == 0 else "List Number"
        document.add_paragraph(sentence(ENGLISH, i, 8 + i % 20), style=style)
        if i % 10 == 0:
            document.add_paragraph(sentence(ENGLISH, i, 35))
    body = document.element.body
    sect = body.sectPr
    sect.insert(0, parse_xml(f'<w:type {nsdecls("w")} w:val="continuous"/>'))
    sect.append(parse_xml(f'<w:cols {nsdecls("w")} w:num="2" w:space="720"/>'))
    document.save(out)


WPS = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"


def text_box(paragraph, n, text, width, height, vertical):
    """A text box anchored in `paragraph`, at its column's left, as Word writes one."""
    paragraph._p.append(
        parse_xml(
            f'<w:r {nsdecls("w", "wp", "a")} xmlns:wps="{WPS}"><w:drawing>'
            f'<wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" '
            f'relativeHeight="{251659264 + n}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
            '<wp:simplePos x="0" y="0"/>'
            '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
            f"{vertical}"
            f'<wp:extent cx="{width}" cy="{height}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>'
            f'<wp:wrapTopAndBottom/><wp:docPr id="{n}" name="Text Box {n}"/><wp:cNvGraphicFramePr/>'
            f'<a:graphic><a:graphicData uri="{WPS}"><wps:wsp><wps:cNvSpPr txBox="1"/>'
            f'<wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{width}" cy="{height}"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
            '<a:ln w="6350"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln></wps:spPr>'
            f"<wps:txbx><w:txbxContent><w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:txbxContent></wps:txbx>"
            '<wps:bodyPr rot="0" vert="horz" wrap="square" lIns="91440" tIns="45720" rIns="91440" '
            'bIns="45720" anchor="t" anchorCtr="0"><a:noAutofit/></wps:bodyPr>'
            "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
        )
    )


def article(out):
    document = docx.Document()
    document.add_paragraph("Planning and upkeep of a regional network", style="Title")
    document.add_paragraph("A. Author, B. Author and C. Author")
    abstract = document.add_paragraph("Abstract. " + sentence(ENGLISH, 0, 90))
    # The title block of one column ends here; the article's two columns follow.
    abstract._p.get_or_add_pPr().append(
        parse_xml(
            f'<w:sectPr {nsdecls("w")}>'
            '<w:pgSz w:w="11906" w:h="16838"/>'
            '<w:pgMar w:top="1134" w:right="1021" w:bottom="1134" w:left="1021" w:header="567" w:footer="567" w:gutter="0"/>'
            "</w:sectPr>"
        )
    )
    # A column's width (8,504 twips of text, 425 between the columns) in EMU.
    column = (11906 - 2 * 1021 - 425) // 2 * 635
    boxes = 0
    for h in range(1, 7):
        document.add_heading(f"{h}. Section {h}", level=1)
        for i in range(5):
            paragraph = document.add_paragraph(sentence(ENGLISH, h * 5 + i, 70 + (h * 5 + i) % 40))
            paragraph.paragraph_format.space_after = Twips(120)
            # A figure's box in a paragraph that runs on over the first
            # page's end, and a table's at the foot of the column.
            if (h, i) == (2, 1):
                boxes += 1
                text_box(
                    paragraph, boxes, "Figure 1. The network of the region.", column, 1100000,
                    '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>',
                )
            if (h, i) == (2, 3):
                boxes += 1
                text_box(
                    paragraph, boxes, "Table 1. Costs by district and year.", column, 900000,
                    '<wp:positionV relativeFrom="margin"><wp:align>bottom</wp:align></wp:positionV>',
                )
    document.add_heading("References", level=1)
    for r in range(1, 13):
        document.add_paragraph(f"[{r}] " + sentence(ENGLISH, 40 + r, 18))
    body = document.element.body
    body.remove(body.sectPr)
    body.append(
        parse_xml(
            f'<w:sectPr {nsdecls("w")}><w:type w:val="continuous"/>'
            '<w:pgSz w:w="11906" w:h="16838"/>'
            '<w:pgMar w:top="1134" w:right="1021" w:bottom="1134" w:left="1021" w:header="567" w:footer="567" w:gutter="0"/>'
            '<w:cols w:num="2" w:space="425"/></w:sectPr>'
        )
    )
    document.save(out)


def lists(out):
    document = docx.Document()
    for i in range(1, 90):
        style = "List Bullet" if (i // 10) % 2 == 0 else "List Number"
        document.add_paragraph(sentence(ENGLISH, i, 8 + i % 20), style=style)
        if i % 10 == 0:
            document.add_paragraph(sentence(ENGLISH, i, 35))
    document.save(out)


def set_child(parent, tag, xml):
    """`parent`'s `tag` children replaced by the one element `xml`."""
    for old in parent.findall(qn(tag)):
        parent.remove(old)
    parent.append(parse_xml(xml))


def wide_tables(out):
    document = docx.Document()
    for t in range(6):
        for i in range(3):
            document.add_paragraph(sentence(ENGLISH, t * 3 + i, 30))
        table = document.add_table(8, 5)
        table.style = document.styles["Table Grid"]
        table.autofit = False
        # 11,000 twips of columns against 8,640 of text.
        for row in table.rows:
            for c, cell in enumerate(row.cells):
                cell.width = Twips(2200)
                cell.text = f"Row {row._index + 1} cell {c + 1} {sentence(ENGLISH, c, 4)}"
        grid = table._tbl.tblGrid
        for col in grid.findall(qn("w:gridCol")):
            col.set(qn("w:w"), "2200")
        set_child(table._tbl.tblPr, "w:tblW", f'<w:tblW {nsdecls("w")} w:w="11000" w:type="dxa"/>')
    document.save(out)


def theme_fonts(out):
    document = docx.Document()
    for part in document.part.package.parts:
        if str(part.partname) == "/word/theme/theme1.xml":
            xml = part.blob.decode("utf-8")
            major = xml.index("<a:majorFont>")
            minor = xml.index("<a:minorFont>")
            head, mid, tail = xml[:major], xml[major:minor], xml[minor:]
            mid = mid.replace('<a:latin typeface="Calibri Light"', '<a:latin typeface="Cambria"', 1)
            mid = mid.replace('<a:latin typeface="Calibri"', '<a:latin typeface="Cambria"', 1)
            tail = tail.replace('<a:latin typeface="Calibri"', '<a:latin typeface="Times New Roman"', 1)
            tail = tail.replace('<a:latin typeface="Cambria"', '<a:latin typeface="Times New Roman"', 1)
            part._blob = (head + mid + tail).encode("utf-8")
    for c in range(1, 9):
        document.add_heading(f"Chapter {c}", level=1)
        for i in range(12):
            document.add_paragraph(sentence(ENGLISH, c * 12 + i, 30 + i % 25))
    document.save(out)


def japanese_grid(out):
    document = docx.Document()
    style = document.styles["Normal"]
    rpr = style.element.get_or_add_rPr()
    rpr.append(
        parse_xml(f'<w:rFonts {nsdecls("w")} w:ascii="Century" w:hAnsi="Century" w:eastAsia="MS Mincho"/>')
    )
    rpr.append(parse_xml(f'<w:lang {nsdecls("w")} w:val="en-US" w:eastAsia="ja-JP"/>'))
    style.element.get_or_add_pPr().append(
        parse_xml(f'<w:spacing {nsdecls("w")} w:after="0" w:line="240" w:lineRule="auto"/>')
    )
    for c in range(1, 9):
        document.add_heading(f"第{c}章 通信網の整備", level=1)
        # Japanese is written without spaces between its words.
        for i in range(14):
            document.add_paragraph("".join(sentence(JAPANESE, c * 14 + i, 40 + i % 30).split()))
    set_child(
        document.element.body.sectPr,
        "w:docGrid",
        f'<w:docGrid {nsdecls("w")} w:type="lines" w:linePitch="360"/>',
    )
    document.save(out)


def framed_footer(out):
    document = docx.Document()
    for i in range(1, 60):
        document.add_paragraph(sentence(ENGLISH, i, 30 + i % 25))
    footer = document.sections[0].footer
    text = footer.paragraphs[0]
    text.text = "Network infrastructure report, regional office"
    # The number in a frame of its own at the right, as Word's page number
    # gallery puts it, before the footer's own text, which stays in the flow
    # beside it.
    number = text.insert_paragraph_before(style="Footer")
    number._p.get_or_add_pPr().append(
        parse_xml(
            f'<w:framePr {nsdecls("w")} w:wrap="around" w:vAnchor="text" w:hAnchor="margin" '
            'w:xAlign="right" w:y="1"/>'
        )
    )
    for xml in (
        '<w:r><w:fldChar w:fldCharType="begin"/></w:r>',
        '<w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>',
        '<w:r><w:fldChar w:fldCharType="separate"/></w:r>',
        "<w:r><w:t>1</w:t></w:r>",
        '<w:r><w:fldChar w:fldCharType="end"/></w:r>',
    ):
        number._p.append(parse_xml(xml.replace("<w:r>", f'<w:r {nsdecls("w")}>', 1)))
    document.save(out)


def tall_rows(out):
    document = docx.Document()
    for i in range(14):
        document.add_paragraph(sentence(ENGLISH, i, 30))
    table = document.add_table(3, 2)
    table.style = document.styles["Table Grid"]
    table.cell(0, 0).text = "A row that fits"
    table.cell(0, 1).text = sentence(ENGLISH, 1, 12)
    # Some 70 lines: from half way down a page it runs on over two more.
    cell = table.cell(1, 0)
    cell.text = "Row 2 item 1"
    for k in range(2, 71):
        cell.add_paragraph(f"Row 2 item {k} " + sentence(ENGLISH, k, 5))
    table.cell(1, 1).text = "Beside the tall cell " + sentence(ENGLISH, 2, 10)
    cell = table.cell(2, 0)
    cell.text = "A nested table below"
    inner = cell.add_table(55, 2)
    inner.style = document.styles["Table Grid"]
    for r in range(55):
        inner.cell(r, 0).text = f"Inner row {r + 1}"
        inner.cell(r, 1).text = sentence(ENGLISH, r, 4)
    table.cell(2, 1).text = "Beside the nested table"
    document.add_paragraph("After the table. " + sentence(ENGLISH, 3, 20))
    document.save(out)


def png(width, height, rgb):
    """A PNG of one colour."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


WPG = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"
PIC = "http://schemas.openxmlformats.org/drawingml/2006/picture"


def group_picture(n, rid, x, width, height):
    return (
        f'<pic:pic><pic:nvPicPr><pic:cNvPr id="{n}" name="Logo {n}"/><pic:cNvPicPr/></pic:nvPicPr>'
        f'<pic:blipFill><a:blip r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
        f'<pic:spPr><a:xfrm><a:off x="{x}" y="0"/><a:ext cx="{width}" cy="{height}"/></a:xfrm>'
        '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>'
    )


def group_cover(out):
    document = docx.Document()
    holder = document.add_paragraph()
    # The pictures go in as the package holds them; the group names them by relationship.
    ids = [
        document.part.get_or_add_image(io.BytesIO(png(80, 40, colour)))[0]
        for colour in ((200, 40, 40), (40, 120, 200))
    ]
    width, height = 5486400, 2286000
    logo = (1828800, 914400)
    holder._p.append(
        parse_xml(
            f'<w:r {nsdecls("w", "wp", "a", "r")} xmlns:wps="{WPS}" xmlns:wpg="{WPG}" '
            f'xmlns:pic="{PIC}"><w:drawing>'
            '<wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" '
            'relativeHeight="251659264" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
            '<wp:simplePos x="0" y="0"/>'
            '<wp:positionH relativeFrom="margin"><wp:align>center</wp:align></wp:positionH>'
            '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
            f'<wp:extent cx="{width}" cy="{height}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>'
            '<wp:wrapTopAndBottom/><wp:docPr id="1" name="Group 1"/><wp:cNvGraphicFramePr/>'
            f'<a:graphic><a:graphicData uri="{WPG}"><wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>'
            f'<a:xfrm><a:off x="0" y="0"/><a:ext cx="{width}" cy="{height}"/>'
            f'<a:chOff x="0" y="0"/><a:chExt cx="{width}" cy="{height}"/></a:xfrm></wpg:grpSpPr>'
            + group_picture(2, ids[0], 0, *logo)
            + group_picture(3, ids[1], width - logo[0], *logo)
            + '<wps:wsp><wps:cNvPr id="4" name="Ribbon 4"/><wps:cNvSpPr/><wps:spPr>'
            f'<a:xfrm><a:off x="0" y="1188720"/><a:ext cx="{width}" cy="1097280"/></a:xfrm>'
            '<a:prstGeom prst="ribbon2"><a:avLst/></a:prstGeom>'
            '<a:solidFill><a:srgbClr val="4472C4"/></a:solidFill></wps:spPr>'
            '<wps:txbx><w:txbxContent><w:p><w:pPr><w:jc w:val="center"/></w:pPr>'
            "<w:r><w:t>Annual report of the regional network</w:t></w:r></w:p></w:txbxContent>"
            '</wps:txbx><wps:bodyPr rot="0" vert="horz" wrap="square" anchor="ctr"><a:noAutofit/>'
            "</wps:bodyPr></wps:wsp></wpg:wgp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
        )
    )
    document.add_paragraph("Prepared for the board, " + sentence(ENGLISH, 1, 8))
    document.add_page_break()
    for i in range(40):
        document.add_paragraph(sentence(ENGLISH, i, 30 + i % 20))
    document.save(out)


DOCUMENTS = {
    "rtl-tables": lambda out: rtl_document(out, 1450, 4),
    "rtl-text": lambda out: rtl_document(out, 420, 0),
    "rtl-report": rtl_report,
    "two-columns-lists": two_columns,
    "two-columns-article": article,
    "lists": lists,
    "wide-tables": wide_tables,
    "theme-fonts": theme_fonts,
    "japanese-grid": japanese_grid,
    "framed-footer": framed_footer,
    "tall-rows": tall_rows,
    "group-cover": group_cover,
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name in sys.argv[2:] or DOCUMENTS:
        DOCUMENTS[name](os.path.join(out, name + ".docx"))


if __name__ == "__main__":
    main()
