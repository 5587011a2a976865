// The structure decorations: live field results drawn over the stored ones,
// the numbers of note references and notes, the pages of the entries of
// tables of contents, the separators of the notes container, the labels at
// section ends, and the clicks that move between references, notes and the
// entries of tables of contents. Rebuilt from scratch on every document
// change, on its own meta and whenever a page layout is published.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { translate } from '../../app/i18n/translator';
import { blockPosById, visitIds } from '../convert/toModel';
import type { FieldContext } from '../features/features';
import { evaluateField } from '../fields/evaluate';
import type { Section } from '../model/types';
import type { SectionKind } from '../commands/section';
import { SECTION_KINDS, sectionBreakLabel } from '../pages/sectionSetup';
import { showAt } from './links';
import { goToNote, goToReference, numberLabels } from './notes';
import { entriesOf, liveTocSpec } from '../schema/tocView';
import { carryEntries } from '../editor/relabelCopies';

export const structureKey = new PluginKey('fennoryStructure');

export interface StructureSource {
  context(): FieldContext;
  sections(): readonly Section[];
}

function widget(tag: string, className: string, text: string, attrs: Record<string, string> = {}) {
  return () => {
    const el = document.createElement(tag);
    el.className = className;
    el.contentEditable = 'false';
    el.textContent = text;
    for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
    return el;
  };
}

/** Each table of contents gets the page the layout gives each entry's target. */
function tocPageDecorations(doc: PMNode, context: FieldContext, out: Decoration[]): void {
  const tables: { node: PMNode; pos: number }[] = [];
  doc.forEach((node, pos) => {
    if (node.type.name === 'toc') tables.push({ node, pos });
  });
  if (tables.length === 0) return;
  const targets = new Set<number>();
  for (const { node } of tables)
    for (const e of entriesOf(node)) if (typeof e.target === 'number') targets.add(e.target);
  const at = new Map<number, number>();
  visitIds(doc, targets, (found, pos) => {
    at.set(found.attrs.id as number, pos);
    return at.size === targets.size;
  });
  for (const { node, pos } of tables) {
    const live = entriesOf(node).map((e) => {
      const target = at.get(e.target as number);
      return target === undefined ? null : (context.pageAt(target + 1)?.number ?? null);
    });
    out.push(Decoration.node(pos, pos + node.nodeSize, {}, liveTocSpec(live)));
  }
}

const liveCache = new WeakMap<PMNode, boolean>();
carryEntries(() => [liveCache]);

/** Whether a node holds fields or note references; kept per node, so the walk skips the rest. */
function holdsLive(node: PMNode): boolean {
  let found = liveCache.get(node);
  if (found === undefined) {
    found = false;
    node.forEach((child) => {
      const name = child.type.name;
      found ||= name === 'field' || name === 'noteRef' || (!child.isLeaf && holdsLive(child));
    });
    liveCache.set(node, found);
  }
  return found;
}

function build(state: EditorState, source: StructureSource): DecorationSet {
  const context = source.context();
  // The layout's page entries are one object per page.
  const labels = numberLabels(state.doc, source.sections(), (pos) => context.pageAt(pos));
  const out: Decoration[] = [];
  const body = (node: PMNode, pos: number) => {
    if (node.type.name === 'notes') return false;
    if (node.type.name === 'field' && node.attrs.locked !== true) {
      const live = evaluateField(node.attrs.kind, pos, state, context);
      if (live !== null && live !== node.attrs.cached)
        out.push(Decoration.node(pos, pos + node.nodeSize, { 'data-live': live }));
    } else if (node.type.name === 'noteRef') {
      out.push(
        Decoration.node(pos, pos + node.nodeSize, {
          'data-n': labels.get(node.attrs.id as number) ?? '?',
        }),
      );
    }
    return !node.isLeaf && holdsLive(node);
  };
  state.doc.descendants(body);
  tocPageDecorations(state.doc, context, out);
  // A section's end paragraph names how the section after it starts.
  const sections = source.sections();
  state.doc.forEach((node, pos) => {
    const end = (node.attrs.extra as { sectionEnd?: unknown } | null | undefined)?.sectionEnd;
    if (!node.isTextblock || typeof end !== 'number') return;
    const index = sections.findIndex((s) => s.id === end);
    const next = index < 0 ? undefined : sections[index + 1]?.kind;
    const kind = SECTION_KINDS.includes(next as SectionKind) ? (next as SectionKind) : 'nextPage';
    out.push(
      Decoration.node(pos, pos + node.nodeSize, {
        'data-section-label': sectionBreakLabel(translate, kind),
        'data-section-next': kind,
      }),
    );
  });
  const area = state.doc.lastChild;
  if (area?.type.name === 'notes') {
    const areaPos = state.doc.content.size - area.nodeSize;
    const seen = new Set<string>();
    area.forEach((note, offset) => {
      const pos = areaPos + 1 + offset;
      const kind = note.attrs.kind === 'end' ? 'end' : 'foot';
      if (!seen.has(kind)) {
        seen.add(kind);
        out.push(
          Decoration.widget(
            pos,
            widget(
              'div',
              `notes-separator notes-separator-${kind}`,
              translate(kind === 'foot' ? 'write.notes.footnotes' : 'write.notes.endnotes'),
            ),
            { side: -1, key: 'sep-' + kind },
          ),
        );
      }
      const n = labels.get(note.attrs.id as number) ?? '?';
      out.push(Decoration.node(pos, pos + note.nodeSize, { 'data-n': n }));
      out.push(
        Decoration.widget(
          pos + 2,
          widget('span', 'note-label', n, { 'data-note-id': String(note.attrs.id) }),
          { side: -1, key: `label-${String(note.attrs.id)}-${n}` },
        ),
      );
    });
  }
  return DecorationSet.create(state.doc, out);
}

/** Asks for a rebuild without touching the document or the undo history. */
export function rebuildStructure(view: EditorView): void {
  view.dispatch(view.state.tr.setMeta(structureKey, true).setMeta('addToHistory', false));
}

export function structurePlugin(source: StructureSource): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: structureKey,
    state: {
      init: (_config, state) => build(state, source),
      apply: (tr, value, _old, state) =>
        tr.docChanged || tr.getMeta(structureKey) ? build(state, source) : value,
    },
    props: {
      decorations: (state) => structureKey.getState(state) as DecorationSet,
      handleClick(view, _pos, event) {
        const entry = event.target instanceof Element ? event.target.closest('.toc-entry') : null;
        const target = Number(entry?.getAttribute('data-target'));
        if (!entry || !(target > 0)) return false;
        const at = blockPosById(view.state.doc, target);
        if (at === null) return false;
        showAt(view, at + 1);
        return true;
      },
      handleDoubleClick(view, _pos, event) {
        const el = event.target instanceof Element ? event.target : null;
        const ref = el?.closest('sup.note-ref');
        if (ref && !ref.closest('.notes-area'))
          return goToNote(view, Number(ref.getAttribute('data-note-id')));
        const label = el?.closest('.note-label');
        if (label) return goToReference(view, Number(label.getAttribute('data-note-id')));
        const paged = el?.closest('.page-note');
        if (paged) return goToNote(view, Number(paged.getAttribute('data-note-id')));
        return false;
      },
    },
    view(view) {
      const onLayout = () => rebuildStructure(view);
      view.dom.addEventListener('fennory-layout', onLayout);
      return { destroy: () => view.dom.removeEventListener('fennory-layout', onLayout) };
    },
  });
}
