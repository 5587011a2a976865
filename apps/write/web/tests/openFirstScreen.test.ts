// A long document shows its first screen before the rest of it is built,
// and takes no edits until the whole of it is there.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { SyncController } from '../src/write/sync/controller';
import { FIRST_SCREEN_BLOCKS, firstScreenBlocks } from '../src/write/sync/firstScreen';
import type { Block, DocumentData } from '../src/write/model/types';
import { connected, paragraphBlock, type ScriptedBackend } from './syncHarness';

const documentOf = (blocks: number): DocumentData => ({
  body: Array.from({ length: blocks }, (_, i) => paragraphBlock(i + 1, `Paragraph ${i + 1}`)),
  numbering: { defs: [] },
});

function answerOpen(backend: ScriptedBackend, doc: DocumentData): void {
  backend.reply({
    type: 'opened',
    doc,
    warnings: [],
    envelope: { revision: 1, patch: {}, canUndo: false, canRedo: false, dirty: false },
  });
}

/** The text of each paragraph in the editor, in order. */
const texts = (doc: PMNode) => {
  const out: string[] = [];
  doc.descendants((node) => {
    if (!node.isTextblock) return true;
    out.push(node.textContent);
    return false;
  });
  return out;
};

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  vi.useRealTimers();
});

async function opened(blocks: number) {
  const { backend, controller, editor: e } = await connected(documentOf(1));
  editor = e;
  controller.attach(e.view);
  answerOpen(backend, documentOf(blocks));
  return { backend, controller, editor: e };
}

/** The editor once it holds the first screen of the document being opened. */
async function firstScreen(controller: SyncController, e: Editor) {
  await vi.waitFor(() => expect(texts(e.state.doc)).toHaveLength(FIRST_SCREEN_BLOCKS));
  expect(controller.getState()).toMatchObject({ loading: true, ready: true, name: 'long.docx' });
}

describe('opening a long document', () => {
  it('shows its first blocks, then the whole of it once they are laid out', async () => {
    const { backend, controller, editor: e } = await opened(FIRST_SCREEN_BLOCKS * 3);
    const opening = controller.openDocx('UEsFBg==', 'long.docx');
    await firstScreen(controller, e);
    expect(texts(e.state.doc).at(-1)).toBe(`Paragraph ${FIRST_SCREEN_BLOCKS}`);
    // Input that still reaches the editor while it opens is neither sent nor kept.
    e.commands.insertContentAt(3, 'TYPED ');
    e.view.dom.dispatchEvent(new CustomEvent('fennory-layout'));
    expect(await opening).toBe(true);
    expect(controller.getState().loading).toBe(false);
    expect(texts(e.state.doc)).toEqual(
      documentOf(FIRST_SCREEN_BLOCKS * 3).body.map((_, i) => `Paragraph ${i + 1}`),
    );
    expect(backend.requests.map((r) => r.type)).toEqual(['newDocument', 'openDocx']);
  });

  it('goes on without a layout once the wait is over (a page that draws nothing)', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const { controller, editor: e } = await opened(FIRST_SCREEN_BLOCKS + 1);
    const opening = controller.openDocx('UEsFBg==', 'long.docx');
    await firstScreen(controller, e);
    await vi.advanceTimersByTimeAsync(1000);
    expect(await opening).toBe(true);
    expect(texts(e.state.doc)).toHaveLength(FIRST_SCREEN_BLOCKS + 1);
  });

  it('installs a document of one screen at once', async () => {
    const { controller, editor: e } = await opened(FIRST_SCREEN_BLOCKS);
    const counts: number[] = [];
    e.on('transaction', ({ transaction }) => {
      if (transaction.docChanged) counts.push(texts(transaction.doc).length);
    });
    expect(await controller.openDocx('UEsFBg==', 'short.docx')).toBe(true);
    expect(counts).toEqual([FIRST_SCREEN_BLOCKS]);
  });
});

describe('the first screen of a document', () => {
  const words = (chars: number) => paragraphBlock(1, 'x'.repeat(chars));
  const table = (rows: number, cells: Block[][]): Block => ({
    kind: 'table',
    value: {
      id: 9,
      rows: Array.from({ length: rows }, (_, r) => ({
        id: 10 + r,
        cells: cells.map((blocks, c) => ({ id: 100 + r * 10 + c, blocks })),
      })),
    },
  });
  it.each([
    ['one-line paragraphs up to the block limit', Array(200).fill(words(20)), FIRST_SCREEN_BLOCKS],
    ['long paragraphs, four lines each, fill it sooner', Array(200).fill(words(300)), 15],
    ['a short document whole', Array(5).fill(words(300)), 5],
    [
      'a table counts the tallest cell of each row',
      [table(4, [[words(90)], [words(200)]]), ...Array(100).fill(words(20))],
      41,
    ],
    [
      'a table in a cell counts a line a row',
      [table(10, [[table(5, [[words(900)]])]]), ...Array(100).fill(words(20))],
      11,
    ],
  ] as [string, Block[], number][])('%s', (_, body, expected) => {
    expect(firstScreenBlocks(body)).toBe(expected);
  });
});
