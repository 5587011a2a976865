// Comments printed beside the pages: the estimated balloon heights, their
// stacking without overlap, and the balloons' escaped, formatted texts.
import { describe, expect, it } from 'vitest';
import type { Comment, Thread } from '../src/write/model/comments';
import type { JsonObject } from '../src/write/model/types';
import {
  balloonHeight,
  commentHtml,
  markupPages,
  stackBalloons,
} from '../src/write/pages/printMarkup';

const run = (text: string, props?: JsonObject): JsonObject => ({
  kind: 'run',
  value: { text, ...(props ? { props } : {}) },
});
const paragraph = (...inlines: JsonObject[]): JsonObject => ({
  kind: 'paragraph',
  value: { id: 1, inlines },
});
const comment = (id: number, text: string, extra: Partial<Comment> = {}): Comment => ({
  id,
  author: 'Ann',
  initials: 'A',
  date: '',
  content: [paragraph(run(text))],
  resolved: false,
  ...extra,
});
const thread = (id: number, text = 'x', replies: Comment[] = []): Thread => ({
  root: comment(id, text),
  replies,
});

describe('balloon heights', () => {
  it.each<[string, Thread, number]>([
    // Author line plus one text line, 13 px each, plus 8 px padding.
    ['a short comment', thread(1, 'Fine'), 2 * 13 + 8],
    ['an empty comment still has a text line', thread(1, ''), 2 * 13 + 8],
    ['34 characters fill one line', thread(1, 'a'.repeat(34)), 2 * 13 + 8],
    ['35 characters take two', thread(1, 'a'.repeat(35)), 3 * 13 + 8],
    [
      'each reply adds its author line and text',
      thread(1, 'Hi', [comment(2, 'b'.repeat(70))]),
      6 * 13 + 8,
    ],
  ])('%s', (_, t, height) => {
    expect(balloonHeight(t)).toBe(height);
  });
});

describe('balloon stacking', () => {
  it('stacks balloons of one anchor 4 px apart, in pane pixels of the 72 % page', () => {
    const placed = stackBalloons([
      { thread: thread(3), y: 100 },
      { thread: thread(1), y: 100 },
      { thread: thread(2), y: 100 },
    ]);
    const h = 2 * 13 + 8;
    expect(placed.map((b) => [b.thread.root.id, b.anchor, b.top])).toEqual([
      [1, 72, 72],
      [2, 72, 72 + h + 4],
      [3, 72, 72 + 2 * (h + 4)],
    ]);
  });

  it('leaves balloons far apart at their anchors and never overlaps close ones', () => {
    const placed = stackBalloons([
      { thread: thread(1, 'a'.repeat(100)), y: 0 },
      { thread: thread(2), y: 20 },
      { thread: thread(3), y: 1000 },
    ]);
    for (let i = 1; i < placed.length; i++)
      expect(placed[i]!.top).toBeGreaterThanOrEqual(placed[i - 1]!.top + placed[i - 1]!.height + 4);
    expect(placed[2]!.top).toBe(720);
  });
});

describe('balloon texts', () => {
  it('keeps bold, italic, underline, strike and line breaks, and escapes the text', () => {
    const html = commentHtml([
      paragraph(
        run('<b>', { bold: true }),
        run('i', { italic: true }),
        { kind: 'break', value: 'line' },
        run('u', { underline: 'single' }),
        run('n', { underline: 'none' }),
        run('s', { strike: true }),
      ),
      paragraph(run('& "two"')),
    ]);
    expect(html).toBe(
      '<div class="fny-markup-text"><b>&#60;b&#62;</b><i>i</i><br><u>u</u>n<s>s</s></div>' +
        '<div class="fny-markup-text">&#38; &#34;two&#34;</div>',
    );
  });

  it('puts each thread on the page of its anchor, with author, date and replies', () => {
    const threads = [
      {
        root: comment(1, 'Root', { author: '<Ann>', date: '2024-05-06T07:08:09Z' }),
        replies: [comment(2, 'Reply', { author: 'Bob', parent: 1 })],
      },
      thread(5, 'Elsewhere'),
    ];
    const pages = markupPages(
      ['<p>one</p>', '<p>two</p>'],
      [{ width: 794, height: 1123 }],
      threads,
      [
        { id: 1, page: 1, y: 200 },
        { id: 9, page: 0, y: 10 },
      ],
      (d) => `on ${d.slice(0, 10)}`,
    );
    expect(pages[0]).toContain(
      '<div class="fny-markup-page" style="width:794.00px;height:1123.00px"><p>one</p></div>',
    );
    expect(pages[0]).not.toContain('fny-markup-balloon');
    expect(pages[1]).toContain('<div class="fny-markup-line" style="top:144.00px"></div>');
    expect(pages[1]).toContain('<b>&#60;Ann&#62;</b> · on 2024-05-06</div>');
    expect(pages[1]).toMatch(
      /class="fny-markup-reply"><div class="fny-markup-author"><b>Bob<\/b><\/div>/,
    );
    expect(pages.join('')).not.toContain('Elsewhere');
  });
});
