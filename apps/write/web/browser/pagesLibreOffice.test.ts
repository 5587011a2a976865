// Page counts against LibreOffice. Each test document is described once and
// written both as a .docx file (for LibreOffice, which converts all of them
// to PDF in one call) and as the model JSON the page receives from the
// native side (through the fake bridge). The page must show as many pages as
// LibreOffice prints, within one page, for documents of text, lists and
// tables (also a table whose rows skip a grid column before their cells);
// for the others (sections, landscape pages, columns, footnotes) the
// differences are listed in the test's output. The page's own print of the
// layout must have as many pages as it shows.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { builtInStyles } from '../tests/fixtures/styles';
import { openPage, useBrowser } from './harness';

const chromium = useBrowser();

interface SectionSpec {
  landscape?: boolean;
  columns?: number;
  paragraphs: string[];
  kind?: 'nextPage' | 'continuous';
}

interface DocSpec {
  name: string;
  /** Documents of text, lists and tables must match within one page. */
  strict: boolean;
  sections: SectionSpec[];
  /** A footnote on every n-th paragraph. */
  footnoteEvery?: number;
  /** With `skip`, every row leaves the narrow first grid column empty. */
  table?: { rows: number; after: number; skip?: boolean };
}

const WORDS =
  'the quick brown fox jumps over the lazy dog while seven wise owls ' +
  'watch from a tall old tree near the quiet river bank at dusk';
function text(i: number, words: number): string {
  const all = WORDS.split(' ');
  const out: string[] = [];
  for (let k = 0; k < words; k++) out.push(all[(i * 7 + k) % all.length]!);
  return `${i}. ${out.join(' ')}.`;
}
const paragraphs = (from: number, n: number, words: (i: number) => number) =>
  Array.from({ length: n }, (_, k) => text(from + k, words(from + k)));

const DOCS: DocSpec[] = [
  {
    name: 'text',
    strict: true,
    sections: [{ paragraphs: paragraphs(1, 160, (i) => 8 + ((i * 13) % 60)) }],
  },
  {
    name: 'short-lines',
    strict: true,
    sections: [{ paragraphs: paragraphs(1, 300, () => 4) }],
  },
  {
    name: 'table',
    strict: true,
    sections: [{ paragraphs: paragraphs(1, 60, (i) => 10 + ((i * 5) % 30)) }],
    table: { rows: 40, after: 20 },
  },
  {
    name: 'table-grid-before',
    strict: true,
    sections: [{ paragraphs: paragraphs(1, 30, (i) => 10 + ((i * 5) % 30)) }],
    table: { rows: 40, after: 10, skip: true },
  },
  {
    name: 'landscape-section',
    strict: false,
    sections: [
      { paragraphs: paragraphs(1, 50, (i) => 20 + (i % 25)) },
      { landscape: true, paragraphs: paragraphs(51, 50, (i) => 20 + (i % 25)) },
      { paragraphs: paragraphs(101, 30, (i) => 20 + (i % 25)) },
    ],
  },
  {
    name: 'footnotes',
    strict: false,
    sections: [{ paragraphs: paragraphs(1, 90, (i) => 15 + (i % 30)) }],
    footnoteEvery: 6,
  },
  {
    name: 'two-columns',
    strict: false,
    sections: [
      { paragraphs: paragraphs(1, 10, () => 30) },
      { kind: 'continuous', columns: 2, paragraphs: paragraphs(11, 12, () => 25) },
      { kind: 'continuous', paragraphs: paragraphs(23, 10, () => 30) },
    ],
  },
];

const A4 = { width: 11906, height: 16838 };
const MARGINS = { top: 1440, bottom: 1440, left: 1440, right: 1440, header: 708, footer: 708 };

// ---- Model JSON -------------------------------------------------------------

