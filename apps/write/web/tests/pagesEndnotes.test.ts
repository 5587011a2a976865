// Endnotes at section ends: the groups of a document, their place in the
// flow, how pages break through them, and what the display and the sheets
// take from them.
import { describe, expect, it } from 'vitest';
import { documentNode } from '../src/write/convert/toEditor';
import type { Block, DocumentData } from '../src/write/model/types';
import { bodyBlocks } from '../src/write/pages/blocks';
import { firstChangedUnit } from '../src/write/pages/changes';
import { bodySpacers, endnoteGroups, placedEndnotes } from '../src/write/pages/endnotes';
import { buildFlow } from '../src/write/pages/flow';
import { buildLayout } from '../src/write/pages/layout';
import { columnsOf, paginate } from '../src/write/pages/paginate';
import { buildPrintDocument } from '../src/write/pages/print';
import type {
  BlockMeasure,
  EndnoteGroup,
  Flow,
  NoteMeasure,
  PaginateResult,
} from '../src/write/pages/types';
import { sharedSchema } from '../src/write/schema/extensions';
import { inputs, layoutInput, options, para, plain, type Doc } from './pagesFixtures';

const schema = sharedSchema();

/** An endnote of `lines` lines of 10 px, whose lines begin at known places in the notes block. */
function endnote(id: number, lines: number): NoteMeasure {
  return {
    id,
    height: lines * 10,
    lines: Array.from({ length: lines }, (_, i) => ({
      top: i * 10,
      bottom: (i + 1) * 10,
      at: id * 100 + i,
    })),
  };
}

function notesBlock(endnotes: NoteMeasure[]): BlockMeasure {
  return {
    kind: 'notes',
    height: 0,
    mt: 0,
    mb: 0,
    items: [],
    paras: [],
    pad: 0,
    footnotes: [],
    endnotes,
  };
}

function build(doc: Doc, groups: EndnoteGroup[], previous?: Flow) {
  return buildFlow(inputs(doc), () => 'page', 'k', previous, groups);
}

function layout(doc: Doc, groups: EndnoteGroup[]) {
  const flow = build(doc, groups);
  return { flow, result: paginate(flow, options()) };
}

/** Section 0: two blocks; section 1: one; section 2: one; then the notes. */
const threeSections = (endnotes: NoteMeasure[]): Doc => ({
  blocks: [
    para({ lines: 2 }),
    para({ lines: 1, sectionEnd: 1 }),
    para({ lines: 1, sectionEnd: 2 }),
    para({ lines: 2 }),
    notesBlock(endnotes),
  ],
  sections: [0, 0, 1, 2, 2],
});

describe('endnote groups of a document', () => {
  const ref = (id: number, kind: 'foot' | 'end' = 'end') => ({
    kind: 'noteRef' as const,
    value: { id, kind },
  });
  const p = (id: number, refs: ReturnType<typeof ref>[], sectionEnd?: number): Block => ({
    kind: 'paragraph',
    value: { id, inlines: refs, ...(sectionEnd !== undefined ? { props: { sectionEnd } } : {}) },
  });
  const groupsOf = (body: Block[]) => {
    const data: DocumentData = {
      body,
      sections: [{ id: 1 }, { id: 2 }, { id: 3 }],
      notes: [7, 8, 9, 4, 5].map((id) => ({ id, kind: 'end' as const, blocks: [] })),
    } as DocumentData;
    const doc = documentNode(schema, data);
    return endnoteGroups(bodyBlocks(doc, 3));
  };

  it('lists each section holding references, its endnotes in reference order, each once', () => {
    const body = [
      p(1, [ref(9), ref(4, 'foot'), ref(7)]),
      p(2, [ref(9)], 1),
      // The second section has no endnote references.
      p(3, [ref(4, 'foot')], 2),
      p(4, [ref(8), ref(7), ref(5)]),
    ];
    expect(groupsOf(body)).toEqual([
      { section: 0, ids: [9, 7] },
      { section: 2, ids: [8, 5] },
    ]);
  });

  it('is empty without endnote references', () => {
    expect(groupsOf([p(1, [ref(4, 'foot')])])).toEqual([]);
  });
});

