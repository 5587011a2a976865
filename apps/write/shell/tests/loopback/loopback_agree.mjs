// Corpus documents edited as a user edits them, in Chromium against the real
// core behind the loopback host, with the page's document and the core's
// compared after every step: each paragraph's text and the place of each
// inline in it. In a sample of paragraphs of the body, the cells, the notes
// and the text boxes, at the start, the end and beside each kind of inline:
// a character typed, Enter, Backspace, Delete, and an inline typed over;
// then every step undone, which must give the opened document back. Last, a
// character typed into each sampled paragraph and the paragraph split after it,
// the document saved and the saved bytes opened, which must give the saved
// paragraphs. The documents
// open one after another in the same page, as a user opens them. Run by CTest:
//   node loopback_agree.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <documents.docx...>
import { mkdirSync } from 'node:fs';
import { basename } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, idle, openEditorPage, openFile, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, ...documents] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** A link's target as text with sorted keys: the page and the core order members differently. */
function stable(value) {
  if (Array.isArray(value)) return `[${value.map(stable).join(',')}]`;
  if (value && typeof value === 'object')
    return `{${Object.keys(value)
      .filter((k) => value[k] != null)
      .sort()
      .map((k) => `${k}:${stable(value[k])}`)
      .join(',')}}`;
  return JSON.stringify(value);
}

/** Units of a core paragraph: each character (with its link's target), each other inline. */
function coreUnits(paragraph) {
  return paragraph.inlines.flatMap(({ kind, value }) => {
    if (kind === 'run') {
      const link = value.link ? '@' + stable(value.link.target) : '';
      return Array.from(value.text, (ch) => ch + link);
    }
    if (kind === 'break') return [`<break:${value}>`];
    if (kind === 'field') return [`<field:${value.cached ?? ''}>`];
    if (kind === 'noteRef') return [`<noteRef:${value.kind}>`];
    if (kind === 'bookmarkStart') return [`<bookmarkStart:${value.name}>`];
    return [`<${kind}>`];
  });
}

/**
 * The core's paragraphs that the page edits, in the page's order: body and
 * cells, then notes, then text boxes by id. A cell a merge covers is not shown.
 */
function coreParagraphs(doc) {
  const out = [];
  const boxes = [];
  const walk = (blocks, story, into) => {
    for (const b of blocks) {
      if (b.kind === 'paragraph') {
        into.push({ id: b.value.id, story, units: coreUnits(b.value) });
        for (const i of b.value.inlines) if (i.kind === 'drawing') drawing(i.value);
      } else if (b.kind === 'table')
        for (const row of b.value.rows)
          for (const cell of row.cells)
            if (cell.vMerge !== 'continue') walk(cell.blocks, 'cell', into);
    }
  };
  const drawing = (d) => {
    if (d.text?.blocks) walk(d.text.blocks, 'textbox', boxes);
    for (const child of d.children ?? []) drawing(child);
  };
  walk(doc.body, 'body', out);
  for (const note of doc.notes ?? []) walk(note.blocks, 'note', out);
  return [...out, ...boxes.sort((a, b) => a.id - b.id)];
}

