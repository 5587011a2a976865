// Tables of contents and of figures, captions and cross-references: the page
// picks where they go and supplies page numbers; the native side builds the
// entries, the captions' text and the references' results.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import type { CaptionCommand, RefShow, RefTarget, WriteCommand } from '../commands';
import { modelOffset, notesArea } from '../convert/toModel';
import { focusWhenFree } from '../editor/laterFocus';
import { labelOf } from '../editor/listLabels';
import { nextTempId } from '../editor/syncExtension';
import type { FieldContext } from '../features/features';
import { isObj } from '../model/types';
import { TEXT_BLOCKS } from '../schema/extensions';
import type { SyncController } from '../sync/controller';
import { pageMap } from './fields';
import { bookmarks } from './links';
import { inNotes, noteReferences, simpleLabels } from './notes';

export const DEFAULT_LABELS = ['Figure', 'Table', 'Equation'] as const;

/** How long a table waits for the layout that gives it page numbers. */
const LAYOUT_WAIT_MS = 1500;

/** The identifier a label's SEQ fields carry. */
export function captionIdentifier(label: string): string {
  return label.trim().replace(/\s+/g, '_');
}

const idOf = (node: PMNode): number | null =>
  typeof node.attrs.id === 'number' ? node.attrs.id : null;

function firstId(node: PMNode): number | null {
  if (idOf(node) !== null) return idOf(node);
  let found: number | null = null;
  node.descendants((child) => {
    if (found !== null) return false;
    if (
      TEXT_BLOCKS.has(child.type.name) ||
      child.type.name === 'table' ||
      child.type.name === 'toc'
    ) {
      found = idOf(child);
      return false;
    }
    return true;
  });
  return found;
}

function lastParagraphId(node: PMNode): number | null {
  if (TEXT_BLOCKS.has(node.type.name) || node.type.name === 'table' || node.type.name === 'toc')
    return idOf(node);
  let found: number | null = null;
  node.forEach((child) => {
    if (child.type.name === 'table') return;
    const id = lastParagraphId(child);
    if (id !== null) found = id;
  });
  return found;
}

/** The id of the block after which a table of contents goes. */
export function tocInsertionPoint(state: EditorState): number | null {
  const $from = state.selection.$from;
  const top = $from.index(0);
  const atStart = $from.parent.isTextblock && $from.parentOffset === 0;
  if (atStart) return top > 0 ? lastParagraphId(state.doc.child(top - 1)) : null;
  return firstId(state.doc.child(top));
}

function waitForLayout(view: EditorView): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      view.dom.removeEventListener('fennory-layout', done);
      resolve();
    };
    const timer = setTimeout(done, LAYOUT_WAIT_MS);
    view.dom.addEventListener('fennory-layout', done);
  });
}

/**
 * Resolves once no layout is due: page numbers taken while one is would be
 * those of the document before the last edits (a heading typed after a page
 * break would keep the page before it).
 */
function layoutCaughtUp(view: EditorView): Promise<void> {
  const { dom } = view;
  if (dom.dataset.pagination !== 'pending') return Promise.resolve();
  return new Promise((resolve) => {
    const watch = new MutationObserver(() => {
      if (dom.dataset.pagination !== 'pending') finish();
    });
    const timer = setTimeout(finish, LAYOUT_WAIT_MS);
    function finish() {
      clearTimeout(timer);
      watch.disconnect();
      resolve();
    }
    watch.observe(dom, { attributes: true, attributeFilter: ['data-pagination'] });
  });
}

/** Runs one updateToc per table of contents; the number of tables updated. */
export async function updateAllTocs(
  view: EditorView,
  controller: SyncController,
  context: () => FieldContext,
): Promise<number> {
  await controller.idle();
  await layoutCaughtUp(view);
  const ids: number[] = [];
  view.state.doc.forEach((node) => {
    if (node.type.name === 'toc' && typeof node.attrs.id === 'number' && node.attrs.id > 0)
      ids.push(node.attrs.id);
  });
  if (ids.length) {
    const pages = pageMap(view.state.doc, context());
    const commands: WriteCommand[] = ids.map((id) => ({ type: 'updateToc', id, pages }));
    await controller.run(commands.length === 1 ? commands[0]! : { type: 'compound', commands });
  }
  focusWhenFree(view);
  return ids.length;
}

