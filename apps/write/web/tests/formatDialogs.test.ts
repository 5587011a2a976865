// The font, paragraph, tabs and borders dialogs' value conversion and the
// ruler's arithmetic: tab stops and indents from pointer positions in both
// unit systems, and the changes each dialog sends.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  fontFormOf,
  fontFormValid,
  fontResult,
  runDifference,
  setEffect,
  type FontForm,
} from '../src/write/formatDialogs/fontForm';
import {
  paragraphChange,
  paragraphFormOf,
  paragraphFormValid,
} from '../src/write/formatDialogs/paragraphForm';
import {
  effectiveTabs,
  moveStopPatch,
  setStop,
  tabsDifference,
} from '../src/write/styles/tabStops';
import { bordersFormOf, bordersPatch, NO_BORDER } from '../src/write/formatDialogs/bordersForm';
import {
  dragIndent,
  indentOfRuler,
  pointerTwips,
  rulerIndentOf,
  rulerUnitFor,
  snapIndent,
  snapTab,
  ticks,
  type RulerUnit,
} from '../src/write/ruler/rulerModel';
import { FontDialog } from '../src/write/formatDialogs/FontDialog';
import { fontDialogInitial } from '../src/write/formatDialogs/FormatDialogs';
import { applyParagraphChange } from '../src/write/formatDialogs/paragraphForm';
import { TextSelection } from '@tiptap/pm/state';
import { layoutTabs } from '../src/write/pages/tabLayout';
import type { RunProps } from '../src/write/model/props';
import { readStyleSheet } from '../src/write/styles/resolve';
import { editorWith, textBlock } from './editorHarness';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe('ruler tab stops from the pointer', () => {
  // Tab stops snap to 1/8 cm whatever the unit shown: 1 cm is 566.93 twips.
  it.each([
    // pointer px from the column's left, zoom, twips
    [37.8, 1, 567],
    [75.6, 1, 1134],
    [96, 1, 1417], // 1 in lands on the nearest 1/8 cm, not on 1440
    [151.2, 2, 1134],
    [2, 1, 0],
    [-30, 1, 0],
  ])('%s px at zoom %s gives %s twips', (px, zoom, twips) => {
    expect(snapTab(pointerTwips(px, zoom))).toBe(twips);
  });

  it('moving a stop clears the old position and sets the stop at the new one', () => {
    expect(moveStopPatch({ pos: 1134, kind: 'right', leader: 'dot' }, 1701)).toEqual([
      { pos: 1134, kind: 'clear' },
      { pos: 1701, kind: 'right', leader: 'dot' },
    ]);
    expect(moveStopPatch({ pos: 1134, kind: 'left' }, 1134)).toBeNull();
  });
});

describe('ruler indents from the pointer', () => {
  const width = 9026;
  it.each<[RulerUnit, number, boolean, number]>([
    ['in', 700, false, 720],
    ['in', 800, false, 720],
    ['in', 1000, false, 1080],
    ['cm', 700, false, 709], // 1/4 cm grid: 2.5 x 283.46
    ['cm', 300, false, 283],
    ['cm', 700, true, 700],
  ])('%s: pointer at %s twips (Alt %s) snaps to %s', (unit, pointer, alt, expected) => {
    expect(snapIndent(pointer, unit, alt)).toBe(expected);
  });

  it.each([
    // marker, start indent, pointer, expected indent
    ['first', { left: 720, right: 0, first: 0 }, 1440, { left: 720, right: 0, first: 720 }],
    ['hanging', { left: 720, right: 0, first: 0 }, 1440, { left: 1440, right: 0, first: -720 }],
    ['left', { left: 720, right: 0, first: 360 }, 1440, { left: 1440, right: 0, first: 360 }],
    ['right', { left: 0, right: 0, first: 0 }, 8000, { left: 0, right: 1026, first: 0 }],
    // The left marker stops where 360 twips of text (plus a positive first line) remain.
    [
      'left',
      { left: 0, right: 0, first: 500 },
      9000,
      { left: 9026 - 360 - 500, right: 0, first: 500 },
    ],
    [
      'right',
      { left: 1000, right: 0, first: 0 },
      1100,
      { left: 1000, right: 9026 - 1360, first: 0 },
    ],
  ] as const)('dragging %s', (marker, start, pointer, expected) => {
    expect(dragIndent(marker, start, pointer, width)).toEqual(expected);
  });

  it('reads and writes the first line as a signed value', () => {
    expect(rulerIndentOf({ left: 720, hanging: 360 })).toEqual({
      left: 720,
      right: 0,
      first: -360,
    });
    expect(indentOfRuler({ left: 720, right: 0, first: -360 })).toEqual({
      left: 720,
      right: 0,
      firstLine: null,
      hanging: 360,
    });
    expect(indentOfRuler({ left: 0, right: 0, first: 0 })).toMatchObject({
      firstLine: null,
      hanging: null,
    });
  });

  it.each([
    [null, 'en', 'in'],
    [null, 'en-US', 'in'],
    [null, 'en-GB', 'cm'],
    [null, 'de', 'cm'],
    [null, 'fr', 'cm'],
    ['cm', 'en', 'cm'],
  ] as const)('stored %s with language %s shows %s', (stored, language, unit) => {
    expect(rulerUnitFor(stored, language)).toBe(unit);
  });

  it('labels every full unit and draws eighths of an inch, quarters of a centimetre', () => {
    const inch = ticks(96 * 2, 'in');
    expect(inch).toHaveLength(17);
    expect(inch.filter((t) => t.label).map((t) => t.label)).toEqual([1, 2]);
    expect(inch[4]!.kind).toBe('half');
    const cm = ticks(37.8 * 2, 'cm');
    expect(cm.map((t) => t.kind)).toEqual([
      'major',
      'minor',
      'half',
      'minor',
      'major',
      'minor',
      'half',
      'minor',
      'major',
    ]);
  });
});

