import { afterEach, describe, expect, it } from 'vitest';
import { Editor, Extension } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { schemaExtensions } from '../src/write/schema/extensions';
import { documentNode } from '../src/write/convert/toEditor';
import { UiStore } from '../src/write/features/uiState';
import type { SyncController } from '../src/write/sync/controller';
import type { Block, Inline } from '../src/write/model/types';
import { translate } from '../src/app/i18n/translator';
import {
  authorColor,
  AUTHOR_COLORS,
  displayMode,
  filterThreads,
  initialsOf,
  layoutBalloons,
  plainText,
  readComments,
  readUser,
  relativeTime,
  saveUser,
  threadsOf,
  USER_KEY,
} from '../src/write/model/comments';
import { commentAt, commentRanges, draftRange, stepComment } from '../src/write/comments/ranges';
import {
  commentToComposer,
  composerToComment,
  matchPeople,
  mentionCandidates,
  mentionQuery,
} from '../src/write/comments/content';
import { commentsPlugin } from '../src/write/comments/plugin';
import { newComment, postDraft } from '../src/write/comments/actions';
import { at, pressKey } from './editorHarness';

type Part = string | ['s' | 'e' | 'bs' | 'be', number];

/** A paragraph of text and comment (s, e) or bookmark (bs, be) markers. */
function marked(id: number, parts: Part[]): Block {
  const kinds = { s: 'commentStart', e: 'commentEnd', bs: 'bookmarkStart', be: 'bookmarkEnd' };
  const inlines = parts.map((p): Inline =>
    typeof p === 'string'
      ? { kind: 'run', value: { text: p } }
      : p[0] === 'bs'
        ? { kind: 'bookmarkStart', value: { id: p[1], name: 'b' + p[1] } }
        : ({ kind: kinds[p[0]], value: { id: p[1] } } as Inline),
  );
  return { kind: 'paragraph', value: { id, inlines } };
}

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function commentEditor(body: Block[], ui = new UiStore(), list: Record<string, unknown>[] = []) {
  const controller = {
    comments: list,
    subscribe: () => () => undefined,
  } as unknown as SyncController;
  const plugin = Extension.create({
    name: 'testComments',
    addProseMirrorPlugins: () => [commentsPlugin(controller, ui)],
  });
  const e = new Editor({ extensions: [...schemaExtensions(), plugin] });
  const tr = e.state.tr.replaceWith(
    0,
    e.state.doc.content.size,
    documentNode(e.schema, { body } as never).content,
  );
  e.view.dispatch(tr.setMeta('fennorySync', 'remote'));
  editor = e;
  return e;
}

const comment = (id: number, extra: Record<string, unknown> = {}) => ({
  id,
  author: 'Ann',
  date: '2024-05-06T07:08:09Z',
  content: [],
  ...extra,
});

describe('threads', () => {
  const list = readComments([
    comment(1),
    comment(2, { parent: 1 }),
    comment(3, { resolved: true }),
    comment(4, { parent: 2 }),
    comment(5, { parent: 3 }),
    { author: 'no id' },
  ]);
  it.each([
    [
      'by document order, replies in list order',
      [3, 1],
      [
        [3, [5]],
        [1, [2]],
      ],
    ],
    [
      'roots missing from the order come last, by id',
      [3],
      [
        [3, [5]],
        [1, [2]],
      ],
    ],
    [
      'without an order by id',
      [],
      [
        [1, [2]],
        [3, [5]],
      ],
    ],
  ] as const)('%s', (_name, order, expected) => {
    const threads = threadsOf(list, order);
    expect(threads.map((t) => [t.root.id, t.replies.map((r) => r.id)])).toEqual(expected);
  });

  it('a reply to a reply belongs to no thread', () => {
    const ids = threadsOf(list).flatMap((t) => [t.root.id, ...t.replies.map((r) => r.id)]);
    expect(ids).not.toContain(4);
  });

  it.each([
    ['all', [1, 3]],
    ['open', [1]],
    ['resolved', [3]],
    ['anything else', [1]],
  ])('filter %s', (filter, roots) => {
    expect(filterThreads(threadsOf(list), filter).map((t) => t.root.id)).toEqual(roots);
  });

  it('plain text joins paragraphs by line feeds and skips what is not a run', () => {
    const content = [
      {
        kind: 'paragraph',
        value: {
          id: 1,
          inlines: [
            { kind: 'run', value: { text: 'a' } },
            { kind: 'break', value: 'line' },
            { kind: 'run', value: { text: 'b' } },
          ],
        },
      },
      { kind: 'paragraph', value: { id: 2, inlines: [{ kind: 'run', value: { text: 'c' } }] } },
    ];
    expect(plainText(content as never)).toBe('ab\nc');
  });
});

