// The find highlights: the matches of the page's query (recomputed on every
// change of the document) or the ranges the engine found (mapped through
// edits until its next reply), drawn as decorations. Transactions that only
// change this state stay out of the undo history.
import { Plugin, PluginKey, TextSelection, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { findInDoc, firstFrom, type FindRange, type PageQuery } from './search';

export interface FindState {
  query: PageQuery | null;
  /** The matches came from the engine. */
  external: boolean;
  matches: FindRange[];
  current: number;
  decorations: DecorationSet;
}

type FindAction =
  | { kind: 'query'; query: PageQuery | null }
  | { kind: 'external'; ranges: FindRange[] }
  | { kind: 'current'; index: number };

export const findKey = new PluginKey<FindState>('fennoryFind');

function withMatches(doc: EditorState['doc'], base: Omit<FindState, 'decorations'>): FindState {
  const decorations = DecorationSet.create(
    doc,
    base.matches.map((m, i) =>
      Decoration.inline(m.from, m.to, {
        class: i === base.current ? 'find-match find-current' : 'find-match',
      }),
    ),
  );
  return { ...base, decorations };
}

const EMPTY: Omit<FindState, 'decorations'> = {
  query: null,
  external: false,
  matches: [],
  current: -1,
};

export const findPlugin = new Plugin<FindState>({
  key: findKey,
  state: {
    init: (_config, state) => withMatches(state.doc, EMPTY),
    apply(tr, value, _old, state) {
      const action = tr.getMeta(findKey) as FindAction | undefined;
      const start = state.selection.from;
      if (action?.kind === 'query') {
        const query = action.query?.text ? action.query : null;
        const matches = query ? findInDoc(state.doc, query) : [];
        return withMatches(state.doc, {
          query,
          external: false,
          matches,
          current: firstFrom(matches, start),
        });
      }
      if (action?.kind === 'external') {
        const current = value.external
          ? Math.min(value.current, action.ranges.length - 1)
          : firstFrom(action.ranges, start);
        return withMatches(state.doc, {
          query: null,
          external: true,
          matches: action.ranges,
          current: action.ranges.length ? Math.max(0, current) : -1,
        });
      }
      if (action?.kind === 'current')
        return withMatches(state.doc, { ...value, current: action.index });
      if (!tr.docChanged || (!value.query && !value.external)) return value;
      const matches = value.external
        ? value.matches
            .map((m) => ({ from: tr.mapping.map(m.from, 1), to: tr.mapping.map(m.to, -1) }))
            .filter((m) => m.from < m.to)
        : findInDoc(state.doc, value.query!);
      const current = value.current >= 0 && value.current < matches.length ? value.current : 0;
      return withMatches(state.doc, { ...value, matches, current: matches.length ? current : -1 });
    },
  },
  props: {
    decorations: (state) => findKey.getState(state)?.decorations,
  },
});

export function findState(state: EditorState): FindState {
  return findKey.getState(state) ?? withMatches(state.doc, EMPTY);
}

function send(view: EditorView, action: FindAction): void {
  view.dispatch(view.state.tr.setMeta(findKey, action).setMeta('addToHistory', false));
}

export const setPageQuery = (view: EditorView, query: PageQuery | null) =>
  send(view, { kind: 'query', query });

export const setEngineMatches = (view: EditorView, ranges: FindRange[]) =>
  send(view, { kind: 'external', ranges });

/** Makes a match current, selects it and centres it in the window. */
export function selectMatch(view: EditorView, index: number): void {
  const match = findState(view.state).matches[index];
  if (!match) return;
  view.dispatch(
    view.state.tr
      .setMeta(findKey, { kind: 'current', index } satisfies FindAction)
      .setMeta('addToHistory', false)
      .setSelection(TextSelection.create(view.state.doc, match.from, match.to)),
  );
  view.dom.querySelector('.find-current')?.scrollIntoView({ block: 'center' });
}