describe('tab layout', () => {
  const widths = (
    start: number,
    after: [number, number][],
    stops: Parameters<typeof layoutTabs>[1],
  ) =>
    layoutTabs(
      { start, after: after.map(([width, beforeSeparator]) => ({ width, beforeSeparator })) },
      stops,
    ).map((t) => Math.round(t.width * 10) / 10);
  it.each([
    // start px, [following width, width before the separator] per tab, stops, tab widths
    ['no stops: the next half inch', 10, [[20, 20]], [], [38]],
    ['exactly on a default stop: the one after', 48, [[5, 5]], [], [48]],
    ['a right stop at 3 in', 30, [[50, 50]], [{ pos: 4320, kind: 'right' }], [208]],
    ['a centre stop', 0, [[40, 40]], [{ pos: 1500, kind: 'center' }], [80]],
    [
      'decimal 12.50 and 3,5',
      0,
      [
        [30, 12],
        [30, 6],
      ],
      [
        { pos: 1500, kind: 'decimal' },
        { pos: 3000, kind: 'decimal' },
      ],
      [88, 76],
    ],
    ['bar stops are skipped', 0, [[10, 10]], [{ pos: 300, kind: 'bar' }], [48]],
    ['text already past a right stop', 100, [[50, 50]], [{ pos: 1800, kind: 'right' }], [0]],
  ] as const)('%s', (_what, start, after, stops, expected) => {
    expect(widths(start, after as never, stops as never)).toEqual(expected);
  });
});

describe('tab stop lists', () => {
  it('sends clears for stops gone and then new or altered stops, by position', () => {
    const initial = [
      { pos: 1134, kind: 'left' as const },
      { pos: 2268, kind: 'left' as const },
    ];
    const final = setStop(
      initial.filter((s) => s.pos !== 2268),
      { pos: 3402, kind: 'right' },
    );
    expect(tabsDifference(initial, final)).toEqual([
      { pos: 2268, kind: 'clear' },
      { pos: 3402, kind: 'right' },
    ]);
    expect(tabsDifference(initial, initial)).toEqual([]);
    expect(
      tabsDifference(initial, [{ pos: 1134, kind: 'left', leader: 'dot' }, initial[1]!]),
    ).toEqual([{ pos: 1134, kind: 'left', leader: 'dot' }]);
  });

  it("drops a style's stop that the paragraph clears", () => {
    const editor = editorWith({
      body: [
        {
          kind: 'paragraph',
          value: { id: 1, props: { tabs: [{ pos: 1134, kind: 'clear' }] }, inlines: [] },
        },
      ],
    } as never);
    const sheet = readStyleSheet({
      defaults: { run: {}, paragraph: {} },
      styles: [
        {
          id: 'Normal',
          kind: 'paragraph',
          isDefault: true,
          paragraph: {
            tabs: [
              { pos: 1134, kind: 'left' },
              { pos: 2268, kind: 'center' },
            ],
          },
        },
      ],
    });
    expect(effectiveTabs(sheet, textBlock(editor, 1))).toEqual([{ pos: 2268, kind: 'center' }]);
  });
});

const form = (run: RunProps, triState = false) => fontFormOf(run, triState);
const result = (f: FontForm, initial: RunProps = {}, triState = false) =>
  fontResult(f, initial, triState);