describe('authors', () => {
  it.each([
    ['blue green red yellow', 'BGR'],
    ['  ann  lee ', 'AL'],
    ['émile zola', 'ÉZ'],
    ['', ''],
  ])('initials of "%s" are "%s"', (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });

  it('colours follow the trimmed lower-cased name, the hash kept to 32 bits', () => {
    expect(authorColor('  ANN ')).toBe(authorColor('ann'));
    // a = 97, n = 110: ((97 × 31 + 110) × 31 + 110) mod 8 = 96457 mod 8 = 1.
    expect(authorColor('ann')).toBe(AUTHOR_COLORS[1]);
    expect(authorColor('')).toBe(AUTHOR_COLORS[0]);
    // Long names overflow 2^53 without the modulo.
    expect(AUTHOR_COLORS).toContain(authorColor('x'.repeat(200)));
  });
});

describe('relative times', () => {
  const now = new Date(2024, 5, 15, 12, 0, 0);
  const ago = (seconds: number) => new Date(now.getTime() - seconds * 1000).toISOString();
  it.each([
    ['no date', '', ''],
    ['an unreadable date', 'soon', 'soon'],
    ['a future date counts as now', ago(-600), 'Just now'],
    ['under a minute', ago(59), 'Just now'],
    ['90 seconds', ago(90), '1 minute ago'],
    ['59 minutes', ago(59 * 60 + 30), '59 minutes ago'],
    ['five and a half hours', ago(5.5 * 3600), '5 hours ago'],
    ['yesterday, same year', ago(86400), 'Jun 14'],
    ['another year', new Date(2023, 0, 2, 12).toISOString(), 'Jan 2, 2023'],
  ])('%s', (_name, date, text) => {
    expect(relativeTime(date, now, translate, 'en-US')).toBe(text);
  });
});

describe('the user identity', () => {
  it.each([
    [
      'a name and initials',
      { name: ' Ann Lee ', initials: 'AL' },
      { name: 'Ann Lee', initials: 'AL' },
    ],
    ['initials not text', { name: 'Ann', initials: 3 }, { name: 'Ann', initials: '' }],
    ['a blank name', { name: '  ', initials: 'X' }, null],
    ['no name', { initials: 'X' }, null],
  ])('%s', (_name, stored, user) => {
    localStorage.setItem(USER_KEY, JSON.stringify(stored));
    expect(readUser(localStorage)).toEqual(user);
  });

  it('reads unreadable storage as nobody, and saving nobody removes the key', () => {
    localStorage.setItem(USER_KEY, '{not json');
    expect(readUser(localStorage)).toBeNull();
    saveUser({ name: 'Ann', initials: 'A' }, localStorage);
    expect(readUser(localStorage)).toEqual({ name: 'Ann', initials: 'A' });
    saveUser(null, localStorage);
    expect(localStorage.getItem(USER_KEY)).toBeNull();
  });
});

describe('balloon layout', () => {
  const three = ['a', 'b', 'c'].map((id) => ({ id, anchor: 200, height: 72 }));
  it.each([
    ['stacked below each other', {}, [200, 280, 360]],
    ['the last one fixed at its anchor', { fixed: 'c' }, [40, 120, 200]],
    ['pushed down to start at the minimum top', { fixed: 'c', minTop: 100 }, [100, 180, 260]],
    ['around a page gap', { obstacles: [{ top: 275, bottom: 300 }] }, [200, 308, 388]],
  ])('%s', (_name, options, tops) => {
    const result = layoutBalloons(three, options);
    expect(['a', 'b', 'c'].map((id) => result.get(id))).toEqual(tops);
  });
});

describe('display mode', () => {
  const base = new UiStore().getState().comments;
  it.each([
    ['no comments', {}, 0, 1400, 'none'],
    ['no comments, pane open', { pane: true }, 0, 1400, 'pane'],
    ['all markup, narrow window', {}, 1, 1199, 'pane'],
    ['all markup, wide window', {}, 1, 1200, 'balloons'],
    ['simple markup', { markup: 'simple' }, 1, 1400, 'indicators'],
    ['comments hidden', { show: false }, 1, 1400, 'indicators'],
    ['no markup', { markup: 'none' }, 1, 1400, 'none'],
    ['original', { markup: 'original' }, 1, 1400, 'none'],
    ['simple markup with the pane open', { markup: 'simple', pane: true }, 1, 1400, 'pane'],
    ['a draft on a narrow window', { draft: {} }, 0, 800, 'pane'],
    ['a draft under no markup', { draft: {}, markup: 'none' }, 1, 1400, 'balloons'],
  ] as const)('%s', (_name, view, count, width, mode) => {
    expect(displayMode({ ...base, ...view } as never, count, width)).toBe(mode);
  });
});