function toModel(spec: DocSpec): DocumentData {
  let id = 1;
  let note = 1000;
  const body: Block[] = [];
  const notes: DocumentData['notes'] = [];
  const paraBlock = (t: string, index: number, sectionEnd?: number): Block => {
    const inlines: unknown[] = [{ kind: 'run', value: { text: t } }];
    if (spec.footnoteEvery && index % spec.footnoteEvery === 0) {
      const n = note++;
      inlines.push({ kind: 'noteRef', value: { id: n, kind: 'foot' } });
      notes.push({
        id: n,
        kind: 'foot',
        blocks: [
          {
            kind: 'paragraph',
            value: { id: id++, inlines: [{ kind: 'run', value: { text: `Note ${n}: ${t}` } }] },
          },
        ],
      } as never);
    }
    return {
      kind: 'paragraph',
      value: {
        id: id++,
        inlines: inlines as never,
        ...(sectionEnd !== undefined ? { props: { sectionEnd } as never } : {}),
      },
    };
  };
  let index = 0;
  spec.sections.forEach((section, s) => {
    section.paragraphs.forEach((t, k) => {
      index++;
      const last = k === section.paragraphs.length - 1 && s < spec.sections.length - 1;
      body.push(paraBlock(t, index, last ? s + 1 : undefined));
      if (spec.table && s === 0 && index === spec.table.after)
        body.push(tableBlock(spec, () => id++));
    });
  });
  return {
    body,
    numbering: { defs: [] },
    // The engine's own style sheet: Calibri 11 pt, 8 pt after, 1.08 lines, as the .docx has.
    styles: builtInStyles,
    page: { ...A4, margins: MARGINS },
    sections: spec.sections.map((section, s) => ({
      id: s + 1,
      kind: section.kind ?? 'nextPage',
      page: pageOf(section),
      ...(section.columns
        ? { columns: { count: section.columns, equal: true, spacing: 720 } as never }
        : {}),
    })),
    ...(notes.length > 0 ? { notes } : {}),
  };
}

function pageOf(section: SectionSpec) {
  return section.landscape
    ? { width: A4.height, height: A4.width, margins: MARGINS, orientation: 'landscape' }
    : { ...A4, margins: MARGINS };
}

/**
 * The table's grid (twips) and each row's cells: three equal columns, or
 * with `skip` a narrow empty first column, three narrow number columns and
 * a wide one of text, as forms with bit tables have.
 */
function tableShape(spec: DocSpec) {
  const { rows, skip = false } = spec.table!;
  const grid = skip ? [100, 300, 300, 300, 8026] : [3000, 3000, 3026];
  const texts = (r: number) =>
    skip
      ? [
          String(r % 2),
          String((r >> 1) % 2),
          String((r >> 2) % 2),
          `Row ${r} holds the value named here`,
        ]
      : [0, 1, 2].map((c) => `Row ${r} cell ${c}`);
  const widths = skip ? grid.slice(1) : grid;
  return {
    grid,
    skip,
    rows: Array.from({ length: rows }, (_, r) =>
      texts(r).map((text, c) => ({ text, width: widths[c]! })),
    ),
  };
}

function tableBlock(spec: DocSpec, nextId: () => number): Block {
  const shape = tableShape(spec);
  const rows = shape.rows.map((cells) => ({
    id: nextId(),
    ...(shape.skip ? { props: { gridBefore: 1 } } : {}),
    cells: cells.map(({ text, width }) => ({
      id: nextId(),
      props: { width: { kind: 'twips', value: width } },
      blocks: [
        {
          kind: 'paragraph',
          value: { id: nextId(), inlines: [{ kind: 'run', value: { text } }] },
        },
      ],
    })),
  }));
  return {
    kind: 'table',
    value: { id: nextId(), props: { colWidths: shape.grid }, rows },
  } as never;
}

// ---- DOCX -------------------------------------------------------------------

const esc = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

function sectPr(section: SectionSpec): string {
  const p = pageOf(section);
  const orient = section.landscape ? ' w:orient="landscape"' : '';
  const type = section.kind === 'continuous' ? '<w:type w:val="continuous"/>' : '';
  const cols = section.columns ? `<w:cols w:num="${section.columns}" w:space="720"/>` : '';
  return (
    `<w:sectPr>${type}<w:pgSz w:w="${p.width}" w:h="${p.height}"${orient}/>` +
    `<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/>` +
    `${cols}</w:sectPr>`
  );
}

