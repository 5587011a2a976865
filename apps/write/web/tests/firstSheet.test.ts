// The start script's part of the launch: the open it begins and hands to the
// application once, the static first sheet it draws from the open's reply,
// and the keys that sheet holds until the editor is live.
import { afterEach, describe, expect, it } from 'vitest';
import { FirstOpen } from '../src/app/start/firstOpen';
import { drawFirstSheet } from '../src/app/start/firstSheet';
import { removeFirstSheet, showFirstSheet } from '../src/app/start/sheetLayer';
import type { Block } from '../src/write/model/types';

/** A shell answering each command from its list of replies in turn, the last one again once spent. */
function fakeShell(replies: Record<string, unknown[]>) {
  const calls: string[] = [];
  const asked = new Map<string, number>();
  window.__FENNORY_BRIDGE__ = {
    invoke: (command, args) => {
      calls.push(command + ' ' + JSON.stringify(args));
      const list = replies[command] ?? [];
      const n = asked.get(command) ?? 0;
      asked.set(command, n + 1);
      const reply = list[Math.min(n, list.length - 1)];
      return reply instanceof Error ? Promise.reject(reply) : Promise.resolve(reply);
    },
    transformCallback: () => 0,
    unregisterCallback: () => undefined,
    metadata: { currentWindow: { label: 'main' } },
  };
  return calls;
}

afterEach(() => {
  delete window.__FENNORY_BRIDGE__;
  removeFirstSheet();
});

const file = { name: 'a.docx', bytesBase64: 'UEsFBg==' };
const openReply = { ok: { type: 'opened', doc: { body: [] } } };
/** A take of `file` that the shell opened in the same trip. */
const takenOpen = (reply: unknown, rest = { notOpened: [] as string[], unsupported: [] }) => ({
  file,
  ...rest,
  opened: JSON.stringify(reply),
});

describe('the launch open begun before the application', () => {
  it('hands the queue, the drained file and the open reply to the application once each', async () => {
    const calls = fakeShell({
      launch_pending: [true],
      take_launch_documents: [takenOpen(openReply, { notOpened: ['b.docx'], unsupported: [] })],
    });
    const open = new FirstOpen();
    expect(await open.opened).toEqual({ name: 'a.docx', reply: openReply });
    // The application asks twice before it takes; both see the queue as it was.
    expect(await open.pending()).toBe(true);
    expect(await open.pending()).toBe(true);
    expect(await open.take(true)).toMatchObject({
      file,
      notOpened: ['b.docx'],
      unsupported: [],
    });
    expect(open.pending()).toBeNull();
    expect(open.take(true)).toBeNull();
    // Another request, or the same file under another name, goes to the shell.
    expect(
      open.dispatch({ type: 'openDocx', bytesBase64: file.bytesBase64, name: 'x' }),
    ).toBeNull();
    expect(open.dispatch({ type: 'newDocument' })).toBeNull();
    expect(await open.dispatch({ type: 'openDocx', ...file })).toEqual(openReply);
    expect(open.dispatch({ type: 'openDocx', ...file })).toBeNull();
    // The shell opened the file in the take: no open of the page's own.
    expect(calls).toEqual([
      'launch_pending {}',
      'take_launch_documents {"open":true,"dispatch":true}',
    ]);
  });

  it('leaves the open to the application when the take comes without its reply', async () => {
    const calls = fakeShell({
      launch_pending: [true],
      take_launch_documents: [{ file, notOpened: [], unsupported: [] }],
    });
    const open = new FirstOpen();
    expect(await open.opened).toBeNull();
    expect(await open.take(true)).toEqual({ file, notOpened: [], unsupported: [] });
    expect(open.dispatch({ type: 'openDocx', ...file })).toBeNull();
    expect(calls).toHaveLength(2);
  });

  it('opens nothing when no document waits, and hands the unsupported ones it drained to the application', async () => {
    const calls = fakeShell({
      launch_pending: [false, true],
      take_launch_documents: [
        { file: null, notOpened: [], unsupported: ['a.txt'] },
        { file: null, notOpened: [], unsupported: ['b.pdf'] },
      ],
    });
    const open = new FirstOpen();
    expect(await open.opened).toBeNull();
    expect(await open.pending()).toBe(false);
    // A second launch may have queued a document since: the shell is asked.
    expect(await open.pending()).toBe(true);
    expect(await open.take(false)).toEqual({
      file: null,
      notOpened: [],
      unsupported: ['a.txt', 'b.pdf'],
    });
    expect(open.pending()).toBeNull();
    expect(open.take(true)).toBeNull();
    // The look and the take go out together, the look first.
    expect(calls).toEqual([
      'launch_pending {}',
      'take_launch_documents {"open":true,"dispatch":true}',
      'launch_pending {}',
      'take_launch_documents {"open":false}',
    ]);
  });

  it('leaves the take to the shell when its first one fails with nothing waiting, and passes the failure on when something was', async () => {
    const lost = new Error('bridge gone');
    fakeShell({
      launch_pending: [false],
      take_launch_documents: [lost, { file: null, notOpened: [], unsupported: [] }],
    });
    const idle = new FirstOpen();
    expect(await idle.take(true)).toEqual({ file: null, notOpened: [], unsupported: [] });

    const unreadable = new Error('a.docx cannot be read');
    fakeShell({ launch_pending: [true], take_launch_documents: [unreadable] });
    const waiting = new FirstOpen();
    expect(await waiting.opened.catch((error: unknown) => error)).toBe(unreadable);
    expect(await waiting.pending()).toBe(true);
    await expect(waiting.take(true)).rejects.toBe(unreadable);
  });

  it('counts a document drained together with a look that saw none as waiting', async () => {
    fakeShell({
      launch_pending: [false],
      take_launch_documents: [takenOpen(openReply)],
    });
    const open = new FirstOpen();
    expect(await open.pending()).toBe(true);
    expect(await open.take(true)).toEqual(takenOpen(openReply));
  });

  it('passes a refused open on to the application as its own failure', async () => {
    fakeShell({
      launch_pending: [true],
      take_launch_documents: [takenOpen({ err: { code: 'bad_docx', message: 'damaged' } })],
    });
    const open = new FirstOpen();
    const opened = await open.opened;
    expect(opened?.reply).toEqual({ err: { code: 'bad_docx', message: 'damaged' } });
    expect(drawFirstSheet(opened?.reply)).toBeNull();
    // The application's open of the same file is answered with that refusal.
    expect(await open.dispatch({ type: 'openDocx', ...file })).toEqual({
      err: { code: 'bad_docx', message: 'damaged' },
    });
  });
});