/** Inserts a table of contents (or, with a caption label, of figures) at the caret. */
export async function insertToc(
  view: EditorView,
  controller: SyncController,
  context: () => FieldContext,
  options: { toLevel: number; title?: string; caption?: string },
): Promise<void> {
  await controller.idle();
  if (inNotes(view)) return;
  const command: WriteCommand = {
    type: 'insertToc',
    after: tocInsertionPoint(view.state),
    fromLevel: 1,
    toLevel: options.toLevel,
    newId: nextTempId(),
    ...(options.title ? { title: options.title } : {}),
    ...(options.caption ? { caption: captionIdentifier(options.caption) } : {}),
  };
  await controller.run(command);
  if (context().pageCount() !== null) {
    await waitForLayout(view);
    if (context().pageCount() !== null) await updateAllTocs(view, controller, context);
  }
  focusWhenFree(view);
}

function seqIdentifiers(
  doc: PMNode,
): { identifier: string; pos: number; block: PMNode; blockPos: number }[] {
  const out: { identifier: string; pos: number; block: PMNode; blockPos: number }[] = [];
  doc.descendants((node, pos) => {
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    node.forEach((child, offset) => {
      const kind = child.type.name === 'field' ? child.attrs.kind : null;
      if (
        isObj(kind) &&
        kind.kind === 'seq' &&
        isObj(kind.value) &&
        typeof kind.value.identifier === 'string'
      )
        out.push({
          identifier: kind.value.identifier,
          pos: pos + 1 + offset,
          block: node,
          blockPos: pos,
        });
    });
    return false;
  });
  return out;
}

/** The labels a caption can take: the defaults, the user's own, then those found in the document. */
export function captionLabels(doc: PMNode, extra: readonly string[] = []): string[] {
  const out: string[] = [];
  const add = (label: string) => {
    if (label && !out.some((l) => l.toLowerCase() === label.toLowerCase())) out.push(label);
  };
  [...DEFAULT_LABELS, ...extra].forEach(add);
  for (const seq of seqIdentifiers(doc)) add(seq.identifier.replace(/_/g, ' '));
  return out;
}

/** The innermost identified table around the caret, else the caret's identified text block. */
export function captionAnchor(state: EditorState): number | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type.name === 'table' && typeof node.attrs.id === 'number' && node.attrs.id > 0)
      return node.attrs.id;
  }
  const id = $from.parent.attrs.id;
  return $from.parent.isTextblock && typeof id === 'number' && id > 0 ? id : null;
}

export function insertCaptionCommand(
  state: EditorState,
  label: string,
  below: boolean,
  text: string,
  newId: number,
): CaptionCommand | null {
  const anchor = captionAnchor(state);
  const trimmed = label.trim();
  if (anchor === null || !trimmed) return null;
  return { type: 'insertCaption', anchor, below, label: trimmed, text, newId };
}

/** The label and number a new caption will show. */
export function captionPreview(state: EditorState, label: string, below: boolean): string {
  const $from = state.selection.$from;
  const limit = below ? $from.end() : $from.start();
  const id = captionIdentifier(label).toLowerCase();
  const before = seqIdentifiers(state.doc).filter(
    (s) => s.identifier.toLowerCase() === id && s.pos < limit,
  ).length;
  return `${label.trim()} ${before + 1}`;
}

export type XrefKind =
  'numbered' | 'heading' | 'bookmark' | 'footnote' | 'endnote' | `caption:${string}`;

export interface XrefEntry {
  label: string;
  target: RefTarget;
  pos: number;
}

/** The parts a reference of a kind can show, in order of preference. */
export function xrefShows(kind: XrefKind): RefShow[] {
  if (kind === 'footnote' || kind === 'endnote') return ['number', 'noteFormatted', 'page'];
  if (kind === 'bookmark') return ['text', 'page', 'number'];
  return ['text', 'number', 'page'];
}

