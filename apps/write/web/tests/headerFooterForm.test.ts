import { describe, expect, it } from 'vitest';
import type { Section } from '../src/write/model/types';
import { editorWith } from './editorHarness';
import {
  headerFooterCommands,
  headerFooterForm,
  headerFooterSection,
  startNumber,
  textBlocks,
} from '../src/write/layout/headerFooter';

const story = (text: string) => [
  { kind: 'paragraph', value: { id: 1, inlines: [{ kind: 'run', value: { text } }] } },
];

describe('header and footer texts', () => {
  it('turns {PAGE} into a page-number field and blank text into removal', () => {
    const blocks = textBlocks('Page {PAGE}\nsecond')!;
    expect(blocks.map((b) => (b.value as { inlines: unknown[] }).inlines)).toEqual([
      [
        { kind: 'run', value: { text: 'Page ' } },
        { kind: 'field', value: { kind: { kind: 'page' }, cached: '1' } },
      ],
      [{ kind: 'run', value: { text: 'second' } }],
    ]);
    expect(blocks.every((b) => (b.value as { id: number }).id < 0)).toBe(true);
    expect(textBlocks('   ')).toBeNull();
  });

  it('reads inherited stories and writes only what changed', () => {
    const sections = [
      { id: 1, headers: { default: story('Inherited') } },
      { id: 2, titlePage: true, headers: { first: story('Cover') }, footers: {} },
    ] as unknown as Section[];
    const s = sections[1]!;
    const form = headerFooterForm(sections, s, null);
    expect(form).toMatchObject({ header: 'Inherited', firstHeader: 'Cover', differentFirst: true });
    // Unchanged, the inherited header is not copied into the section.
    expect(headerFooterCommands(s, form, form)).toBeNull();
    // Unchecking the first page clears the first-page header that had text.
    expect(headerFooterCommands(s, form, { ...form, differentFirst: false })).toEqual({
      type: 'compound',
      commands: [
        { type: 'setSection', section: 2, patch: { titlePage: false } },
        { type: 'setHeaderFooter', section: 2, footer: false, slot: 'first', blocks: null },
      ],
    });
    // A footer of blanks removes the footer.
    const footed = { ...form, footer: 'Foot' };
    expect(headerFooterCommands(s, footed, { ...footed, footer: ' \r ' })).toEqual({
      type: 'setHeaderFooter',
      section: 2,
      footer: true,
      slot: 'default',
      blocks: null,
    });
  });

  it('uses the page texts without sections', () => {
    const form = headerFooterForm([], undefined, { headerText: 'Top' });
    expect(form.header).toBe('Top');
    expect(headerFooterCommands(undefined, form, { ...form, footer: 'p. {PAGE}\r' })).toEqual({
      type: 'setPage',
      patch: { headerText: 'Top', footerText: 'p. {PAGE}' },
    });
  });

  it.each([
    ['1', 1],
    [' 12 ', 12],
    ['0', null],
    ['1.5', null],
    ['-2', null],
    ['', null],
  ])('reads the start number %j as %s', (text, want) => {
    expect(startNumber(text)).toBe(want);
  });
});

describe('the section the dialog edits', () => {
  it("takes the page's section, kept in range, else the caret's", () => {
    const sections = [{ id: 1 }, { id: 2 }, { id: 3 }] as Section[];
    const { state } = editorWith({
      body: [{ kind: 'paragraph', value: { id: 9, inlines: [] } }],
      sections,
    });
    expect(
      ([null, 0, 1, 7, -1] as const).map((i) => headerFooterSection(state, sections, i)?.id),
    ).toEqual([3, 1, 2, 3, 1]);
    expect(headerFooterSection(state, [], 1)).toBeUndefined();
  });
});