const run = (text: string, extra: Record<string, unknown> = {}) => ({
  kind: 'run' as const,
  value: { text, ...extra },
});
const paragraph = (id: number, inlines: unknown[], props?: Record<string, unknown>): Block =>
  ({ kind: 'paragraph', value: { id, inlines, ...(props ? { props } : {}) } }) as Block;

const styles = {
  defaults: { run: { font: { kind: 'theme', value: 'minorLatin' }, size: 1100 }, paragraph: {} },
  styles: [
    { id: 'Normal', kind: 'paragraph', isDefault: true, paragraph: { spacing: { after: 160 } } },
    {
      id: 'Heading1',
      kind: 'paragraph',
      basedOn: 'Normal',
      run: { font: { kind: 'named', value: 'Cambria' }, size: 1600, bold: true },
      paragraph: { spacing: { before: 240, line: { kind: 'multiple', value: 1.08 } } },
    },
    {
      id: 'Strong',
      kind: 'character',
      run: { italic: true, color: { kind: 'rgb', value: 'C00000' } },
    },
    // A loop of basedOn ends where it closes.
    { id: 'LoopA', kind: 'paragraph', basedOn: 'LoopB', run: { size: 900 } },
    { id: 'LoopB', kind: 'paragraph', basedOn: 'LoopA' },
  ],
};

function sheetOf(body: Block[], page?: unknown) {
  const layer = drawFirstSheet({
    ok: { type: 'opened', doc: { body, styles, page }, themeFonts: { minorLatin: 'Calibri' } },
  });
  if (!layer) throw new Error('no sheet');
  return layer;
}

