// References edited in Chromium against the real core behind the loopback
// host: F9 refreshes a stale date field; Ctrl+Alt+F inserts a footnote that
// shows "1" at its reference and in the note; a table of contents over three
// headings is inserted from the References tab and updated after a fourth
// heading is added, its page numbers matching the pagination; a caption is
// inserted and a cross-reference to it; a link is set with Ctrl+K, text
// typed after it is plain, and the link is removed from the context menu;
// a symbol is inserted from the Insert tab's gallery. Each step is checked
// in the core's document. A second document shows a STYLEREF header that
// follows the headings page by page and footnotes numbered I on every page.
// Last, every dialog of references, notes and symbols is photographed in
// English and in German.
// Run by CTest:
//   node loopback_references.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
const shots = process.env.FENNORY_REFS_SHOTS ?? join(artifacts, 'references');
mkdirSync(shots, { recursive: true });

const run = (text) => ({ kind: 'run', value: { text } });
const para = (id, inlines, style) => ({
  kind: 'paragraph',
  value: { id, ...(style ? { props: { style } } : {}), inlines },
});
const pageBreak = { kind: 'break', value: 'page' };
const staleDate = {
  kind: 'field',
  value: {
    kind: { kind: 'date', value: { format: 'yyyy-MM-dd' } },
    cached: '2001-01-01',
  },
};

const body = [
  para(1, [run('Alpha')], 'Heading1'),
  para(2, [run('Date: '), staleDate]),
  para(3, [run('Beta')], 'Heading1'),
  para(4, [run('Body text')]),
  para(5, [pageBreak]),
  para(6, [run('Gamma')], 'Heading1'),
  para(7, [run('End.')]),
];

const textOf = (p) =>
  p.inlines
    .map((i) =>
      i.kind === 'run' ? i.value.text : i.kind === 'field' ? (i.value.cached ?? '') : '',
    )
    .join('');

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());
const core = async (page) => (await dispatch(page, { type: 'getDocument' })).ok.doc;
const paragraphs = (doc) => doc.body.filter((b) => b.kind === 'paragraph').map((b) => b.value);

/** Waits until the core's document satisfies `accept`; returns it. */
async function coreWhere(page, what, accept) {
  await idle(page);
  try {
    return await until(() => core(page), accept, what);
  } catch {
    // The whole document would drown the message; its body tells what went wrong.
    throw new Error(
      `timed out waiting for ${what}; body: ${JSON.stringify((await core(page)).body)}`,
    );
  }
}

/** Puts the caret into the text block with that id, at a character offset (or its end). */
async function caretIn(page, id, offset = null) {
  await page.evaluate(
    ([id, offset]) => {
      const view = window.__fennoryWrite.view;
      let target = null;
      view.state.doc.descendants((node, pos) => {
        if (target === null && node.isTextblock && node.attrs.id === id) target = { node, pos };
        return target === null;
      });
      if (!target) throw new Error('no block ' + id);
      const at = target.pos + 1 + (offset ?? target.node.content.size);
      const Selection = view.state.selection.constructor;
      view.dispatch(view.state.tr.setSelection(Selection.near(view.state.doc.resolve(at))));
      view.focus();
    },
    [id, offset],
  );
}

/** The page value of each heading as the pagination laid it out. */
const headingPages = (page) =>
  page.evaluate(() => {
    const layout = window.__refsLayout;
    const view = window.__fennoryWrite.view;
    const out = {};
    view.state.doc.descendants((node, pos) => {
      if (node.type.name !== 'heading') return true;
      let index = 0;
      for (let i = 0; i < layout.pageStarts.length; i++)
        if (layout.pageStarts[i] <= pos + 1) index = i;
      out[node.textContent] = layout.pages[index].value;
      return false;
    });
    return out;
  });

async function openDocument(page) {
  const doc = await core(page);
  await page.evaluate(
    ([doc]) => {
      window.__fennoryWrite.view.dom.addEventListener('fennory-layout', (e) => {
        window.__refsLayout = e.detail;
      });
      return window.__fennoryWrite.load(doc, 'References.docx');
    },
    [{ ...doc, body }],
  );
  await idle(page);
  await until(
    () => page.evaluate(() => !!window.__refsLayout),
    (v) => v,
    'a page layout',
  );
}