describe('font dialog values', () => {
  it.each([
    ['expanded by 1.5', { spacing: 'up', spacingBy: '1.5' }, { charSpacing: 30 }],
    ['condensed by 0,5', { spacing: 'down', spacingBy: '0,5' }, { charSpacing: -10 }],
    ['raised by 3', { position: 'up', positionBy: '3' }, { position: 6 }],
    ['lowered with no amount', { position: 'down', positionBy: '' }, { position: -6 }],
    ['kerning from 10 pt', { kerning: true, kerningPt: '10' }, { kerning: 20 }],
    ['scale 150', { scale: '150' }, { scale: 150 }],
    ['bold yes', { bold: 'on' }, { bold: true }],
  ] as const)('%s', (_what, patch, expected) => {
    const f = { ...form({}), ...patch } as FontForm;
    expect(fontFormValid(f)).toBe(true);
    expect(result(f)).toEqual({ strike: false, ...expected });
  });

  it.each([
    ['scale 0', { scale: '0' }, false],
    ['scale 601', { scale: '601' }, false],
    ['empty scale', { scale: '' }, true],
    ['size 1639', { size: '1639' }, false],
    ['spacing beyond 1584 pt', { spacing: 'up', spacingBy: '1585' }, false],
    ['kerning 0 while checked', { kerning: true, kerningPt: '0' }, false],
  ] as const)('%s valid: %s', (_what, patch, valid) => {
    expect(fontFormValid({ ...form({}), ...patch } as FontForm)).toBe(valid);
  });

  it('an empty scale sends no scale and a plain form sends only the strike state', () => {
    expect(result({ ...form({}), scale: '' })).toEqual({ strike: false });
  });

  it('reads the initial formatting back unchanged', () => {
    const initial: RunProps = {
      font: { kind: 'theme', value: 'majorLatin' },
      size: 1450,
      bold: true,
      underline: 'double',
      verticalAlign: 'subscript',
      charSpacing: -10,
      position: 6,
      kerning: 20,
      scale: 90,
      smallCaps: true,
    };
    const f = form(initial);
    expect(f).toMatchObject({ font: '+major', size: '14.5', spacing: 'down', spacingBy: '0.5' });
    expect(result(f, initial)).toEqual({ ...initial, strike: false });
    expect(runDifference(initial, result(f, initial))).toEqual({ strike: false });
  });

  it('checking one of a pair unchecks the other', () => {
    let f = setEffect(form({}), 'subscript', true);
    f = setEffect(f, 'superscript', true);
    expect(f.effects.subscript).toBe(false);
    expect(result(f).verticalAlign).toBe('superscript');
    expect(setEffect(f, 'superscript', false).effects.subscript).toBe(false);
    expect(setEffect(setEffect(form({}), 'emboss', true), 'imprint', true).effects.emboss).toBe(
      false,
    );
  });

  it('the tri-state form leaves unset choices out', () => {
    const f = form({}, true);
    expect(f.effects.strike).toBeNull();
    expect(result(f, {}, true)).toEqual({});
    expect(result({ ...f, kerning: true, kerningPt: '' }, {}, true)).toEqual({ kerning: 2 });
  });

  it('a member that disappeared is switched off or removed', () => {
    expect(runDifference({ bold: true, size: 1200 }, { size: 1400 })).toEqual({
      bold: false,
      size: 1400,
    });
    expect(runDifference({ color: { kind: 'rgb', value: 'FF0000' } }, {})).toEqual({ color: null });
  });
});

describe('font dialog', () => {
  let root: Root | null = null;
  afterEach(() => {
    act(() => root?.unmount());
    root = null;
    document.body.innerHTML = '';
  });

  it('checks superscript over subscript and submits bold', () => {
    const onSubmit = vi.fn();
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() =>
      root!.render(
        createElement(FontDialog, {
          open: true,
          initial: { verticalAlign: 'subscript' },
          onSubmit,
          onClose: () => undefined,
        }),
      ),
    );
    const box = (name: string) =>
      [...document.querySelectorAll('label')]
        .find((l) => l.textContent === name)!
        .querySelector('input')!;
    expect(box('Subscript').checked).toBe(true);
    act(() => box('Superscript').click());
    expect(box('Subscript').checked).toBe(false);
    const bold = [...document.querySelectorAll('label')]
      .find((l) => l.textContent?.startsWith('Bold'))!
      .querySelector('select')!;
    act(() => {
      bold.value = 'on';
      bold.dispatchEvent(new Event('change', { bubbles: true }));
    });
    act(() => document.querySelector<HTMLButtonElement>('button[type="submit"]')!.click());
    expect(onSubmit).toHaveBeenCalledWith(
      expect.objectContaining({ bold: true, verticalAlign: 'superscript' }),
    );
  });
});