describe('mentions', () => {
  it.each([
    ['@', ''],
    ['hello @an', 'an'],
    ['(@Jo', 'Jo'],
    ['a.b@x', null],
    ['word@an', null],
    ['@' + 'a'.repeat(31), null],
    ['@ann lee', null],
  ])('the query in "%s" is %s', (before, query) => {
    expect(mentionQuery(before)).toBe(query);
  });

  const people = mentionCandidates(
    [
      { author: 'Bob Stone', userId: 'bob@example.org' },
      { author: 'ann lee', userId: 'S::1' },
    ],
    readComments([comment(1, { author: 'Ann Lee' }), comment(2, { author: 'Carla' })]),
    'Dora',
    { name: 'Bob Stone', initials: 'BS' },
  );
  it('gathers each person once, sorted, with an address or the name', () => {
    expect(people).toEqual([
      { name: 'ann lee', address: 'ann lee' },
      { name: 'Bob Stone', address: 'bob@example.org' },
      { name: 'Carla', address: 'Carla' },
      { name: 'Dora', address: 'Dora' },
    ]);
  });

  it.each([
    ['le', ['ann lee']],
    ['ST', ['Bob Stone']],
    ['bob@', ['Bob Stone']],
    ['', ['ann lee', 'Bob Stone', 'Carla', 'Dora']],
    ['z', []],
  ])('"%s" matches %j', (query, names) => {
    expect(matchPeople(people, query).map((p) => p.name)).toEqual(names);
  });
});

describe('composer content', () => {
  const doc = {
    type: 'doc',
    content: [
      {
        type: 'paragraph',
        content: [
          { type: 'text', text: 'Ask ' },
          { type: 'text', text: 'now', marks: [{ type: 'bold' }] },
          { type: 'text', text: '!', marks: [{ type: 'bold' }] },
          { type: 'hardBreak' },
          {
            type: 'text',
            text: '@Bob Stone',
            marks: [{ type: 'link', attrs: { href: 'mailto:bob%40example.org?subject=x' } }],
          },
        ],
      },
      {
        type: 'paragraph',
        content: [
          {
            type: 'text',
            text: 'see',
            marks: [{ type: 'link', attrs: { href: 'https://x.org' } }],
          },
          {
            type: 'text',
            text: ' top',
            marks: [{ type: 'link', attrs: { href: '#Top' } }, { type: 'underline' }],
          },
        ],
      },
      { type: 'paragraph' },
    ],
  };

  it('turns paragraphs into comment blocks with merged runs and mention styles', () => {
    const submitted = composerToComment(doc)!;
    expect(submitted.text).toBe('Ask now!\n@Bob Stone\nsee top');
    expect(submitted.content).toHaveLength(2);
    const [first, second] = submitted.content.map(
      (b) => (b.value as { inlines: unknown[] }).inlines,
    );
    expect(first).toEqual([
      { kind: 'run', value: { text: 'Ask ' } },
      { kind: 'run', value: { text: 'now!', props: { bold: true } } },
      { kind: 'break', value: 'line' },
      {
        kind: 'run',
        value: {
          text: '@Bob Stone',
          link: { target: { kind: 'email', value: { address: 'bob@example.org' } } },
          style: 'Mention',
        },
      },
    ]);
    expect(second).toEqual([
      {
        kind: 'run',
        value: { text: 'see', link: { target: { kind: 'url', value: 'https://x.org' } } },
      },
      {
        kind: 'run',
        value: {
          text: ' top',
          props: { underline: 'single' },
          link: { target: { kind: 'bookmark', value: 'Top' } },
        },
      },
    ]);
    const ids = submitted.content.map((b) => (b.value as { id: number }).id);
    expect(ids.every((id) => id < 0) && ids[0] !== ids[1]).toBe(true);
  });

  it.each([
    ['an empty document', { type: 'doc', content: [{ type: 'paragraph' }] }],
    [
      'blanks and breaks only',
      {
        type: 'doc',
        content: [
          { type: 'paragraph', content: [{ type: 'text', text: '  ' }, { type: 'hardBreak' }] },
        ],
      },
    ],
  ])('submits nothing for %s', (_name, empty) => {
    expect(composerToComment(empty)).toBeNull();
  });

  it('comes back into the composer with links, mentions and line breaks', () => {
    const back = commentToComposer(composerToComment(doc)!.content);
    const first = back.content![0]!.content!;
    expect(first.map((n) => n.type)).toEqual(['text', 'text', 'hardBreak', 'text']);
    expect(first[3]!.marks).toEqual([
      { type: 'link', attrs: { href: 'mailto:bob@example.org', class: 'comment-mention' } },
    ]);
    const lines = commentToComposer([
      { kind: 'paragraph', value: { id: 1, inlines: [{ kind: 'run', value: { text: 'a\nb' } }] } },
    ]);
    expect(lines.content![0]!.content!.map((n) => n.type)).toEqual(['text', 'hardBreak', 'text']);
  });
});

