import { afterEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { editorWith } from './editorHarness';
import { DOMParser as PMParser, DOMSerializer } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import { sharedSchema } from '../src/write/schema/extensions';
import {
  colourCss,
  cssString,
  paragraphCss,
  pictureFilter,
  textStyleCss,
} from '../src/write/schema/css';
import { blockNodes } from '../src/write/convert/toEditor';
import type { Block } from '../src/write/model/types';
import { para } from './fixtures/documents';

const schema = sharedSchema();

function render(blocks: Block[]): HTMLElement {
  const div = document.createElement('div');
  const fragment = DOMSerializer.fromSchema(schema).serializeFragment(
    schema.nodes.doc!.create(null, blockNodes(schema, blocks, undefined)).content,
  );
  div.appendChild(fragment);
  return div;
}

function parse(html: string) {
  const div = document.createElement('div');
  div.innerHTML = html;
  return PMParser.fromSchema(schema).parse(div);
}

describe('CSS from document values', () => {
  it('escapes font names so that they cannot end the rule', () => {
    expect(cssString('Times "New"\nRoman\\')).toBe('"Times \\"New\\"\\a Roman\\\\"');
    const { style } = textStyleCss({
      font: { kind: 'named', value: 'X"; color: red; --a: "' },
      size: null,
      color: null,
      highlight: null,
      extra: null,
    });
    expect(style).toBe('font-family: "X\\"; color: red; --a: \\""');
    const span = document.createElement('span');
    span.setAttribute('style', style);
    expect(span.style.color).toBe('');
  });

  it.each([
    [{ kind: 'rgb', value: 'c00000' }, '#c00000'],
    [{ kind: 'rgb', value: '#00FF00' }, '#00FF00'],
    [{ kind: 'rgb', value: '000;background:url(x)' }, null],
    [{ kind: 'auto' }, null],
    [{ kind: 'theme', value: { slot: 'accent1' } }, '#4472C4'],
    [{ kind: 'theme', value: { slot: 'accent1', tint: 0.4 } }, '#8FAADC'],
    [{ kind: 'theme', value: { slot: 'accent1', tint: -0.25 } }, '#2F5597'],
    [{ kind: 'theme', value: { slot: 'nonsense' } }, '#000000'],
  ])('colour %j is %s', (colour, css) => {
    expect(colourCss(colour)).toBe(css);
  });

  it('writes paragraph indents, spacing and borders', () => {
    expect(
      paragraphCss({
        align: 'center',
        indent: { left: 720, hanging: 360 },
        spacing: { before: 240, line: { kind: 'multiple', value: 1.15 } },
        extra: null,
      }),
    ).toBe(
      'text-align: center; margin-left: 48.00px; text-indent: -24.00px; margin-top: 16.00px; line-height: calc(1.15 * var(--fny-line-ratio, 1))',
    );
    expect(
      paragraphCss({
        align: null,
        indent: null,
        spacing: null,
        extra: {
          borders: { left: { style: 'double', width: 15, space: 3 } },
          shading: { kind: 'rgb', value: 'EEEEEE' },
        },
      }),
    ).toBe(
      'background-color: #EEEEEE; border-left: 3px double #000; padding-left: 4.00px; margin-left: -7.00px',
    );
  });

  it('filters pictures and spaces scaled text', () => {
    expect(pictureFilter({ brightness: 20000, contrast: -40000, recolor: 'sepia' })).toBe(
      'filter: brightness(1.2) contrast(0.6) sepia(1)',
    );
    expect(
      textStyleCss({
        font: null,
        size: 1100,
        color: null,
        highlight: null,
        extra: { scale: 150, charSpacing: 20, hidden: true },
      }),
    ).toEqual({
      style: 'font-size: 11pt; letter-spacing: calc(1.00pt + 0.225em)',
      classes: ['hidden-text'],
    });
  });
});

describe('rendering', () => {
  it('marks a non-single underline only', () => {
    const dom = render([
      {
        kind: 'paragraph',
        value: {
          id: 1,
          inlines: [
            { kind: 'run', value: { text: 'd', props: { underline: 'double' } } },
            { kind: 'run', value: { text: 's', props: { underline: 'single' } } },
          ],
        },
      },
    ]);
    expect(dom.querySelectorAll('u').length).toBe(2);
    expect(dom.querySelector('u[data-u="double"]')?.textContent).toBe('d');
    expect(dom.querySelectorAll('u[data-u]').length).toBe(1);
  });

  it('renders one col per grid column of the widest row', () => {
    const cell = (id: number, span = 1) => ({ id, gridSpan: span, blocks: [para(id + 100, 'x')] });
    const dom = render([
      {
        kind: 'table',
        value: {
          id: 1,
          rows: [
            { id: 2, cells: [cell(3), cell(4), cell(5)] },
            { id: 6, cells: [cell(7), cell(8, 2), cell(9)] },
            { id: 10, cells: [cell(11), cell(12)] },
          ],
        },
      },
    ]);
    expect(dom.querySelectorAll('col').length).toBe(4);
  });

  it('does not link addresses that run script, and writes mail links with their subject', () => {
    const link = (target: unknown) =>
      render([
        {
          kind: 'paragraph',
          value: {
            id: 1,
            inlines: [{ kind: 'run', value: { text: 'l', link: { target } as never } }],
          },
        },
      ]).querySelector('a')!;
    expect(link({ kind: 'url', value: ' javascript:alert(1)' }).hasAttribute('href')).toBe(false);
    expect(link({ kind: 'url', value: 'https://example.org/a' }).getAttribute('href')).toBe(
      'https://example.org/a',
    );
    const mail = link({ kind: 'email', value: { address: 'a@b.c', subject: 'Hi there' } });
    expect(mail.getAttribute('href')).toBe('mailto:a@b.c?subject=Hi%20there');
    expect(mail.getAttribute('title')).toBe('mailto:a@b.c\nCtrl+Click to follow the link');
    expect(link({ kind: 'bookmark', value: 'top' }).getAttribute('href')).toBe('#top');
  });

  it('shows the empty text of a table of contents without entries', () => {
    const dom = render([{ kind: 'toc', value: { id: 1, fromLevel: 1, toLevel: 3, entries: [] } }]);
    expect(dom.querySelector('.toc-empty')?.textContent).toBe(
      'No headings found for the table of contents.',
    );
  });
});

describe('parsing pasted HTML', () => {
  it('keeps fields, breaks, character styles and pictures, and nothing that is not parsed', () => {
    const doc = parse(
      '<p><span class="field" data-field-kind=\'{"kind":"date","value":"d.M.yyyy"}\' data-cached="1.1.2026" data-locked="true">x</span>' +
        '<span class="page-break"></span><span class="column-break"></span><span data-cstyle="Strong">s</span><img data-media-id="4">' +
        '<span class="field" data-field-kind="{broken">y</span><sup class="note-ref" data-note-id="3">1</sup></p>',
    );
    const p = doc.firstChild!;
    const names: string[] = [];
    p.forEach((n) => names.push(n.type.name));
    // The broken field stays text; a note reference comes back only as superscript text.
    expect(names).toEqual(['field', 'pageBreak', 'columnBreak', 'text', 'image', 'text', 'text']);
    expect(p.child(6).marks.map((m) => m.type.name)).toEqual(['superscript']);
    expect(p.child(0).attrs).toEqual({
      kind: { kind: 'date', value: 'd.M.yyyy' },
      cached: '1.1.2026',
      locked: true,
    });
    expect(p.child(3).marks[0]!.attrs.id).toBe('Strong');
    expect(p.child(4).attrs.mediaId).toBe(4);
  });
});

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

describe('splitting a text block', () => {
  it('keeps style, alignment, indent, spacing and extra, and not the id or label', () => {
    editor = editorWith({
      body: [
        para(
          5,
          'abcd',
          {
            style: 'Quote',
            alignment: 'right',
            indent: { left: 100 },
            spacing: { after: 60 },
            keepNext: true,
          },
          { listLabel: 'x' },
        ),
      ],
    });
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 3)));
    editor.commands.splitBlock();
    const [first, second] = [editor.state.doc.child(0), editor.state.doc.child(1)];
    expect(first.attrs).toMatchObject({ id: 5, listLabel: 'x' });
    expect(second.attrs.id).toBeLessThan(0);
    expect(second.attrs).toMatchObject({
      listLabel: null,
      style: 'Quote',
      align: 'right',
      indent: { left: 100 },
      spacing: { after: 60 },
      extra: { keepNext: true },
    });
  });
});