describe('paragraph dialog values', () => {
  const initial = paragraphFormOf({ indent: { left: 1440 }, spacing: { after: 160 } });

  it('a negative first line is a hanging indent', () => {
    expect(paragraphChange(initial, { ...initial, first: '-0.5' })).toEqual({
      indent: { firstLine: null, hanging: 283 },
    });
  });

  it('retyping the shown value changes nothing', () => {
    expect(paragraphChange(initial, { ...initial, left: '2.540', after: '8.0' })).toEqual({});
  });

  it.each([
    ['atLeast', '', false],
    ['atLeast', '0', false],
    ['exact', '12', true],
    ['multiple', '1,15', true],
  ] as const)('line spacing %s at %j valid: %s', (lineRule, lineAt, valid) => {
    expect(paragraphFormValid({ ...initial, lineRule, lineAt })).toBe(valid);
  });

  it('keeps a multiple of 1.15 and sends spacing as twips, never below 0', () => {
    const f = paragraphFormOf({
      spacing: { before: 120, line: { kind: 'multiple', value: 1.15 } },
    });
    expect(f).toMatchObject({ lineRule: 'multiple', lineAt: '1.15' });
    expect(paragraphChange(f, { ...f, lineAt: '1.150' })).toEqual({});
    expect(paragraphChange(f, { ...f, before: '-3', lineRule: 'exact', lineAt: '14' })).toEqual({
      spacing: { before: 0, line: { kind: 'exact', value: 280 } },
    });
  });

  it('shows German numbers and reads them back', () => {
    const de = paragraphFormOf(
      { indent: { left: 1134 }, spacing: { line: { kind: 'multiple', value: 1.08 } } },
      'de',
    );
    expect(de).toMatchObject({ left: '2', lineAt: '1,08' });
    expect(paragraphChange(de, { ...de, left: '2,5' })).toEqual({ indent: { left: 1417 } });
  });

  it('flow flags and the outline level', () => {
    expect(initial.flow.widowControl).toBe(true);
    expect(
      paragraphChange(initial, {
        ...initial,
        flow: { ...initial.flow, widowControl: false, keepNext: true },
        outlineLevel: 0,
      }),
    ).toEqual({ flow: { widowControl: false, keepNext: true }, outlineLevel: 0 });
  });
});

describe('paragraph borders', () => {
  const pen = { style: 'single' as const, width: 10, color: { kind: 'auto' as const }, space: 1 };

  it('switching the only border off sends the no-border value; untouched sides stay out', () => {
    const initial = { bottom: pen };
    const f = bordersFormOf(initial, undefined);
    expect(f).toMatchObject({ style: 'single', width: 0.5 });
    const patch = bordersPatch({ ...f, sides: { ...f.sides, bottom: false } }, initial);
    expect(patch).toEqual({ borders: { bottom: NO_BORDER }, shading: { kind: 'auto' } });
  });

  it('draws the chosen sides with the pen', () => {
    const f = bordersFormOf({}, { kind: 'rgb', value: 'FFFF00' });
    const patch = bordersPatch(
      { ...f, style: 'double', width: 1.5, sides: { ...f.sides, top: true } },
      {},
    );
    expect(patch).toEqual({
      borders: { top: { style: 'double', width: 30, color: { kind: 'auto' }, space: 1 } },
      shading: { kind: 'rgb', value: 'FFFF00' },
    });
  });
});

describe('applying the dialogs in the editor', () => {
  const doc = {
    body: [
      {
        kind: 'paragraph',
        value: {
          id: 1,
          props: { indent: { left: 720, firstLine: 283 }, keepNext: true },
          inlines: [{ kind: 'run', value: { text: 'One', props: { bold: true } } }],
        },
      },
      { kind: 'paragraph', value: { id: 2, inlines: [{ kind: 'run', value: { text: 'Two' } }] } },
    ],
  };

  it('writes a change into every selected paragraph as one step, clearing the other member of the pair', () => {
    const editor = editorWith(doc as never);
    editor.view.dispatch(
      editor.state.tr.setSelection(
        TextSelection.create(editor.state.doc, 2, editor.state.doc.content.size - 2),
      ),
    );
    applyParagraphChange(editor, {
      alignment: 'center',
      indent: { firstLine: null, hanging: 283 },
      flow: { keepNext: false },
      outlineLevel: 2,
    });
    const one = textBlock(editor, 1).attrs;
    const two = textBlock(editor, 2).attrs;
    expect(one.indent).toEqual({ left: 720, hanging: 283 });
    expect(one.extra).toEqual({ keepNext: false, outlineLevel: 2 });
    expect(two).toMatchObject({ align: 'center', indent: { hanging: 283 } });
  });

  it('opens the font dialog on the direct formatting with the font and size in effect', () => {
    const editor = editorWith(doc as never);
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 2)));
    expect(fontDialogInitial(null, editor.state)).toEqual({
      bold: true,
      font: { kind: 'named', value: 'Calibri' },
      size: 1000,
    });
  });
});