function toDocx(spec: DocSpec): Buffer {
  let body = '';
  let notes = '';
  let note = 1;
  let index = 0;
  const run = (t: string) => `<w:r><w:t xml:space="preserve">${esc(t)}</w:t></w:r>`;
  // A section's properties sit in its last paragraph; the last section's close the body.
  const next = (s: number) => spec.sections[s + 1];
  spec.sections.forEach((section, s) => {
    section.paragraphs.forEach((t, k) => {
      index++;
      let ref = '';
      if (spec.footnoteEvery && index % spec.footnoteEvery === 0) {
        const n = note++;
        ref = `<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="${n}"/></w:r>`;
        notes += `<w:footnote w:id="${n}"><w:p><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/><w:rPr><w:sz w:val="20"/></w:rPr></w:pPr>${run(`Note ${n}: ${t}`)}</w:p></w:footnote>`;
      }
      const last = k === section.paragraphs.length - 1 && next(s);
      // A section's own properties (with how it starts) end it.
      const ppr = last ? `<w:pPr>${sectPr(section)}</w:pPr>` : '';
      body += `<w:p>${ppr}${run(t)}${ref}</w:p>`;
      if (spec.table && s === 0 && index === spec.table.after) {
        const shape = tableShape(spec);
        const before = shape.skip
          ? `<w:trPr><w:gridBefore w:val="1"/><w:wBefore w:w="${shape.grid[0]}" w:type="dxa"/></w:trPr>`
          : '';
        const rows = shape.rows
          .map(
            (cells) =>
              `<w:tr>${before}` +
              cells
                .map(
                  ({ text, width }) =>
                    `<w:tc><w:tcPr><w:tcW w:w="${width}" w:type="dxa"/></w:tcPr><w:p>${run(text)}</w:p></w:tc>`,
                )
                .join('') +
              '</w:tr>',
          )
          .join('');
        body +=
          `<w:tbl><w:tblPr><w:tblW w:w="9026" w:type="dxa"/><w:tblBorders>` +
          ['top', 'left', 'bottom', 'right', 'insideH', 'insideV']
            .map((b) => `<w:${b} w:val="single" w:sz="4" w:space="0" w:color="auto"/>`)
            .join('') +
          `</w:tblBorders><w:tblLayout w:type="fixed"/><w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr>` +
          `<w:tblGrid>${shape.grid.map((w) => `<w:gridCol w:w="${w}"/>`).join('')}</w:tblGrid>${rows}</w:tbl>`;
      }
    });
  });
  const document =
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document ${W} ` +
    `xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>${body}` +
    `${sectPr(spec.sections.at(-1)!)}</w:body></w:document>`;
  const styles =
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles ${W}><w:docDefaults>` +
    `<w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" w:cs="Calibri"/>` +
    `<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-GB"/></w:rPr></w:rPrDefault>` +
    `<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>` +
    `</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>` +
    `<w:qFormat/></w:style><w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>` +
    `<w:tblPr><w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style></w:styles>`;
  const settings = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:settings ${W}><w:defaultTabStop w:val="720"/><w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat></w:settings>`;
  const files: [string, string][] = [
    [
      '[Content_Types].xml',
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
        `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>` +
        `<Default Extension="xml" ContentType="application/xml"/>` +
        `<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>` +
        `<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>` +
        `<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>` +
        (notes
          ? `<Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/>`
          : '') +
        `</Types>`,
    ],
    [
      '_rels/.rels',
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
        `<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>`,
    ],
    [
      'word/_rels/document.xml.rels',
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
        `<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>` +
        `<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>` +
        (notes
          ? `<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes" Target="footnotes.xml"/>`
          : '') +
        `</Relationships>`,
    ],
    ['word/document.xml', document],
    ['word/styles.xml', styles],
    ['word/settings.xml', settings],
  ];
  if (notes)
    files.push([
      'word/footnotes.xml',
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:footnotes ${W}>` +
        `<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>` +
        `<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>` +
        `${notes}</w:footnotes>`,
    ]);
  return zip(files);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(data: Buffer): number {
  let c = 0xffffffff;
  for (const b of data) c = CRC_TABLE[(c ^ b) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** A zip archive of deflated entries. */
function zip(files: [string, string][]): Buffer {
  const locals: Buffer[] = [];
  const centrals: Buffer[] = [];
  let offset = 0;
  for (const [name, content] of files) {
    const data = Buffer.from(content, 'utf8');
    const packed = deflateRawSync(data);
    const fileName = Buffer.from(name, 'utf8');
    const header = Buffer.alloc(30);
    header.writeUInt32LE(0x04034b50, 0);
    header.writeUInt16LE(20, 4);
    header.writeUInt16LE(8, 8);
    header.writeUInt32LE(crc32(data), 14);
    header.writeUInt32LE(packed.length, 18);
    header.writeUInt32LE(data.length, 22);
    header.writeUInt16LE(fileName.length, 26);
    locals.push(header, fileName, packed);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(8, 10);
    central.writeUInt32LE(crc32(data), 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(fileName.length, 28);
    central.writeUInt32LE(offset, 42);
    centrals.push(central, fileName);
    offset += header.length + fileName.length + packed.length;
  }
  const size = centrals.reduce((s, b) => s + b.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(files.length, 8);
  end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(size, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, ...centrals, end]);
}

// ---- The comparison -----------------------------------------------------------

const pdfPageCount = (file: string) =>
  Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))?.[1] ?? 0);

let dir = '';
const office = new Map<string, number>();

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), 'fennory-lo-'));
  const files = DOCS.map((d) => {
    const file = join(dir, `${d.name}.docx`);
    writeFileSync(file, toDocx(d));
    return file;
  });
  const out = join(dir, 'pdf');
  mkdirSync(out);
  // One LibreOffice run for every document, with a profile of its own.
  execFileSync(
    'soffice',
    [
      `-env:UserInstallation=file://${join(dir, 'profile')}`,
      '--headless',
      '--convert-to',
      'pdf',
      '--outdir',
      out,
      ...files,
    ],
    { stdio: 'ignore', timeout: 120000 },
  );
  for (const d of DOCS) office.set(d.name, pdfPageCount(join(out, `${d.name}.pdf`)));
}, 150000);

