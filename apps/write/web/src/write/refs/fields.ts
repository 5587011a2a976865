// Fields in the page beyond their evaluation: the page map the native side
// recomputes page-dependent results from, the update, lock and insert
// commands, and the field codes shown in place of results.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, TextSelection, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import type { FieldCommand, WriteCommand } from '../commands';
import { modelOffset } from '../convert/toModel';
import type { FieldContext } from '../features/features';
import { focusWhenFree } from '../editor/laterFocus';
import { evaluateField } from '../fields/evaluate';
import { isObj, type JsonObject } from '../model/types';
import { TEXT_BLOCKS } from '../schema/extensions';
import type { SyncController } from '../sync/controller';
import { caretPoint } from './notes';

/** Page-dependent kinds the page itself refreshes when fields are updated. */
const PAGE_KINDS = new Set([
  'page',
  'numPages',
  'sectionPages',
  'date',
  'time',
  'saveDate',
  'fileName',
]);

/** Every identified text block outside the notes with its page value (1 when unknown). */
export function pageMap(doc: PMNode, context: FieldContext): [number, number][] {
  if (context.pageCount() === null) return [];
  const out: [number, number][] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === 'notes') return false;
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    const id = node.attrs.id;
    if (typeof id === 'number' && id > 0) out.push([id, context.pageAt(pos + 1)?.value ?? 1]);
    return false;
  });
  return out;
}

/** Whether a selection counts as the whole document (the notes left out). */
export function selectsAll(state: EditorState): boolean {
  const { from, to } = state.selection;
  const last = state.doc.lastChild;
  const bodyEnd = state.doc.content.size - (last?.type.name === 'notes' ? last.nodeSize : 0);
  return from <= 2 && to >= bodyEnd - 2;
}

interface FieldAt {
  node: PMNode;
  pos: number;
  block: number;
  offset: number;
}

/** The fields of the text blocks between two positions, with their block ids. */
function fieldsIn(
  doc: PMNode,
  from: number,
  to: number,
  minimum: number,
): { fields: FieldAt[]; blocks: number[] } {
  const fields: FieldAt[] = [];
  const blocks: number[] = [];
  doc.nodesBetween(from, to, (node, pos) => {
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    const id = node.attrs.id;
    if (typeof id !== 'number' || id < minimum) return false;
    blocks.push(id);
    node.forEach((child, offset) => {
      if (child.type.name === 'field')
        fields.push({
          node: child,
          pos: pos + 1 + offset,
          block: id,
          offset: modelOffset(node, offset),
        });
    });
    return false;
  });
  return { fields, blocks };
}

/** The update of the selection's fields, or of all when `whole`. */
export function updateFieldsCommand(
  state: EditorState,
  context: FieldContext,
  whole: boolean,
): FieldCommand {
  const { from, to } = whole ? { from: 0, to: state.doc.content.size } : state.selection;
  const { fields, blocks } = fieldsIn(state.doc, from, to, 0);
  const values: [number, number, string][] = [];
  for (const field of fields) {
    if (field.node.attrs.locked === true) continue;
    const kind = field.node.attrs.kind as JsonObject;
    if (!PAGE_KINDS.has(String(kind?.kind))) continue;
    const value = evaluateField(kind, field.pos, state, context);
    if (value !== null && value !== field.node.attrs.cached)
      values.push([field.block, field.offset, value]);
  }
  const pages = pageMap(state.doc, context);
  return { type: 'updateFields', values, refresh: whole ? { pages } : { pages, blocks } };
}

/** Locks or unlocks the selection's fields (or all); none when no identified block is touched. */
export function lockFieldsCommand(
  state: EditorState,
  locked: boolean,
  whole: boolean,
): FieldCommand | null {
  if (whole) return { type: 'lockFields', locked };
  const { blocks } = fieldsIn(state.doc, state.selection.from, state.selection.to, 1);
  return blocks.length ? { type: 'lockFields', locked, blocks } : null;
}

const quoted = (text: string) => (/\s/.test(text) ? `"${text}"` : text);

const SEQ_FORMAT: Record<string, string> = {
  upperRoman: 'ROMAN',
  lowerRoman: 'roman',
  upperLetter: 'ALPHABETIC',
  lowerLetter: 'alphabetic',
};

/** A field's instruction text, as its code shows it. */
export function fieldInstruction(kind: unknown): string {
  const k = isObj(kind) ? kind : {};
  const v = isObj(k.value) ? k.value : {};
  const flags = (pairs: [string, string][]) =>
    pairs
      .filter(([key]) => v[key] === true)
      .map(([, sw]) => ' ' + sw)
      .join('');
  const picture = (word: string) =>
    typeof v.format === 'string' && v.format ? `${word} \\@ "${v.format}"` : word;
  switch (k.kind) {
    case 'date':
      return picture('DATE');
    case 'time':
      return picture('TIME');
    case 'saveDate':
      return picture('SAVEDATE');
    case 'docProperty':
      return 'DOCPROPERTY ' + quoted(String(v.name ?? ''));
    case 'ref':
      return (
        'REF ' +
        String(v.bookmark ?? '') +
        flags([
          ['number', '\\n'],
          ['relative', '\\r'],
          ['full', '\\w'],
          ['position', '\\p'],
          ['hyperlink', '\\h'],
        ])
      );
    case 'pageRef':
      return 'PAGEREF ' + String(v.bookmark ?? '') + flags([['hyperlink', '\\h']]);
    case 'noteRef':
      return (
        'NOTEREF ' +
        String(v.bookmark ?? '') +
        flags([
          ['formatted', '\\f'],
          ['hyperlink', '\\h'],
        ])
      );
    case 'seq': {
      let code = `SEQ ${String(v.identifier ?? '')} \\* ${SEQ_FORMAT[String(v.format)] ?? 'ARABIC'}`;
      if (v.current === true) code += ' \\c';
      if (typeof v.reset === 'number') code += ' \\r ' + v.reset;
      if (typeof v.headingReset === 'number') code += ' \\s ' + v.headingReset;
      if (v.hidden === true) code += ' \\h';
      return code;
    }
    case 'styleRef':
      return (
        `STYLEREF "${String(v.style ?? '')}"` +
        flags([
          ['last', '\\l'],
          ['number', '\\n'],
        ])
      );
    default:
      return String(k.kind ?? '').toUpperCase();
  }
}