describe('endnote groups in the flow', () => {
  it('places each group after its section: a 14 px separator, then the notes', () => {
    const flow = build(threeSections([endnote(1, 2), endnote(2, 0), endnote(3, 1)]), [
      { section: 0, ids: [1, 2] },
      { section: 2, ids: [3] },
    ]);
    // Section 0 ends at 60; its group: separator 60-74, note 1 74-94, note 2 (no lines) 94-94.
    expect(flow.endGroups).toEqual([
      { section: 0, first: 3, last: 6, height: 34, next: 7 },
      { section: 2, first: 10, last: 11, height: 24, next: -1 },
    ]);
    const unit = (i: number) => {
      const u = flow.units[i]!;
      return [u.kind, u.top, u.bottom, u.section, u.para, flow.blocks[u.block]!.note];
    };
    expect([3, 4, 5, 6, 7, 10, 11].map(unit)).toEqual([
      ['atom', 60, 74, 0, -1, 0],
      ['line', 74, 84, 0, -1, 1],
      ['line', 84, 94, 0, -1, 1],
      // An endnote without lines is one atom of its height.
      ['atom', 94, 94, 0, -1, 2],
      // Section 1 starts after the group, and still on a new page.
      ['line', 94, 114, 1, 2, undefined],
      ['atom', 154, 168, 2, -1, 0],
      ['line', 168, 178, 2, -1, 3],
    ]);
    expect(flow.units[7]!.breakBefore).toBe('page');
    // The group's units stand where the section ends; the blocks of the inputs keep their indices.
    expect(flow.units[3]!.at).toEqual(flow.units[7]!.at);
    expect(flow.blocks.slice(0, 5).every((b) => b.note === undefined)).toBe(true);
    expect(flow.blocks.length).toBe(5 + 5);
    expect(flow.end).toBe(178);
  });

  it('leaves the flow as it was when there are no groups', () => {
    const doc = threeSections([endnote(1, 2)]);
    const withNone = build(doc, []);
    expect(withNone.endGroups).toEqual([]);
    expect(plain(withNone.units)).toEqual(plain(buildFlow(inputs(doc), () => 'page', 'k').units));
  });
});

