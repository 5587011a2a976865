// Endnotes at section ends in Chromium: with the document setting on, each
// section's endnotes show after its text, below a separator, before the
// next section starts, a long one going on on the next page; the notes
// themselves stay in the notes container.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { openPage, useBrowser } from './harness';

const chromium = useBrowser();

const ref = (id: number) => ({ kind: 'noteRef', value: { id, kind: 'end' } });

function sectionedWithEndnotes(): DocumentData {
  const body: Block[] = [];
  for (let i = 1; i <= 44; i++) body.push(para(i, `First section paragraph ${i}.`));
  const withRefs = (id: number, refs: number[], text: string, props?: Record<string, unknown>) =>
    ({
      kind: 'paragraph',
      value: {
        id,
        inlines: [{ kind: 'run', value: { text } }, ...refs.map(ref)],
        ...(props ? { props } : {}),
      },
    }) as Block;
  body[2] = withRefs(3, [1], 'First section paragraph 3.');
  body.push(withRefs(51, [2], 'End of the first section.', { sectionEnd: 1 }));
  for (let i = 52; i <= 58; i++) body.push(para(i, `Second section paragraph ${i}.`));
  body.push(withRefs(59, [3], 'End of the second section.'));
  const page = {
    width: 11906,
    height: 16838,
    margins: { top: 1440, bottom: 1440, left: 1440, right: 1440, header: 708, footer: 708 },
  };
  const note = (id: number, text: string) => ({
    id,
    kind: 'end',
    blocks: [para(500 + id, text)],
  });
  return {
    body,
    numbering: { defs: [] },
    page,
    sections: [
      { id: 1, kind: 'nextPage', page },
      { id: 2, kind: 'nextPage', page },
    ],
    notes: [
      note(1, 'Endnote one of the first section.'),
      note(2, 'Endnote two of the first section, long enough for two pages. '.repeat(80)),
      note(3, 'Endnote of the second section.'),
    ],
    settings: { endnotesAtSectionEnd: true },
  } as DocumentData;
}

interface Shown {
  sheets: { top: number; bodyTop: number; bodyBottom: number; endSeps: number[] }[];
  endnotes: string;
  /** Tops relative to the page surface. */
  notes: Record<string, number>;
  /** The text lines of endnote 2. */
  lines: { top: number; bottom: number }[];
  paras: Record<string, number>;
  separators: number[];
}

function shown(page: Page): Promise<Shown | null> {
  return page.evaluate(() => {
    const editor = document.querySelector<HTMLElement>('[data-testid="editor"]') as
      (HTMLElement & { fennoryLayout?: { sheets: Shown['sheets'] } | null }) | null;
    const layout = editor?.fennoryLayout;
    if (!editor || !layout) return null;
    const base = editor.closest<HTMLElement>('.write-page')!.getBoundingClientRect().top;
    const notes: Record<string, number> = {};
    for (const n of editor.querySelectorAll<HTMLElement>('.note-paged-end'))
      notes[n.dataset.noteId!] = n.querySelector('p')!.getBoundingClientRect().top - base;
    const range = document.createRange();
    range.selectNodeContents(editor.querySelector('.note[data-note-id="2"] p')!);
    const lines = [...range.getClientRects()]
      // The spacer that takes the note on to the next page is no line.
      .filter((r) => r.height > 0 && r.height < 40)
      .map((r) => ({ top: r.top - base, bottom: r.bottom - base }));
    const paras: Record<string, number> = {};
    for (const p of editor.querySelectorAll('p'))
      if (!p.closest('.note')) paras[p.textContent!.trim()] = p.getBoundingClientRect().top - base;
    return {
      sheets: layout.sheets,
      endnotes: editor.dataset.endnotes ?? '',
      notes,
      lines,
      paras,
      separators: [...document.querySelectorAll('.page-endnote-sep')].map(
        (s) => s.getBoundingClientRect().top - base,
      ),
    };
  });
}

/** What is wrong with the display of the document, by name; empty when all is right. */
function problems(s: Shown | null): string[] {
  if (!s || s.sheets.length !== 3) return [`${s?.sheets.length ?? 0} sheets`];
  const [first, second, third] = s.sheets as [
    Shown['sheets'][number],
    Shown['sheets'][number],
    Shown['sheets'][number],
  ];
  const within = (y: number, sheet: Shown['sheets'][number]) =>
    y >= sheet.bodyTop - 3 && y < sheet.bodyBottom;
  const near = (a: number | undefined, b: number) => a !== undefined && Math.abs(a - b) < 4;
  const end1 = s.paras['End of the first section.']!;
  const onSheet = (sheet: Shown['sheets'][number]) => s.lines.filter((l) => within(l.top, sheet));
  const checks: [string, boolean][] = [
    ['marked', s.endnotes === 'section'],
    // The first section's notes follow its last paragraph on its page, in reference order.
    ['note 1 after the section', within(s.notes['1']!, first) && s.notes['1']! > end1],
    ['note 2 after note 1', within(s.notes['2']!, first) && s.notes['2']! > s.notes['1']!],
    // Endnote 2 goes on at the next page's body top; none of its lines crosses a body bottom.
    [
      'note 2 on two pages',
      onSheet(first).length > 0 && near(onSheet(second)[0]?.top, second.bodyTop),
    ],
    ['note 2 only there', onSheet(first).length + onSheet(second).length === s.lines.length],
    [
      'note 2 inside bodies',
      s.lines.every((l) =>
        s.sheets.some((sh) => l.top >= sh.bodyTop - 3 && l.bottom <= sh.bodyBottom + 1),
      ),
    ],
    // The second section starts on a page of its own, its endnote after its own end.
    ['section 2 on its page', near(s.paras['Second section paragraph 52.'], third.bodyTop)],
    [
      'note 3 after section 2',
      within(s.notes['3']!, third) && s.notes['3']! > s.paras['End of the second section.']!,
    ],
    // One separator per group, between the section's text and its notes.
    [
      'separators',
      s.sheets.map((sh) => sh.endSeps.length).join() === '1,0,1' && s.separators.length === 2,
    ],
    ['separator place', s.separators[0]! > end1 && s.separators[0]! < s.notes['1']!],
  ];
  return checks.filter(([, ok]) => !ok).map(([name]) => name);
}

describe('endnotes at section ends', () => {
  it("shows a section's endnotes after its text and before the next section", async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: sectionedWithEndnotes(),
      replies: { launch_pending: false },
    });
    await expect.poll(async () => problems(await shown(page)), { timeout: 20000 }).toEqual([]);
    await page.close();
  });
});