afterAll(() => rmSync(dir, { recursive: true, force: true }));

async function shownPages(page: Page): Promise<number> {
  const count = () =>
    page.evaluate(
      () =>
        (
          document.querySelector('[data-testid="editor"]') as HTMLElement & {
            fennoryLayout?: { sheets: unknown[] } | null;
          }
        ).fennoryLayout?.sheets.length ?? 0,
    );
  await expect.poll(count, { timeout: 20000 }).toBeGreaterThan(0);
  // Until the follow-up runs and font loading are over.
  let last = -1;
  for (let i = 0; i < 20; i++) {
    const runs = await page.evaluate(
      () =>
        (
          document.querySelector('[data-testid="editor"]') as HTMLElement & {
            fennoryPaginationLog?: unknown[];
          }
        ).fennoryPaginationLog?.length ?? 0,
    );
    if (runs === last) break;
    last = runs;
    await page.waitForTimeout(400);
  }
  return count();
}

describe('page counts against LibreOffice', () => {
  const differences: string[] = [];
  afterAll(() => {
    console.log(
      'page counts (page / LibreOffice):\n' + (differences.join('\n') || '(no documents run)'),
    );
  });

  it.each(DOCS)('$name', async (spec) => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: toModel(spec),
      replies: { launch_pending: false },
    });
    const shown = await shownPages(page);
    const expected = office.get(spec.name) ?? 0;
    expect(expected).toBeGreaterThan(0);
    differences.push(
      `  ${spec.name}: ${shown} / ${expected}${shown === expected ? '' : ' (differs)'}`,
    );
    if (spec.strict) expect(Math.abs(shown - expected)).toBeLessThanOrEqual(1);
    // The print of the layout has as many pages as the screen shows.
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('fennory:print')));
    await expect
      .poll(() => page.locator('#fennory-print-root .fny-print-page').count())
      .toBe(shown);
    const file = join(dir, `${spec.name}-page.pdf`);
    writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    expect(pdfPageCount(file)).toBe(shown);
    await page.close();
  });
});