/** The same paragraphs as the page holds them: its main editor, then its text boxes' editors. */
async function pageParagraphs(page) {
  const paragraphs = await page.evaluate(() => {
    const breaks = { hardBreak: 'line', pageBreak: 'page', columnBreak: 'column' };
    const unitsOf = (block) => {
      const units = [];
      block.forEach((child) => {
        const a = child.attrs;
        const name = child.type.name;
        if (child.isText) {
          const target = child.marks.find((m) => m.type.name === 'link')?.attrs.link?.target;
          for (const ch of child.text) units.push(target ? [ch, target] : ch);
        } else if (breaks[name]) units.push(`<break:${breaks[name]}>`);
        else if (name === 'field') units.push(`<field:${a.cached ?? ''}>`);
        else if (name === 'noteRef') units.push(`<noteRef:${a.kind}>`);
        else if (name === 'bookmarkStart') units.push(`<bookmarkStart:${a.name}>`);
        else units.push(`<${name}>`);
      });
      return units;
    };
    const collect = (doc, storyOf) => {
      const out = [];
      doc.descendants((node, pos) => {
        if (!node.isTextblock) return true;
        out.push({ id: node.attrs.id, story: storyOf(doc.resolve(pos)), units: unitsOf(node) });
        return false;
      });
      return out;
    };
    const view = window.__fennoryWrite.view;
    const main = collect(view.state.doc, ($pos) => {
      for (let d = $pos.depth; d > 0; d--) {
        const name = $pos.node(d).type.name;
        if (name === 'note') return 'note';
        if (name === 'tableCell' || name === 'tableHeader') return 'cell';
      }
      return 'body';
    });
    // A text box is drawn by an editor of its own (once for each time the document shows it).
    const boxes = new Map();
    for (const el of document.querySelectorAll('.ProseMirror'))
      if (el !== view.dom && el.editor)
        for (const p of collect(el.editor.state.doc, () => 'textbox')) boxes.set(p.id, p);
    return [...main, ...[...boxes.values()].sort((a, b) => a.id - b.id)];
  });
  // A linked character comes as itself and its link's target.
  for (const p of paragraphs)
    p.units = p.units.map((u) => (Array.isArray(u) ? `${u[0]}@${stable(u[1])}` : u));
  return paragraphs;
}

const shown = (p) => `${p.story} ${p.id}: ${p.units.join('')}`;

/** The page's paragraphs once they agree with the core's; replies patch the page a little later. */
async function agreed(page, what) {
  let last;
  for (let attempt = 0; attempt < 20; attempt++) {
    await idle(page);
    const [mine, core] = [
      await pageParagraphs(page),
      coreParagraphs((await dispatch(page, { type: 'getDocument' })).ok.doc),
    ];
    if (JSON.stringify(mine) === JSON.stringify(core)) return mine;
    last = { page: mine.map(shown), core: core.map(shown) };
    await page.waitForTimeout(100);
  }
  assert.deepEqual(last.page, last.core, `the page and the core agree ${what}`);
}

/** The places to edit at: start, end, and on each side of the first inline of each kind. */
function offsets(units) {
  const places = new Set([0, units.length]);
  const kinds = new Set();
  units.forEach((u, i) => {
    const kind = u.startsWith('<')
      ? u.split(':')[0]
      : u.includes('@')
        ? 'link'
        : u.codePointAt(0) > 0xffff
          ? 'astral'
          : null;
    if (kind === null || kinds.has(kind)) return;
    kinds.add(kind);
    places.add(i).add(i + 1);
  });
  return [...places].sort((a, b) => a - b);
}

/** Per story, the first paragraph of each mix of inline kinds, and its first and last paragraphs. */
function sample(paragraphs) {
  const chosen = new Map();
  const mixes = new Set();
  for (const p of paragraphs) {
    const mix = `${p.story}|${[...new Set(p.units.filter((u) => u.length > 1).map((u) => u.split(':')[0].replace(/@.*/, '@')))].sort()}`;
    if (!mixes.has(mix)) chosen.set(p.id, p);
    mixes.add(mix);
  }
  for (const story of new Set(paragraphs.map((p) => p.story))) {
    const of = paragraphs.filter((p) => p.story === story);
    chosen.set(of[0].id, of[0]).set(of.at(-1).id, of.at(-1));
  }
  return [...chosen.values()];
}