describe('comment ranges', () => {
  // "One two three": comment 1 covers "two three", comment 2 "two" inside it.
  const body = [
    marked(1, ['One ', ['s', 1], ['s', 2], 'two', ['e', 2], ' three', ['e', 1]]),
    marked(2, ['Four ', ['s', 3], 'five', ['e', 3], ['s', 4], ' six']),
    marked(3, [['e', 5], 'Seven ', ['s', 6], ['e', 6]]),
  ];
  it('pairs the first start with the first end after it; ids without both have none', () => {
    const e = commentEditor(body);
    const ranges = commentRanges(e.state.doc);
    expect(ranges.map((r) => r.id)).toEqual([1, 2, 3, 6]);
    const r1 = ranges[0]!;
    expect(e.state.doc.textBetween(r1.start + 1, r1.end)).toBe('two three');
  });

  it('the click inside nested comments finds the inner one', () => {
    const e = commentEditor(body);
    const ranges = commentRanges(e.state.doc);
    expect(commentAt(ranges, at(e, 1, 7))?.id).toBe(2);
    expect(commentAt(ranges, at(e, 1, 12))?.id).toBe(1);
    expect(commentAt(ranges, at(e, 1, 1))).toBeNull();
  });

  it.each([
    ['next from the start', 1, 1, 1],
    ['next after the last wraps to the first', 1000, 1, 1],
    ['previous before the first wraps to the last', 1, -1, 6],
  ] as const)('%s', (_name, pos, direction, id) => {
    const e = commentEditor(body);
    const ranges = commentRanges(e.state.doc);
    expect(stepComment(ranges, Math.min(pos, e.state.doc.content.size), direction)?.id).toBe(id);
  });

  it('a new comment without a selection takes the word at the cursor', () => {
    const e = commentEditor([marked(7, ["Don't re-use x_y here"])]);
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, at(e, 7, 8))));
    const draft = draftRange(e.state)!;
    expect(e.state.doc.textBetween(draft.from, draft.to)).toBe('re-use');
    expect(draft.start).toEqual({ block: 7, offset: 6 });
    expect(draft.end).toEqual({ block: 7, offset: 12 });
  });

  it('a paragraph the native side has not numbered yet takes no comment', () => {
    const e = commentEditor([marked(-4, ['new'])]);
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, 1, 3)));
    expect(draftRange(e.state)).toBeNull();
  });
});

describe('the comments plugin', () => {
  const body = [marked(1, ['ab', ['s', 1], 'cd', ['e', 1], 'ef'])];
  const names = (e: Editor) => {
    const out: string[] = [];
    e.state.doc.descendants((n) => {
      out.push(n.isText ? n.text! : n.type.name);
    });
    return out.slice(1);
  };

  it.each([
    // Positions: a=1 b=2 [start]=3 c=4 d=5 [end]=6 e=7 f=8.
    [
      'the start deleted with text before it is put back',
      2,
      5,
      ['a', 'commentStart', 'd', 'commentEnd', 'ef'],
    ],
    [
      'the end deleted with text after it is put back',
      5,
      8,
      ['ab', 'commentStart', 'c', 'commentEnd', 'f'],
    ],
    ['both deleted: neither comes back', 2, 8, ['af']],
  ])('%s', (_name, from, to, after) => {
    const e = commentEditor(body);
    e.view.dispatch(e.state.tr.delete(from, to));
    expect(names(e)).toEqual(after);
  });

  it('ArrowRight before a start marker steps over it and the next character at once', () => {
    const e = commentEditor(body);
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, 3)));
    pressKey(e, 'ArrowRight');
    expect(e.state.selection.from).toBe(4);
  });

  it('highlights ranges in the author colour, the active one darker, none under No Markup', async () => {
    const ui = new UiStore();
    const e = commentEditor(body, ui, [comment(1)]);
    const range = () => e.view.dom.querySelector<HTMLElement>('[data-comment-range="1"]');
    expect(range()?.className).toBe('comment-range');
    expect(range()?.style.getPropertyValue('--comment-bg')).toBe(authorColor('Ann').light);
    ui.setComments({ active: '1' });
    await Promise.resolve();
    expect(range()?.className).toBe('comment-range comment-range-active');
    expect(range()?.style.getPropertyValue('--comment-bg')).toBe(authorColor('Ann').dark);
    ui.setComments({ markup: 'none' });
    await Promise.resolve();
    expect(range()).toBeNull();
  });

  it('a draft follows edits and is dropped when its text is deleted', async () => {
    const ui = new UiStore();
    const e = commentEditor([marked(1, ['hello world'])], ui);
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, 7, 12)));
    ui.setComments({ draft: draftRange(e.state) });
    await Promise.resolve();
    e.view.dispatch(e.state.tr.insertText('big ', 7));
    expect(ui.getState().comments.draft?.start).toEqual({ block: 1, offset: 6 });
    expect(ui.getState().comments.draft?.end).toEqual({ block: 1, offset: 15 });
    const { from, to } = ui.getState().comments.draft!;
    e.view.dispatch(e.state.tr.delete(from, to));
    expect(ui.getState().comments.draft).toBeNull();
  });
});