describe('breaking pages through endnote groups', () => {
  // Nine lines of body, then a group of a separator and notes of 6 and 14 lines (214 px), then a section.
  const doc: Doc = {
    blocks: [
      para({ lines: 8, flow: { widowControl: false } }),
      para({ lines: 1, sectionEnd: 1 }),
      para({ lines: 3 }),
      notesBlock([endnote(1, 6), endnote(2, 14)]),
    ],
    sections: [0, 0, 1, 1],
  };
  const groups = [{ section: 0, ids: [1, 2] }];
  const { flow, result } = layout(doc, groups);
  const notesPos = flow.inputs[3]!.pos;

  it('splits a group across pages and keeps the separator with the first note', () => {
    expect(flow.endGroups).toEqual([{ section: 0, first: 9, last: 29, height: 214, next: 30 }]);
    // The separator fits below the ninth line (194 px) but no note line does; note 2 breaks
    // after 12 of its lines; the next section starts on a page of its own.
    expect(result.pages.map((p) => [p.start, p.end])).toEqual([
      [0, 9],
      [9, 28],
      [28, 30],
      [30, 33],
    ]);
    const sheets = buildLayout(layoutInput(flow, result)).sheets;
    expect(sheets.map((s) => s.endSeps)).toEqual([[], [result.vtop[9]], [], []]);
    // Each endnote's piece on a page is a fragment of its own block.
    const notesOn = (page: number) =>
      columnsOf(flow, result, result.pages[page]!)[0]!.fragments.map((f) => [
        flow.blocks[f.block]!.note,
        f.to - f.from,
      ]);
    expect(notesOn(1)).toEqual([
      [0, 1],
      [1, 6],
      [2, 12],
    ]);
    expect(notesOn(2)).toEqual([[2, 2]]);
  });

  it('leaves the group room in the body with one spacer, and lays the notes over it', () => {
    const inside = result.spacers.filter((s) => s.unit >= 9 && s.unit <= 29);
    expect(inside.map((s) => [s.unit, s.height])).toEqual([
      [9, 136],
      [28, 122],
    ]);
    const spacers = bodySpacers(flow, result.spacers);
    expect(spacers.map((s) => [s.unit, s.at, s.height])).toEqual([
      // Where section 1 begins: the group, its page spacers, then the section's own page break.
      [30, { kind: 'block', pos: flow.inputs[2]!.pos }, 214 + 136 + 122],
      [30, { kind: 'block', pos: flow.inputs[2]!.pos }, 296],
    ]);
    // Tops in the editor: the first line's place on its page; note 2 is taken on on page 3
    // by a spacer before its 13th line.
    expect(placedEndnotes(flow, result)).toEqual([
      { id: 1, top: result.vtop[10]! - result.origin, spacers: [] },
      {
        id: 2,
        top: result.vtop[16]! - result.origin,
        spacers: [{ pos: notesPos + 200 + 12, height: 122, page: 2 }],
      },
    ]);
  });

  it('prints each endnote piece at its place on its page, and the separator line', () => {
    const record = buildLayout(layoutInput(flow, result));
    const editor = document.createElement('div');
    editor.innerHTML =
      '<p>body</p><div class="notes-area">' +
      '<div class="note note-paged note-paged-end" data-note-kind="end" data-note-id="1" style="top: 5px"><p>one</p></div>' +
      '<div class="note note-paged note-paged-end" data-note-kind="end" data-note-id="2" style="top: 9px"><p>two</p></div></div>';
    const body = editor.firstElementChild!;
    const pages = buildPrintDocument(editor, record, (pos) =>
      pos < notesPos ? body : editor.lastElementChild,
    ).pages.map((html) => {
      const page = document.createElement('div');
      page.innerHTML = html;
      return page;
    });
    const pieces = (i: number) =>
      [...pages[i]!.querySelectorAll<HTMLElement>('.fny-write-piece')].map((p) => {
        const content = p.firstElementChild as HTMLElement;
        return [
          content.textContent,
          parseFloat(p.style.top),
          parseFloat(p.style.height),
          parseFloat(content.style.marginTop),
        ];
      });
    const sheet = record.sheets[1]!;
    // Page 2: the separator's room prints nothing; note 1 whole and note 2's first 12 lines.
    expect(pieces(1)).toEqual([
      ['one', result.vtop[10]! - sheet.top, 60, 0],
      ['two', result.vtop[16]! - sheet.top, 120, 0],
    ]);
    // Page 3: the rest of note 2, shifted up by what page 2 showed.
    expect(pieces(2)).toEqual([['two', result.vtop[28]! - record.sheets[2]!.top, 20, -120]]);
    const seps = [...pages[1]!.querySelectorAll<HTMLElement>('.fny-write-note-sep')];
    expect(seps.map((e) => parseFloat(e.style.top))).toEqual([sheet.endSeps[0]! - sheet.top + 5]);
    // The printed notes carry no paged placement of the screen.
    expect(pages[1]!.querySelector('.note-paged, .note-paged-end, [style*="top: 5px"]')).toBeNull();
  });

  it('places a group that ends the document before the end of the body', () => {
    const last = layout({ ...doc, sections: [0, 0, 0, 0] }, groups);
    const g = last.flow.endGroups[0]!;
    expect(g).toMatchObject({ first: 12, next: -1 });
    expect(bodySpacers(last.flow, last.result.spacers).at(-1)).toEqual({
      at: { kind: 'block', pos: notesPos },
      height: expect.any(Number),
      kind: 'page',
      unit: -1,
    });
  });
});

describe('resuming pagination with endnote groups', () => {
  const docOf = (extra: number): Doc => ({
    blocks: [
      para({ lines: 6 }),
      para({ lines: 4 + extra, sectionEnd: 1 }),
      para({ lines: 12 }),
      notesBlock([endnote(1, 3), endnote(2, 4)]),
    ],
    sections: [0, 0, 1, 1],
  });
  const groups = [{ section: 0, ids: [1, 2] }];

  const resumed = (previous: { flow: Flow; result: PaginateResult }, doc: Doc) => {
    const flow = build(doc, groups, previous.flow);
    const firstChanged = firstChangedUnit(previous.flow, flow);
    return {
      firstChanged,
      flow,
      result: paginate(flow, options({ resume: { previous: previous.result, firstChanged } })),
    };
  };

  it('falls back to a full run, equal to one from nothing', () => {
    const before = layout(docOf(0), groups);
    const after = resumed(before, docOf(3));
    expect(after.firstChanged).toBe(0);
    expect(after.flow.reuse).toBeUndefined();
    const full = layout(docOf(3), groups);
    expect(plain(after.result)).toEqual(plain(full.result));
  });

  it('falls back when the groups are gone', () => {
    const before = layout(docOf(0), groups);
    const flow = build(docOf(0), [], before.flow);
    expect(flow.reuse).toBeUndefined();
    expect(firstChangedUnit(before.flow, flow)).toBe(0);
  });
});