const today = () => {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
};

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewportSize({ width: 1500, height: 950 });
  await openReady(page, url, 'en');
  await openDocument(page);
  const editor = page.getByTestId('editor');

  // F9 with everything selected refreshes the stale date.
  await caretIn(page, 2, 2);
  await page.keyboard.press('Control+a');
  await page.keyboard.press('F9');
  const dated = await coreWhere(page, 'the date field refreshed', (doc) =>
    textOf(paragraphs(doc).find((p) => p.id === 2)).endsWith(today()),
  );
  assert.equal(textOf(paragraphs(dated).find((p) => p.id === 2)), 'Date: ' + today());

  // A footnote at the end of "Body text", numbered 1 at the reference and in the note.
  await caretIn(page, 4);
  await page.keyboard.press('Control+Alt+f');
  await coreWhere(page, 'a footnote', (doc) => (doc.notes ?? []).length === 1);
  await page.keyboard.type('A source');
  const noted = await coreWhere(page, 'the note text', (doc) =>
    (doc.notes ?? []).some((n) =>
      n.blocks.some((b) => b.kind === 'paragraph' && textOf(b.value).trim() === 'A source'),
    ),
  );
  assert.equal(noted.notes[0].kind, 'foot');
  assert.ok(
    paragraphs(noted)
      .find((p) => p.id === 4)
      .inlines.some((i) => i.kind === 'noteRef'),
  );
  await until(
    () =>
      page.evaluate(() => ({
        ref: document.querySelector('.tiptap-content sup.note-ref')?.getAttribute('data-n'),
        label: document.querySelector('.tiptap-content .note-label')?.textContent,
      })),
    (s) => s.ref === '1' && s.label === '1',
    'the note numbered 1 at both ends',
  );

  // A table of contents before the first heading, from the References tab.
  await caretIn(page, 1, 0);
  await page.getByRole('tab', { name: 'References' }).click();
  await page.getByTestId('toc-menu').click();
  await page.getByRole('menuitem', { name: 'Automatic table (3 levels)' }).click();
  const tocOf = (doc) => doc.body.find((b) => b.kind === 'toc')?.value;
  const pagesMatch = async (doc, count) => {
    const toc = tocOf(doc);
    if (!toc || toc.entries.length !== count) return false;
    const laid = await headingPages(page);
    return toc.entries.every((e) => laid[e.text] === e.page);
  };
  let withToc = await coreWhere(
    page,
    'a table of contents',
    (doc) => tocOf(doc)?.entries.length === 3,
  );
  await until(
    async () => pagesMatch((withToc = await core(page)), 3),
    (v) => v,
    "the TOC's pages to match the pagination",
  );
  assert.equal(withToc.body[0].kind, 'toc');
  assert.deepEqual(
    tocOf(withToc).entries.map((e) => e.text),
    ['Alpha', 'Beta', 'Gamma'],
  );

  // A fourth heading on a page of its own, then Update table.
  await caretIn(page, 7);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Control+Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Delta');
  await page.keyboard.press('Control+Alt+1');
  await coreWhere(page, 'the fourth heading', (doc) =>
    paragraphs(doc).some((p) => textOf(p) === 'Delta' && p.props?.style === 'Heading1'),
  );
  await page.getByRole('button', { name: 'Update table' }).click();
  let updated = null;
  await until(
    async () => pagesMatch((updated = await core(page)), 4),
    (v) => v,
    "the updated TOC's pages to match the pagination",
  );
  const pages = tocOf(updated).entries.map((e) => e.page);
  assert.ok(pages[3] > pages[2] && pages[2] > pages[1], 'later headings on later pages: ' + pages);

  // A caption under "Body text", then a cross-reference to it in "End.".
  await caretIn(page, 4, 2);
  await page.getByRole('button', { name: 'Insert Caption' }).click();
  const caption = page.getByTestId('caption-dialog');
  await until(
    () => caption.getByTestId('caption-prefix').textContent(),
    (t) => t === 'Figure 1',
    'the preview',
  );
  await caption.getByRole('textbox').first().fill(' A chart');
  await caption.getByTestId('caption-ok').click();
  const captioned = await coreWhere(page, 'the caption', (doc) =>
    paragraphs(doc).some((p) => textOf(p).includes('A chart') && p.props?.style === 'Caption'),
  );
  const captionPara = paragraphs(captioned).find((p) => textOf(p).includes('A chart'));
  assert.ok(captionPara.inlines.some((i) => i.kind === 'field' && i.value.kind.kind === 'seq'));
  await caretIn(page, 7);
  await page.getByRole('button', { name: 'Cross-reference' }).first().click();
  const xref = page.getByTestId('xref-dialog');
  await xref.getByLabel('Reference type').selectOption('caption:Figure');
  await xref.getByLabel('Insert reference to').selectOption('number');
  await xref.getByTestId('xref-insert').click();
  await xref.getByRole('button', { name: 'Close' }).click();
  const referenced = await coreWhere(page, 'the cross-reference', (doc) =>
    paragraphs(doc)
      .find((p) => p.id === 7)
      ?.inlines.some((i) => i.kind === 'field'),
  );
  const refField = paragraphs(referenced)
    .find((p) => p.id === 7)
    .inlines.find((i) => i.kind === 'field');
  assert.equal(refField.value.cached, 'Figure 1');

  // A link on "Body" with Ctrl+K, then removed from the context menu.
  await caretIn(page, 4, 0);
  await page.keyboard.press('Shift+Control+ArrowRight');
  await page.keyboard.press('Control+k');
  const link = page.getByTestId('link-dialog');
  await link.getByLabel('Address', { exact: true }).fill('www.example.org');
  await link.getByTestId('link-ok').click();
  const linked = await coreWhere(page, 'the link', (doc) =>
    paragraphs(doc)
      .find((p) => p.id === 4)
      .inlines.some(
        (i) => i.kind === 'run' && i.value.link?.target?.value === 'https://www.example.org',
      ),
  );
  assert.ok(linked);
  // The caret stands at the link's end: what is typed there is plain text.
  await page.keyboard.type('!');
  const typed = await coreWhere(page, 'the text typed after the link', (doc) =>
    paragraphs(doc)
      .find((p) => p.id === 4)
      .inlines.some((i) => i.kind === 'run' && i.value.text.startsWith('!')),
  );
  const runs = paragraphs(typed)
    .find((p) => p.id === 4)
    .inlines.filter((i) => i.kind === 'run');
  const after = runs.findIndex((i) => i.value.text.startsWith('!'));
  assert.ok(runs[after - 1].value.link, 'typed right after the link');
  assert.equal(runs[after].value.link, undefined, 'no link on the text typed after it');
  assert.equal(runs[after].value.style, undefined, 'nor the link style');
  await editor.locator('a.doc-link').first().click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Remove Link', exact: true }).click();
  await coreWhere(page, 'the link removed', (doc) =>
    paragraphs(doc)
      .find((p) => p.id === 4)
      .inlines.every((i) => i.kind !== 'run' || !i.value.link),
  );

  // The euro sign from the Insert tab's symbol gallery, at the end of "End.".
  await caretIn(page, 7);
  await page.getByRole('tab', { name: 'Insert', exact: true }).click();
  await page.getByTestId('insert-symbol').click();
  await page.locator('.fny-symbol-gallery').screenshot({ path: join(shots, 'symbol-gallery.png') });
  await page.locator('.fny-symbol-gallery-cell[title="U+20AC"]').click();
  await coreWhere(page, 'the symbol', (doc) =>
    textOf(paragraphs(doc).find((p) => p.id === 7)).endsWith('€'),
  );

  // Headers repeating the page's first level-1 heading, and footnotes
  // numbered in upper-case Roman numerals that restart on every page.
  const paged = await context.newPage();
  paged.on('pageerror', (error) => errors.push(String(error)));
  await paged.setViewportSize({ width: 1500, height: 950 });
  await openReady(paged, url, 'en');
  const blank = await core(paged);
  const noteRef = (id) => ({ kind: 'noteRef', value: { id, kind: 'foot' } });
  const chapter = {
    kind: 'field',
    value: {
      kind: { kind: 'styleRef', value: { style: 'Heading 1' } },
      cached: 'stale',
    },
  };
  const pagedDoc = {
    ...blank,
    body: [
      para(1, [run('Alpha')], 'Heading1'),
      para(2, [run('One'), noteRef(11)]),
      para(3, [pageBreak]),
      para(4, [run('Two'), noteRef(12)]),
      para(5, [pageBreak]),
      para(6, [run('Gamma')], 'Heading1'),
      para(7, [run('Three'), noteRef(13)]),
    ],
    notes: [11, 12, 13].map((id) => ({
      id,
      kind: 'foot',
      blocks: [para(id * 10, [run('n')])],
    })),
    sections: blank.sections.map((section) => ({
      ...section,
      headers: { default: [para(900, [run('Chapter: '), chapter])] },
      footnoteNumbering: { format: 'upperRoman', restart: 'eachPage' },
    })),
  };
  await paged.evaluate(
    ([doc]) => {
      window.__fennoryWrite.view.dom.addEventListener('fennory-layout', (e) => {
        window.__refsLayout = e.detail;
      });
      return window.__fennoryWrite.load(doc, 'Chapters.docx');
    },
    [pagedDoc],
  );
  await idle(paged);
  const sheets = await until(
    () =>
      paged.evaluate(() =>
        (window.__refsLayout?.sheets ?? []).map((s) => ({
          header: s.header,
          notes: s.notes.map((n) => n.n),
        })),
      ),
    (list) => list.length === 3 && list.every((s) => s.notes.length === 1),
    'three sheets with a footnote each',
  );
  assert.deepEqual(sheets, [
    { header: 'Chapter: Alpha', notes: ['I'] },
    { header: 'Chapter: Alpha', notes: ['I'] },
    { header: 'Chapter: Gamma', notes: ['I'] },
  ]);
  await until(
    () =>
      paged.evaluate(() => [
        document.querySelector('[data-testid="page-header"]')?.textContent,
        [...document.querySelectorAll('.tiptap-content sup.note-ref')].map((r) => r.dataset.n),
      ]),
    ([header, refs]) => header === 'Chapter: Alpha' && refs.join() === 'I,I,I',
    'the first header and the references as laid out',
  );
  await paged.screenshot({ path: join(shots, 'styleref-pages.png') });
  const stored = await core(paged);
  assert.equal(stored.sections[0].footnoteNumbering.restart, 'eachPage');
  await paged.close();

  // Every reference dialog, in English and in German, opened as a user would.
  const LABELS = {
    en: {
      insert: 'Insert',
      refs: 'References',
      bookmark: 'Bookmark',
      caption: 'Insert Caption',
      xref: 'Cross-reference',
      field: 'Field',
      moreFields: 'More fields',
      dateTime: 'Date & Time',
      notes: 'Footnote and Endnote…',
    },
    de: {
      insert: 'Einfügen',
      refs: 'Referenzen',
      bookmark: 'Textmarke',
      caption: 'Beschriftung einfügen',
      xref: 'Querverweis',
      field: 'Feld',
      moreFields: 'Weitere Felder',
      dateTime: 'Datum und Uhrzeit',
      notes: 'Fuß- und Endnote…',
    },
  };
  const photograph = async (p, lang) => {
    const l = LABELS[lang];
    const button = (tab, name) => async () => {
      await p.getByRole('tab', { name: tab, exact: true }).click();
      await p.getByRole('button', { name, exact: true }).first().click();
    };
    const viaNotes = (testId) => async () => {
      await button(l.refs, l.notes)();
      await p.getByTestId(testId).click();
    };
    const dialogs = [
      ['link', 'link-dialog', () => p.keyboard.press('Control+k')],
      ['bookmark', 'bookmark-dialog', button(l.refs, l.bookmark)],
      ['goTo', 'goto-dialog', () => p.keyboard.press('F5')],
      ['caption', 'caption-dialog', button(l.refs, l.caption)],
      ['crossRef', 'xref-dialog', button(l.refs, l.xref)],
      [
        'field',
        'field-dialog',
        async () => {
          await button(l.insert, l.field)();
          await p.getByRole('menuitem', { name: l.moreFields, exact: true }).click();
        },
      ],
      ['dateTime', 'datetime-dialog', button(l.insert, l.dateTime)],
      [
        'symbol',
        'symbol-dialog',
        async () => {
          await button(l.insert, 'Symbol')();
          await p.getByTestId('insert-symbol-more').click();
        },
      ],
      ['notes', 'note-dialog', button(l.refs, l.notes)],
      ['convertNotes', 'convert-notes-dialog', viaNotes('note-dialog-convert')],
      ['separators', 'separators-dialog', viaNotes('note-dialog-separators')],
    ];
    for (const [id, testId, openIt] of dialogs) {
      await caretIn(p, 4, 2);
      await openIt();
      const panel = p.getByTestId(testId);
      await panel.waitFor();
      await panel.screenshot({ path: join(shots, `${id}-${lang}.png`) });
      await panel.locator('.fny-dialog-buttons button').last().click();
      await panel.waitFor({ state: 'detached' });
    }
    await p.getByRole('tab', { name: l.refs, exact: true }).click();
    await p.screenshot({
      path: join(shots, `references-tab-${lang}.png`),
      clip: { x: 0, y: 0, width: 1500, height: 200 },
    });
  };
  await photograph(page, 'en');
  const german = await context.newPage();
  german.on('pageerror', (error) => errors.push(String(error)));
  await german.setViewportSize({ width: 1500, height: 950 });
  await openReady(german, url, 'de');
  await openDocument(german);
  await photograph(german, 'de');

  assert.deepEqual(errors, []);
  console.log('references: every step reached the core; shots in', shots);
});
