// The table Borders and Shading dialog as a user drives it: a preset, a
// click on the preview and the fill, each reaching the one command OK sends.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { tableContext } from '../src/write/schema/tableContext';
import { NO_BORDER } from '../src/write/table/operations';
import { TableBordersForm } from '../src/write/table/TableBordersDialog';
import type { SyncController } from '../src/write/sync/controller';
import { docOf, stateAt, table } from './tableFixture';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

function open(from: string, to?: string) {
  const t = table(
    [
      ['a', 'b'],
      ['c', 'd'],
    ],
    70,
  );
  const ctx = tableContext(stateAt(docOf(t), from, to))!;
  const run = vi.fn(() => Promise.resolve());
  const onClose = vi.fn();
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      createElement(TableBordersForm, {
        ctx,
        sheet: null,
        controller: { run } as unknown as SyncController,
        onClose,
      }),
    ),
  );
  const click = (element: Element | null | undefined) =>
    act(() => (element as HTMLElement).click());
  const submit = () => act(() => host.querySelector('form')!.requestSubmit());
  return { ctx, host, run, click, submit };
}

const PEN = { style: 'single', width: 10, color: { kind: 'auto' } };

describe('the table borders dialog', () => {
  it('with one cell applies to the table: Box, then the inside vertical line, as one command', () => {
    const { host, run, click, submit } = open('a');
    const selects = host.querySelectorAll('select');
    expect(selects[selects.length - 1]!.value).toBe('table');
    const settings = host.querySelectorAll<HTMLInputElement>('input[name="border-setting"]');
    click(settings[1]); // Box
    expect(settings[1]!.checked).toBe(true);
    click(host.querySelector('.strip-insideV'));
    // Box plus a line inside is no preset any more.
    expect(settings[4]!.checked).toBe(true);
    submit();
    expect(run).toHaveBeenCalledTimes(1);
    expect(run.mock.calls[0]).toEqual([
      {
        type: 'setTableProps',
        table: 70,
        patch: {
          borders: {
            top: PEN,
            bottom: PEN,
            left: PEN,
            right: PEN,
            insideH: NO_BORDER,
            insideV: PEN,
          },
        },
      },
    ]);
  });

  it('with nothing changed on selected cells sends nothing', () => {
    const { run, submit } = open('a', 'd');
    submit();
    expect(run).not.toHaveBeenCalled();
  });
});
