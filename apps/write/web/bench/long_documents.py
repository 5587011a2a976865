"""Writes the long documents the page's benchmark against the real core
opens, through python-docx as bench/docx/python_docx_document.py does: a
numbered list whose items are python-docx's "List Number" paragraphs (one
list, labelled 1. to N.), a contract of body paragraphs with a numbered
clause every 50, a "Table Grid" table of 500 rows and 4 columns, and plain
paragraphs as the control.

    long_documents.py <out.docx> list <items>
    long_documents.py <out.docx> contract <paragraphs>
    long_documents.py <out.docx> table <rows>
    long_documents.py <out.docx> plain <paragraphs>

Debian's own interpreter: /usr/bin/python3 has python3-docx.
"""
import sys

import docx

TEXT = "with some ordinary text in it, as a report or a set of minutes has."


def main():
    out, kind, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    document = docx.Document()
    if kind == "list":
        document.add_paragraph("Before the list.")
        for i in range(count):
            document.add_paragraph(f"Item {i + 1} of the list, {TEXT}", style="List Number")
        document.add_paragraph("After the list.")
    elif kind == "contract":
        clause = 0
        for i in range(count):
            if i % 50 == 0:
                clause += 1
                document.add_paragraph(f"Clause {clause} of the contract", style="List Number")
            else:
                document.add_paragraph(f"Paragraph {i + 1} of the contract, {TEXT}")
    elif kind == "table":
        document.add_paragraph("Before the table.")
        table = document.add_table(rows=count, cols=4)
        table.style = "Table Grid"
        for r, row in enumerate(table.rows):
            for c, cell in enumerate(row.cells):
                cell.text = f"Row {r + 1} column {c + 1}"
        document.add_paragraph("After the table.")
    elif kind == "plain":
        for i in range(count):
            document.add_paragraph(f"Paragraph {i + 1} of the document, {TEXT}")
    else:
        raise SystemExit(f"unknown kind {kind}")
    document.save(out)


if __name__ == "__main__":
    main()
