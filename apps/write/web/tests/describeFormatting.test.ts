// The formatting description in English: its parts, their order and units,
// and what it leaves out.
import { describe, expect, it } from 'vitest';
import type { Translate } from '../src/app/i18n/translator';
import sharedEn from '../src/app/locales/en';
import writeEn from '../src/write/locales/en';
import { describeFormatting } from '../src/write/styles/describeFormatting';
import type { ParagraphProps, RunProps } from '../src/write/model/types';

const en: Record<string, string> = { ...sharedEn, ...writeEn };
const t: Translate = (key, params) =>
  (en[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params?.[name]));

describe('describeFormatting', () => {
  it.each<[string, RunProps | undefined, ParagraphProps | undefined, string]>([
    ['nothing set', undefined, undefined, ''],
    [
      'every run part in order',
      {
        strike: true,
        italic: true,
        bold: true,
        size: 1150,
        font: { kind: 'named', value: 'Georgia' },
        underline: 'double',
        color: { kind: 'rgb', value: 'c00000' },
        highlight: { kind: 'rgb', value: 'FFFF00' },
      },
      undefined,
      'Font: Georgia, 11.5 pt, Bold, Italic, Underline, Strikethrough, Font color: #C00000, Text highlight color',
    ],
    [
      'theme fonts by their own texts; automatic colour and no underline say nothing',
      {
        font: { kind: 'theme', value: 'majorLatin' },
        color: { kind: 'auto' },
        highlight: { kind: 'auto' },
        underline: 'none',
      },
      undefined,
      'Font: +Headings (theme font)',
    ],
    [
      'paragraph parts after the run',
      { bold: true },
      { alignment: 'justify', spacing: { before: 0, after: 170 }, indent: { left: 567 } },
      'Bold, Justify, Before: 0 pt, After: 8.5 pt, Indent left: 1 cm',
    ],
    ['no left indent when it is 0', undefined, { indent: { left: 0, right: 300 } }, ''],
  ])('%s', (_, run, paragraph, expected) => {
    expect(describeFormatting(run, paragraph, t).join(', ')).toBe(expected);
  });
});
