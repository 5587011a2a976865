import { describe, expect, it } from 'vitest';
import { CloseGuard, type Choice, type WindowHooks } from '../src/app/session/closeGuard';

function setup(dirty: boolean, saveResult: 'saved' | 'cancelled' | 'fails' = 'saved') {
  const calls: string[] = [];
  const doc = {
    isDirty: dirty,
    saves: 0,
    dirty: () => doc.isDirty,
    name: () => null,
    save: async () => {
      doc.saves += 1;
      if (saveResult === 'fails') throw new Error('disk full');
      if (saveResult === 'saved') doc.isDirty = false;
      return saveResult === 'saved';
    },
  };
  let listener: (() => void) | null = null;
  const hooks: WindowHooks = {
    setGuard: async (on) => void calls.push('guard ' + on),
    onCloseRequested: (l) => {
      listener = l;
      return () => (listener = null);
    },
    close: async () => void calls.push('close'),
    cancelled: async () => void calls.push('cancelled'),
  };
  const guard = new CloseGuard(doc, hooks, () => 'Untitled');
  return { guard, doc, calls, request: () => listener?.() };
}

const tick = () => new Promise((r) => setTimeout(r, 0));

describe('a held close', () => {
  const cases: [string, boolean, Choice | null, 'saved' | 'cancelled' | 'fails', string[]][] = [
    ['of a clean document closes at once', false, null, 'saved', ['guard false', 'close']],
    ['cancelled in the prompt keeps the window', true, 'cancel', 'saved', ['cancelled']],
    ["answered Don't save closes", true, 'discard', 'saved', ['guard false', 'close']],
    ['saved in the prompt closes', true, 'save', 'saved', ['guard false', 'close']],
    ['whose save dialog is cancelled keeps the window', true, 'save', 'cancelled', ['cancelled']],
    ['whose save fails keeps the window', true, 'save', 'fails', ['cancelled']],
  ];
  it.each(cases)('%s', async (_name, dirty, choice, saveResult, expected) => {
    const { guard, doc, calls } = setup(dirty, saveResult);
    const closed = guard.closeRequested();
    await tick();
    if (choice) {
      expect(guard.getState()).toEqual({ kind: 'save', name: 'Untitled' });
      guard.choose(choice);
    } else expect(guard.getState()).toBeNull();
    await closed;
    expect(calls).toEqual(expected);
    expect(guard.getState()).toBeNull();
    expect(doc.saves).toBe(choice === 'save' ? 1 : 0);
  });

  it('shows one prompt for two quick closes and answers the second "cancel"', async () => {
    const { guard, calls, request } = setup(true);
    guard.watchWindow();
    request();
    await tick();
    request();
    await tick();
    expect(calls).toEqual(['guard true', 'cancelled']);
    expect(guard.getState()).toEqual({ kind: 'save', name: 'Untitled' });
    guard.choose('discard');
    await tick();
    expect(calls).toEqual(['guard true', 'cancelled', 'guard false', 'close']);
  });
});

describe('the guard the shell holds', () => {
  it('follows the dirty flag, sends only changes and sends again after a failure', async () => {
    const { guard, doc, calls } = setup(false);
    const stop = guard.watchWindow();
    guard.syncDirty();
    doc.isDirty = true;
    guard.syncDirty();
    guard.syncDirty();
    expect(calls).toEqual(['guard false', 'guard true']);
    stop();

    let sent = 0;
    const failing = new CloseGuard(
      { dirty: () => true, name: () => 'a.docx', save: async () => true },
      {
        setGuard: () => {
          sent += 1;
          return Promise.reject(new Error('gone'));
        },
        onCloseRequested: () => () => undefined,
        close: async () => undefined,
        cancelled: async () => undefined,
      },
      () => 'Untitled',
    );
    failing.syncDirty();
    await tick();
    failing.syncDirty();
    expect(sent).toBe(2);
  });

  it('runs an action only when the check proceeds', async () => {
    const { guard } = setup(true);
    let ran = 0;
    const first = guard.run(() => (ran += 1));
    await tick();
    expect(guard.getState()).toEqual({ kind: 'save', name: 'Untitled' });
    guard.choose('cancel');
    expect(await first).toBe(false);
    const second = guard.run(() => (ran += 1));
    await tick();
    guard.choose('discard');
    expect(await second).toBe(true);
    expect(ran).toBe(1);
  });
});