/** A text block's text with field results, line breaks as spaces. */
function blockText(node: PMNode): string {
  let text = '';
  node.forEach((child) => {
    if (child.isText) text += child.text;
    else if (child.type.name === 'field') text += String(child.attrs.cached ?? '');
    else if (child.type.name === 'hardBreak') text += ' ';
  });
  return text.trim();
}

const BULLETS = new Set(['•', '◦', '▪', '·', '-', '–', 'o']);

function listLabelOf(state: EditorState, node: PMNode): string {
  const label = labelOf(state, node) ?? node.attrs.label;
  return typeof label === 'string' ? label.trim() : '';
}

function bodyBlocks(doc: PMNode, visit: (node: PMNode, pos: number) => void): void {
  doc.descendants((node, pos) => {
    if (node.type.name === 'notes') return false;
    if (TEXT_BLOCKS.has(node.type.name)) {
      if (typeof node.attrs.id === 'number' && node.attrs.id > 0) visit(node, pos);
      return false;
    }
    return true;
  });
}

/** The candidates of a cross-reference kind, in document order. */
export function xrefTargets(state: EditorState, kind: XrefKind): XrefEntry[] {
  const doc = state.doc;
  const out: XrefEntry[] = [];
  if (kind === 'heading') {
    bodyBlocks(doc, (node, pos) => {
      const text = blockText(node);
      if (node.type.name === 'heading' && text)
        out.push({ label: text, target: { kind: 'paragraph', value: node.attrs.id }, pos });
    });
  } else if (kind === 'bookmark') {
    for (const b of bookmarks(doc))
      if (!b.hidden)
        out.push({ label: b.name, target: { kind: 'bookmark', value: b.name }, pos: b.pos });
  } else if (kind === 'numbered') {
    bodyBlocks(doc, (node, pos) => {
      const label = listLabelOf(state, node);
      if (label && !BULLETS.has(label))
        out.push({
          label: `${label} ${blockText(node)}`.trim(),
          target: { kind: 'paragraph', value: node.attrs.id },
          pos,
        });
    });
  } else if (kind === 'footnote' || kind === 'endnote') {
    const labels = simpleLabels(doc);
    const texts = new Map<number, string>();
    notesArea(doc)?.forEach((note) =>
      texts.set(note.attrs.id as number, note.textBetween(0, note.content.size, ' ', ' ')),
    );
    for (const ref of noteReferences(doc, []))
      if (ref.kind === (kind === 'footnote' ? 'foot' : 'end'))
        out.push({
          label: `${labels.get(ref.id) ?? '?'} ${texts.get(ref.id) ?? ''}`.trim(),
          target: { kind: 'note', value: ref.id },
          pos: ref.pos,
        });
  } else {
    const id = captionIdentifier(kind.slice('caption:'.length)).toLowerCase();
    const seen = new Set<PMNode>();
    for (const seq of seqIdentifiers(doc)) {
      const blockId = seq.block.attrs.id;
      if (seq.identifier.toLowerCase() !== id || seen.has(seq.block)) continue;
      if (typeof blockId !== 'number' || blockId <= 0) continue;
      seen.add(seq.block);
      out.push({
        label: blockText(seq.block),
        target: { kind: 'paragraph', value: blockId },
        pos: seq.blockPos,
      });
    }
  }
  return out;
}

export function insertCrossReferenceCommand(
  state: EditorState,
  kind: XrefKind,
  entry: XrefEntry,
  show: RefShow,
  hyperlink: boolean,
  context: FieldContext,
): CaptionCommand | null {
  const $from = state.selection.$from;
  const id = $from.parent.attrs.id;
  if (!$from.parent.isTextblock || typeof id !== 'number' || id < 0) return null;
  let target = entry.target;
  let shown = show;
  if (kind.startsWith('caption:') && show === 'number' && target.kind === 'paragraph') {
    target = { kind: 'captionLabel', value: target.value };
    shown = 'text';
  }
  return {
    type: 'insertCrossReference',
    block: id,
    offset: modelOffset($from.parent, $from.parentOffset),
    target,
    show: shown,
    hyperlink,
    ...(show === 'page' ? { page: context.pageAt(entry.pos)?.value ?? 1 } : {}),
  };
}