export const fieldCodesKey = new PluginKey<FieldCodesState>('fennoryFieldCodes');

interface FieldCodesState {
  all: boolean;
  toggled: number[];
}

function isFieldAt(doc: PMNode, pos: number): boolean {
  return pos >= 0 && pos < doc.content.size && doc.nodeAt(pos)?.type.name === 'field';
}

/** The plugin that shows field codes, for all fields or those toggled one by one. */
export const fieldCodes = new Plugin<FieldCodesState>({
  key: fieldCodesKey,
  state: {
    init: () => ({ all: false, toggled: [] }),
    apply(tr, value) {
      const meta = tr.getMeta(fieldCodesKey) as { all?: boolean; toggle?: number[] } | undefined;
      let next = value;
      if (tr.docChanged)
        next = {
          all: next.all,
          toggled: next.toggled.map((p) => tr.mapping.map(p)).filter((p) => isFieldAt(tr.doc, p)),
        };
      if (meta?.all !== undefined) next = { all: meta.all, toggled: [] };
      if (meta?.toggle) {
        const showing = (p: number) => next.all !== next.toggled.includes(p);
        const toCode = meta.toggle.some((p) => !showing(p));
        const rest = next.toggled.filter((p) => !meta.toggle!.includes(p));
        // Positions whose wanted state differs from the global one stay toggled.
        const flip = meta.toggle.filter(() => toCode !== next.all);
        next = { all: next.all, toggled: [...rest, ...flip] };
      }
      return next;
    },
  },
  props: {
    decorations(state) {
      const codes = fieldCodesKey.getState(state);
      // Usually no field shows its code: then the document is not walked at all.
      if (!codes || (!codes.all && codes.toggled.length === 0)) return null;
      const out: Decoration[] = [];
      state.doc.descendants((node, pos) => {
        if (node.type.name !== 'field') return true;
        if (codes.all !== codes.toggled.includes(pos))
          out.push(
            Decoration.node(pos, pos + node.nodeSize, {
              class: 'field-show-code',
              'data-code': `{ ${fieldInstruction(node.attrs.kind)} }`,
            }),
          );
        return false;
      });
      return DecorationSet.create(state.doc, out);
    },
  },
});

/** Shows all codes or all results, the opposite of now. */
export function toggleAllCodes(view: EditorView): void {
  const all = fieldCodesKey.getState(view.state)?.all ?? false;
  view.dispatch(view.state.tr.setMeta(fieldCodesKey, { all: !all }).setMeta('addToHistory', false));
}

/** Toggles the selection's fields (at an empty caret, those beside it); false without any. */
export function toggleSelectedCodes(view: EditorView): boolean {
  const { from, to, empty } = view.state.selection;
  const doc = view.state.doc;
  const positions: number[] = [];
  if (empty) {
    for (const p of [from - 1, from]) if (isFieldAt(doc, p)) positions.push(p);
  } else {
    doc.nodesBetween(from, to, (node, pos) => {
      if (node.type.name === 'field') positions.push(pos);
      return !node.isInline;
    });
  }
  if (!positions.length) return false;
  view.dispatch(
    view.state.tr.setMeta(fieldCodesKey, { toggle: positions }).setMeta('addToHistory', false),
  );
  return true;
}

/**
 * Inserts a field at the caret with the result the page computes (else
 * `fallback`); fields the page cannot evaluate get their first result from
 * the native side at once.
 */
export async function insertField(
  view: EditorView,
  controller: SyncController,
  context: () => FieldContext,
  field: JsonObject,
  fallback = '',
): Promise<void> {
  await controller.idle();
  const at = caretPoint(view);
  if (!at) return;
  const caret = view.state.selection.from;
  const cached = evaluateField(field, caret, view.state, context()) ?? fallback;
  const commands: WriteCommand[] = [
    { type: 'insertField', ...at, field, cached },
    {
      type: 'updateFields',
      values: [],
      refresh: { pages: pageMap(view.state.doc, context()), blocks: [at.block] },
    },
  ];
  await controller.run({ type: 'compound', commands });
  // The caret goes past the new field, so that fields inserted in a row keep their order.
  if (view.state.doc.nodeAt(caret)?.type.name === 'field')
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, caret + 1)));
  focusWhenFree(view);
}

/** F9: updates the selection's fields, or every field when all is selected. */
export async function updateFields(
  view: EditorView,
  controller: SyncController,
  context: () => FieldContext,
): Promise<void> {
  await controller.idle();
  await controller.run(updateFieldsCommand(view.state, context(), selectsAll(view.state)));
}

/** Locks or unlocks the selection's fields; false when there is nothing to address. */
export function lockFields(view: EditorView, controller: SyncController, locked: boolean): boolean {
  const command = lockFieldsCommand(view.state, locked, selectsAll(view.state));
  if (command) void controller.run(command);
  return command !== null;
}