describe('starting and posting a comment', () => {
  function setUp(
    user: { name: string; initials: string } | null,
    body: Block[],
    properties: Record<string, unknown> = {},
  ) {
    const ui = new UiStore();
    const e = commentEditor(body, ui);
    const sent: unknown[] = [];
    const errors: string[] = [];
    const controller = {
      user,
      properties,
      comments: [] as Record<string, unknown>[],
      pushError: (error: Error) => errors.push(error.message),
      setUser(name: string, initials: string) {
        this.user = { name, initials };
        sent.push({ type: 'setUser', name, initials });
        return Promise.resolve();
      },
      run(command: Record<string, unknown>) {
        sent.push(command);
        if (command.type === 'addComment') this.comments = [...this.comments, { id: 9 }];
        return Promise.resolve();
      },
    };
    return { e, ui, sent, errors, controller: controller as unknown as SyncController };
  }

  it.each([
    ['in a new document', {}],
    // The document's author is whoever wrote it, not the user commenting now.
    ['in a document by someone else', { author: 'Jesse Rosenthal' }],
  ])(
    'asks for the user name first when no user is known %s, and remembers what follows',
    (_, properties) => {
      const { e, ui, sent, controller } = setUp(null, [marked(1, ['text'])], properties);
      newComment(e, controller, ui);
      expect(ui.getState().dialog).toBe('userName');
      expect(ui.getState().userThen).toBe('newComment');
      expect(ui.getState().comments.draft).toBeNull();
      expect(sent).toEqual([]);
    },
  );

  it('takes the name given in another window without asking again', () => {
    localStorage.setItem(USER_KEY, JSON.stringify({ name: 'Ann Lee', initials: 'AL' }));
    try {
      const { e, ui, sent, controller } = setUp(null, [marked(1, ['one two'])], {
        author: 'Jesse Rosenthal',
      });
      e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, 5, 8)));
      newComment(e, controller, ui);
      expect(ui.getState().dialog).toBeNull();
      expect(sent).toEqual([{ type: 'setUser', name: 'Ann Lee', initials: 'AL' }]);
      expect(ui.getState().comments.draft).not.toBeNull();
    } finally {
      localStorage.removeItem(USER_KEY);
    }
  });

  it('reports a selection outside numbered paragraphs and changes nothing', () => {
    const { e, ui, errors, controller } = setUp({ name: 'Ann', initials: 'A' }, [
      marked(-3, ['new']),
    ]);
    newComment(e, controller, ui);
    expect(errors).toEqual([translate('write.comments.notInBody')]);
    expect(ui.getState().comments.draft).toBeNull();
  });

  it('opens a draft on the selection and posts it as addComment, then makes it active', async () => {
    const { e, ui, sent, controller } = setUp({ name: 'Ann', initials: 'A' }, [
      marked(1, ['one two']),
    ]);
    ui.setComments({ active: '4', editing: '4', show: false });
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, 5, 8)));
    newComment(e, controller, ui);
    expect(ui.getState().comments).toMatchObject({ active: null, editing: null, show: true });
    await postDraft(controller, ui, { text: 'Why?', content: [] });
    expect(sent).toEqual([
      {
        type: 'addComment',
        start: { block: 1, offset: 4 },
        end: { block: 1, offset: 7 },
        text: 'Why?',
        date: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/),
        content: [],
      },
    ]);
    expect(ui.getState().comments).toMatchObject({ draft: null, active: '9' });
  });
});