describe('the static first sheet', () => {
  it('has the page size and margins of the document', () => {
    const sheet = sheetOf([], {
      width: 15840,
      height: 12240,
      margins: { top: 720, right: 1080, bottom: 720, left: 1440 },
    }).querySelector<HTMLElement>('.fny-first-page')!;
    expect([sheet.style.width, sheet.style.height, sheet.style.padding]).toEqual([
      '1056px',
      '816px',
      '48px 72px 48px 96px',
    ]);
    // Without a page setup: A4, one-inch margins.
    const plain = sheetOf([]).querySelector<HTMLElement>('.fny-first-page')!;
    expect([plain.style.width, plain.style.height, plain.style.padding]).toEqual([
      '794px',
      '1123px',
      '96px',
    ]);
  });

  it('shows each paragraph in its style, its character styles and its own formatting', () => {
    const layer = sheetOf([
      paragraph(1, [run('Title')], { style: 'Heading1' }),
      paragraph(2, [
        run('plain '),
        run('strong', { style: 'Strong' }),
        run(' big', { props: { size: 2400 } }),
      ]),
      paragraph(3, [run('looped')], { style: 'LoopA' }),
      paragraph(4, [run('hidden', { props: { hidden: true } })]),
    ]);
    const [heading, body, looped, empty] = [...layer.querySelectorAll<HTMLElement>('p')];
    expect(heading!.dataset.style).toBe('Heading1');
    expect(heading!.style.marginTop).toBe('16px');
    expect(heading!.style.marginBottom).toBe('10.67px');
    expect(heading!.style.lineHeight).toBe('calc(1.08 * var(--fny-line-ratio, 1))');
    const title = heading!.querySelector('span')!;
    expect([title.style.fontFamily, title.style.fontSize, title.style.fontWeight]).toEqual([
      '"Cambria", Caladea',
      '16pt',
      '700',
    ]);
    // The default paragraph style stands in where a paragraph names none.
    expect(body!.dataset.style).toBe('Normal');
    const [plain, strong, big] = [...body!.querySelectorAll('span')];
    expect([plain!.style.fontFamily, plain!.style.fontSize, plain!.style.fontStyle]).toEqual([
      '"Calibri", Carlito',
      '11pt',
      'normal',
    ]);
    expect([strong!.style.fontStyle, strong!.style.color]).toEqual(['italic', 'rgb(192, 0, 0)']);
    expect(big!.style.fontSize).toBe('24pt');
    expect(looped!.textContent).toBe('looped');
    // Hidden text is not shown; its paragraph keeps its line.
    expect(empty!.textContent).toBe('');
    expect(empty!.querySelector('br')).not.toBeNull();
  });

  it('ends at the first page break', () => {
    const layer = sheetOf([
      paragraph(1, [run('first'), { kind: 'break', value: 'line' }, run('second')]),
      paragraph(2, [run('before'), { kind: 'break', value: 'page' }, run('after')]),
      paragraph(3, [run('next page')]),
    ]);
    expect([...layer.querySelectorAll('p')].map((p) => p.textContent)).toEqual([
      'firstsecond',
      'before',
    ]);
  });
});

describe('keys on the static sheet', () => {
  const key = (init: KeyboardEventInit) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  };

  it('are held in order until the sheet goes, shortcuts among them, and reach nothing else', () => {
    const layer = sheetOf([]);
    // The application's own listeners may be in place before the sheet goes.
    const reached: string[] = [];
    const listen = (e: KeyboardEvent) => reached.push(e.key);
    window.addEventListener('keydown', listen);
    document.body.addEventListener('keydown', listen);
    showFirstSheet(layer);
    expect(document.activeElement).toBe(layer);
    for (const k of ['H', 'i', '😀']) expect(key({ key: k })).toBe(true);
    key({ key: 'Enter', shiftKey: true });
    key({ key: 'Backspace' });
    key({ key: 'x' });
    expect(key({ key: 'Control', ctrlKey: true })).toBe(false);
    expect(key({ key: 'p', code: 'KeyP', ctrlKey: true })).toBe(true);
    expect(key({ key: 'ArrowLeft' })).toBe(false);
    expect(removeFirstSheet()?.held).toEqual([
      { text: 'Hi😀' },
      { key: 'Enter', shift: true },
      { key: 'Backspace', shift: false },
      { text: 'x' },
      {
        shortcut: {
          key: 'p',
          code: 'KeyP',
          ctrlKey: true,
          shiftKey: false,
          altKey: false,
          metaKey: false,
        },
      },
    ]);
    expect(layer.isConnected).toBe(false);
    // Gone, it holds nothing more.
    expect(key({ key: 'y' })).toBe(false);
    expect(removeFirstSheet()).toBeNull();
    // Keys it does not hold go on as they would without it.
    expect(reached).toEqual(['Control', 'Control', 'ArrowLeft', 'ArrowLeft', 'y', 'y']);
    window.removeEventListener('keydown', listen);
  });
});