/** Puts the selection on units `from`..`to` of the paragraph with that id, in whichever editor holds it. */
function select(page, id, from, to = from) {
  return page.evaluate(
    ([id, from, to]) => {
      const views = [...document.querySelectorAll('.ProseMirror')].map((el) => el.editor?.view);
      for (const view of [window.__fennoryWrite.view, ...views]) {
        let found = null;
        view?.state.doc.descendants((node, pos) => {
          if (found === null && node.isTextblock && node.attrs.id === id) found = { node, pos };
          return found === null;
        });
        if (!found) continue;
        const at = (units) => {
          let offset = 0;
          for (let i = 0; i < found.node.childCount && units > 0; i++) {
            const child = found.node.child(i);
            const chars = child.isText ? Array.from(child.text) : [null];
            const taken = chars.slice(0, units);
            offset += child.isText ? taken.join('').length : child.nodeSize;
            units -= taken.length;
          }
          return found.pos + 1 + offset;
        };
        view.focus();
        view.dom.editor.commands.setTextSelection({ from: at(from), to: at(to) });
        return true;
      }
      return false;
    },
    [id, from, to],
  );
}

async function undoAll(page) {
  while (await page.evaluate(() => window.__fennoryWrite.state.canUndo)) {
    await page.keyboard.press('Control+z');
    await idle(page);
  }
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors } = await openEditorPage(context, url);
  for (const file of documents) {
    const name = basename(file);
    await openFile(page, file);
    const opened = await agreed(page, `on opening ${name}`);
    for (const p of sample(opened)) {
      for (const at of offsets(p.units)) {
        const where = `in ${name}, ${p.story} paragraph ${p.id} at ${at}`;
        await select(page, p.id, at);
        await page.keyboard.type('x');
        const typed = (await agreed(page, `typing ${where}`)).find((q) => q.id === p.id);
        const base = (u) => (u.startsWith('<') ? u : u.replace(/@.*/, ''));
        assert.deepEqual(
          typed.units.map(base),
          [...p.units.slice(0, at), 'x', ...p.units.slice(at)].map(base),
          `the character typed ${where} is there`,
        );
        for (const key of ['Enter', 'Backspace', 'Delete']) {
          await page.keyboard.press(key);
          await agreed(page, `after ${key} ${where}`);
        }
        await select(page, p.id, Math.max(0, at - 1), Math.min(p.units.length, at + 1));
        await page.keyboard.type('y');
        await agreed(page, `typing over ${where}`);
        await undoAll(page);
        assert.deepEqual(
          (await agreed(page, `undoing ${where}`)).map(shown),
          opened.map(shown),
          `undoing every step ${where} gives the opened document back`,
        );
      }
    }

    // Typed without waiting for the replies, as a user types.
    for (const p of sample(opened).reverse()) {
      await select(page, p.id, offsets(p.units).at(-2) ?? 0);
      await page.keyboard.type('z');
      await page.keyboard.press('Enter');
      await page.keyboard.type('w');
    }
    const saving = await agreed(page, `before saving ${name}`);
    const bytes = await page.evaluate(async () => {
      let saved = null;
      const ok = await window.__fennoryWrite.saveDocx(async (n, b64) => {
        saved = b64;
        return { name: n };
      }, 'saved.docx');
      return ok ? saved : null;
    });
    assert.ok(bytes, `${name} saves`);
    assert.equal(
      await page.evaluate((b64) => window.__fennoryWrite.openDocx(b64, 'saved.docx'), bytes),
      true,
      `${name} as saved opens`,
    );
    // Ids are given afresh on opening: the paragraphs are compared in order,
    // and those of text boxes, listed by id, by their text.
    const text = (list) => {
      const shownAs = list.map((p) => `${p.story}: ${p.units.join('')}`);
      const boxes = shownAs.filter((t) => t.startsWith('textbox')).sort();
      return [...shownAs.filter((t) => !t.startsWith('textbox')), ...boxes];
    };
    assert.deepEqual(
      text(await agreed(page, `on opening ${name} as saved`)),
      text(saving),
      `${name} opens as it was saved`,
    );
    console.log(`loopback agree: ${name} edited, undone, saved and opened again`);
  }
  await page.screenshot({ path: `${artifacts}/loopback-agree.png` });
  assert.deepEqual(errors, []);
});
