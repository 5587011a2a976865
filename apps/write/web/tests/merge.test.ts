// The model's merge of formatting records: one rule for style resolution
// and for checking property patches.
import { describe, expect, it } from 'vitest';
import {
  applyParagraphPatch,
  applyRunPatch,
  mergeParagraph,
  overlayRun,
} from '../src/write/model/merge';
import type { ParagraphProps, RunProps } from '../src/write/model/props';
import { paragraphStyleFormatting, readStyleSheet } from '../src/write/styles/resolve';

const black = { style: 'single', width: 4, color: { kind: 'auto' } } as const;
const red = { style: 'double', width: 12, color: { kind: 'rgb', value: 'FF0000' } } as const;

describe('paragraph merge', () => {
  it.each<[string, ParagraphProps, ParagraphProps, ParagraphProps]>([
    [
      'left replaces left, the first-line pair stays',
      { indent: { left: 720, hanging: 360 } },
      { indent: { left: 360 } },
      { indent: { left: 360, hanging: 360 } },
    ],
    [
      'hanging replaces the pair',
      { indent: { left: 720, firstLine: 720 } },
      { indent: { hanging: 360 } },
      { indent: { left: 720, hanging: 360 } },
    ],
    [
      'an indent is taken whole onto a base without one',
      { alignment: 'center' },
      { indent: { right: 100, firstLine: 200 } },
      { alignment: 'center', indent: { right: 100, firstLine: 200 } },
    ],
    [
      'borders merge side by side',
      { borders: { bottom: black } },
      { borders: { top: red } },
      { borders: { top: red, bottom: black } },
    ],
    [
      'a border side is replaced whole',
      { borders: { top: { ...black, space: 4 } } },
      { borders: { top: red } },
      { borders: { top: red } },
    ],
    [
      'tab stops replace by position and sort',
      {
        tabs: [
          { pos: 720, kind: 'left' },
          { pos: 1440, kind: 'center' },
        ],
      },
      {
        tabs: [
          { pos: 2880, kind: 'left' },
          { pos: 720, kind: 'right' },
        ],
      },
      {
        tabs: [
          { pos: 720, kind: 'right' },
          { pos: 1440, kind: 'center' },
          { pos: 2880, kind: 'left' },
        ],
      },
    ],
    [
      'two patch stops at one position leave the later',
      {},
      {
        tabs: [
          { pos: 720, kind: 'left' },
          { pos: 720, kind: 'decimal' },
        ],
      },
      { tabs: [{ pos: 720, kind: 'decimal' }] },
    ],
    [
      'an empty patch only sorts the stops',
      {
        keepNext: true,
        tabs: [
          { pos: 1440, kind: 'left' },
          { pos: 720, kind: 'left' },
        ],
      },
      {},
      {
        keepNext: true,
        tabs: [
          { pos: 720, kind: 'left' },
          { pos: 1440, kind: 'left' },
        ],
      },
    ],
    [
      'a clear stop is kept as a stop',
      { tabs: [{ pos: 720, kind: 'left' }] },
      { tabs: [{ pos: 720, kind: 'clear' }] },
      { tabs: [{ pos: 720, kind: 'clear' }] },
    ],
    [
      'a null member leaves the base alone',
      { alignment: 'right', numbering: { numId: 2, level: 0 }, indent: { left: 720 } },
      { alignment: null, numbering: null, indent: { left: null } } as unknown as ParagraphProps,
      { alignment: 'right', numbering: { numId: 2, level: 0 }, indent: { left: 720 } },
    ],
    [
      'a patch without numbering leaves the list',
      { numbering: { numId: 3, level: 1 } },
      { keepLines: true },
      { numbering: { numId: 3, level: 1 }, keepLines: true },
    ],
    [
      'a false flag overrides',
      { widowControl: true },
      { widowControl: false },
      { widowControl: false },
    ],
    [
      'spacing merges member by member, line whole',
      { spacing: { before: 120, line: { kind: 'exact', value: 300 } } },
      { spacing: { line: { kind: 'multiple', value: 1.5 } } },
      { spacing: { before: 120, line: { kind: 'multiple', value: 1.5 } } },
    ],
    [
      'run defaults are copied onto a base without any',
      {},
      { runDefaults: { bold: true } },
      { runDefaults: { bold: true } },
    ],
    [
      'run defaults overlay member by member',
      { runDefaults: { bold: true, size: 2400 } },
      { runDefaults: { size: 2000 } },
      { runDefaults: { bold: true, size: 2000 } },
    ],
    [
      'shading is replaced, automatic included',
      { shading: { kind: 'rgb', value: 'FFFF00' } },
      { shading: { kind: 'auto' } },
      { shading: { kind: 'auto' } },
    ],
  ])('%s', (_name, base, patch, result) => {
    const before = structuredClone(base);
    expect(mergeParagraph(base, patch)).toEqual(result);
    expect(base).toEqual(before);
  });

  it('the formatting command removes the shading for an automatic one', () => {
    expect(
      applyParagraphPatch(
        { shading: { kind: 'rgb', value: 'FFFF00' }, alignment: 'left' },
        { shading: { kind: 'auto' } },
      ),
    ).toEqual({ alignment: 'left' });
  });

  it('style resolution and patches agree on a cleared stop and a null member', () => {
    const sheet = readStyleSheet({
      defaults: { paragraph: {} },
      styles: [
        { id: 'Base', kind: 'paragraph', paragraph: { tabs: [{ pos: 720, kind: 'left' }] } },
        {
          id: 'Child',
          kind: 'paragraph',
          basedOn: 'Base',
          paragraph: { tabs: [{ pos: 720, kind: 'clear' }], alignment: null },
        },
      ],
    });
    const resolved = paragraphStyleFormatting(sheet, 'Child');
    const patched = applyParagraphPatch({ tabs: [{ pos: 720, kind: 'left' }] }, {
      tabs: [{ pos: 720, kind: 'clear' }],
      alignment: null,
    } as unknown as ParagraphProps);
    expect(resolved).toEqual({ ...patched, style: 'Child' });
    expect(patched).toEqual({ tabs: [{ pos: 720, kind: 'clear' }] });
  });
});

describe('run merge', () => {
  it.each<[string, RunProps, RunProps, boolean, RunProps, RunProps]>([
    // name, base, patch, keepFalse, overlay, command
    [
      'members replace',
      { size: 2400, bold: true },
      { size: 2000 },
      false,
      { size: 2000, bold: true },
      { size: 2000, bold: true },
    ],
    [
      'a null member is unset',
      { size: 2400 },
      { size: null } as unknown as RunProps,
      false,
      { size: 2400 },
      { size: 2400 },
    ],
    [
      'a false toggle is removed by the command',
      { bold: true, italic: true },
      { bold: false },
      false,
      { bold: false, italic: true },
      { italic: true },
    ],
    [
      'a false toggle is kept when asked',
      { bold: true },
      { bold: false },
      true,
      { bold: false },
      { bold: false },
    ],
    [
      'an unknown member is not a run member',
      { size: 2400 },
      { lang: 'de' } as unknown as RunProps,
      false,
      { size: 2400 },
      { size: 2400 },
    ],
  ])('%s', (_name, base, patch, keepFalse, overlaid, commanded) => {
    expect(overlayRun(base, patch)).toEqual(overlaid);
    expect(applyRunPatch(base, patch, keepFalse)).toEqual(commanded);
  });
});
