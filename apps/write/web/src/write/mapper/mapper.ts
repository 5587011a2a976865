// Turns an editor change into the one editing command that expresses it.
import type { Node as PMNode } from '@tiptap/pm/model';
import { blockKey, canonicalBlock, canonicalDrawing, linkKey, normalize, propsKey, stableKey } from '../model/canonical';
import { isObj, type Block, type Inline, type JsonObject, type Note, type Paragraph, type Table, type TableCell } from '../model/types';
import { documentBlocks, nodeBlocks, noteOf, notesArea } from '../mapping/toModel';
import { mergeParagraph, mergeRun, PARAGRAPH_KEYS, RUN_KEYS, TOGGLES } from './propertyPatch';

export type Command = { type: string; [key: string]: unknown };
export type ListKind = 'bullet' | 'decimal';

export interface FollowUp {
  ids: number[];
  kind: ListKind;
}

export interface MapResult {
  command: Command;
  followUp?: FollowUp;
}

export interface MapperOptions {
  defaultStyle: string;
  listKindOf: (numId: number) => ListKind | undefined;
}

export function combine(commands: Command[]): Command | null {
  if (commands.length === 0) return null;
  if (commands.length === 1) return commands[0]!;
  return { type: 'compound', commands };
}

const TEXT_LEVEL = new Set([
  'insertText', 'deleteText', 'replaceText', 'setRunProps', 'setParagraphProps', 'setStyle', 'setImageSize', 'setImageAlt',
  'setImageMeta', 'setImageAnchor', 'setImageFormat', 'setImageLink', 'setDrawingProps', 'setDrawingText',
]);

function textLevel(command: Command, splitJoin: boolean): boolean {
  if (command.type === 'compound') return (command.commands as Command[]).every((c) => textLevel(c, splitJoin));
  return TEXT_LEVEL.has(command.type) || (splitJoin && (command.type === 'splitParagraph' || command.type === 'joinWithPrevious'));
}

// ---- units -------------------------------------------------------------

interface Unit {
  key: string;
  char?: string;
  props?: JsonObject;
  style?: string;
  link?: JsonObject;
  inline?: Inline;
}

function inlineKey(inline: Inline): string {
  if (inline.kind === 'drawing') return stableKey({ kind: 'drawing', value: canonicalDrawing(inline.value) });
  return stableKey(normalize(inline));
}

export function unitsOf(inlines: Inline[]): Unit[] {
  const out: Unit[] = [];
  for (const inline of inlines) {
    if (inline.kind !== 'run') {
      out.push({ key: inlineKey(inline), inline });
      continue;
    }
    const props = (normalize(inline.value.props ?? {}) as JsonObject | undefined) ?? {};
    const style = inline.value.style || undefined;
    const link = inline.value.link == null ? undefined : (normalize(inline.value.link) as JsonObject | undefined);
    const suffix = '\0' + propsKey(props) + '\0' + (style ?? '') + '\0' + linkKey(link);
    for (const ch of inline.value.text) out.push({ key: ch + suffix, char: ch, props, ...(style ? { style } : {}), ...(link ? { link } : {}) });
  }
  return out;
}

function unitCount(p: Paragraph): number {
  return unitsOf(p.inlines).length;
}

function unitsKey(units: Unit[]): string {
  return JSON.stringify(units.map((u) => u.key));
}

interface TextRun {
  text: string;
  props: JsonObject;
  style?: string;
  link?: JsonObject;
}

function runsOf(units: Unit[]): TextRun[] {
  const runs: TextRun[] = [];
  let lastSuffix = '';
  for (const u of units) {
    const suffix = u.key.slice((u.char ?? '').length);
    const last = runs[runs.length - 1];
    if (last && suffix === lastSuffix) last.text += u.char;
    else {
      runs.push({ text: u.char ?? '', props: u.props ?? {}, ...(u.style ? { style: u.style } : {}), ...(u.link ? { link: u.link } : {}) });
      lastSuffix = suffix;
    }
  }
  return runs;
}

function insertTexts(block: number, offset: number, units: Unit[]): Command[] {
  const out: Command[] = [];
  let at = offset;
  for (const run of runsOf(units)) {
    const command: Command = { type: 'insertText', block, offset: at, text: run.text, props: run.props };
    if (run.style) command.style = run.style;
    if (run.link) command.link = run.link;
    out.push(command);
    at += Array.from(run.text).length;
  }
  return out;
}

// ---- paragraph mapper ---------------------------------------------------

function runPropsPatch(oldUnits: Unit[], newUnits: Unit[]): JsonObject | null {
  const patch: JsonObject = {};
  for (const key of RUN_KEYS) {
    let differs = false;
    for (let i = 0; i < oldUnits.length; i++) {
      if (stableKey(oldUnits[i]!.props?.[key]) !== stableKey(newUnits[i]!.props?.[key])) differs = true;
    }
    if (!differs) continue;
    const values = new Set(newUnits.map((u) => stableKey(u.props?.[key])));
    if (values.size !== 1) return null;
    const value = newUnits[0]!.props?.[key];
    if (value === undefined) {
      if (!TOGGLES.has(key)) return null;
      patch[key] = false;
    } else patch[key] = value;
  }
  for (let i = 0; i < oldUnits.length; i++) {
    if (propsKey(mergeRun(oldUnits[i]!.props ?? {}, patch)) !== propsKey(newUnits[i]!.props ?? {})) return null;
  }
  return patch;
}

const MARK_KINDS = new Set(['commentStart', 'commentEnd', 'bookmarkStart', 'bookmarkEnd']);

function markId(u: Unit): number | undefined {
  return u.inline && MARK_KINDS.has(u.inline.kind) ? (u.inline.value as { id: number }).id : undefined;
}

function unpairedMarks(d: Unit[]): { ends: Unit[]; starts: Unit[] } {
  const has = (kind: string, id: number) => d.some((u) => u.inline?.kind === kind && markId(u) === id);
  const ends: Unit[] = [];
  const starts: Unit[] = [];
  for (const u of d) {
    const kind = u.inline?.kind;
    const id = markId(u);
    if (id === undefined) continue;
    if (kind === 'commentEnd' && !has('commentStart', id)) ends.push(u);
    else if (kind === 'bookmarkEnd' && !has('bookmarkStart', id)) ends.push(u);
    else if (kind === 'commentStart' && !has('commentEnd', id)) starts.push(u);
    else if (kind === 'bookmarkStart' && !has('bookmarkEnd', id)) starts.push(u);
  }
  return { ends, starts };
}

function sameKeys(a: Unit[], b: Unit[]): boolean {
  return a.length === b.length && a.every((u, i) => u.key === b[i]!.key);
}

function imageMapper(block: number, offset: number, o: JsonObject, n: JsonObject): Command | null {
  const out: Command[] = [];
  const at = { block, offset };
  if (o.width !== n.width || o.height !== n.height) {
    if (!(Number(n.width) > 0) || !(Number(n.height) > 0)) return null;
    out.push({ type: 'setImageSize', ...at, width: n.width, height: n.height });
  }
  if (o.name !== n.name || (o.hidden === true) !== (n.hidden === true)) {
    const c: Command = { type: 'setImageMeta', ...at };
    if (o.name !== n.name) c.name = n.name ?? '';
    if ((o.hidden === true) !== (n.hidden === true)) c.hidden = n.hidden === true;
    out.push(c);
  }
  if (o.alt !== n.alt || (o.decorative === true) !== (n.decorative === true)) {
    const c: Command = { type: 'setImageAlt', ...at, alt: n.alt ?? null };
    if ((o.decorative === true) !== (n.decorative === true)) c.decorative = n.decorative === true;
    out.push(c);
  }
  if (stableKey(normalize(o.anchor)) !== stableKey(normalize(n.anchor))) out.push({ type: 'setImageAnchor', ...at, anchor: n.anchor ?? null });
  const format = (v: unknown) => (normalize(v ?? {}) as JsonObject | undefined) ?? {};
  if (stableKey(format(o.format)) !== stableKey(format(n.format))) out.push({ type: 'setImageFormat', ...at, format: format(n.format) });
  if (linkKey(o.link) !== linkKey(n.link)) out.push({ type: 'setImageLink', ...at, link: n.link ?? null });
  return combine(out);
}

function withoutText(drawing: JsonObject): JsonObject {
  const d = canonicalDrawing(drawing);
  if (isObj(d.text)) d.text = { ...d.text, blocks: [] };
  return d;
}

function textBlocksOf(drawing: JsonObject): Block[] | null {
  return isObj(drawing.text) && Array.isArray(drawing.text.blocks) ? (drawing.text.blocks as unknown as Block[]) : null;
}

function drawingMapper(block: number, offset: number, o: JsonObject, n: JsonObject, options: MapperOptions): Command | null {
  const out: Command[] = [];
  const at = { block, offset };
  const bare = withoutText(n);
  const propsChanged = stableKey(withoutText(o)) !== stableKey(bare);
  if (propsChanged) out.push({ type: 'setDrawingProps', ...at, drawing: Array.isArray(bare.children) ? prepareDrawing(bare) : bare });
  const oldText = textBlocksOf(o);
  const newText = textBlocksOf(n);
  if (oldText && newText) {
    const oldKeys = oldText.map(blockKey);
    const newKeys = newText.map(blockKey);
    if (JSON.stringify(oldKeys) !== JSON.stringify(newKeys)) {
      const { lead, oldRest, newRest } = trimCommon(oldText, newText, oldKeys, newKeys);
      let done = false;
      if (oldRest.length && newRest.length && oldRest.every(isParagraph) && newRest.every(isParagraph)) {
        const result = blockRange(oldRest, newRest, lead > 0 ? oldText[lead - 1]! : null, options);
        if (result && !result.followUp && textLevel(result.command, true)) {
          out.push(result.command);
          done = true;
        }
      }
      if (!done) out.push({ type: 'setDrawingText', ...at, blocks: newText.map(canonicalBlock) });
    }
  } else if (newText && !propsChanged) {
    out.push({ type: 'setDrawingText', ...at, blocks: newText.map(canonicalBlock) });
  }
  return combine(out);
}

/** The command for a change of one paragraph's inlines; null when it cannot be expressed, undefined for no change. */
export function paragraphMapper(block: number, oldInlines: Inline[], newInlines: Inline[], options: MapperOptions): Command | null | undefined {
  const uo = unitsOf(oldInlines);
  const un = unitsOf(newInlines);
  let a = 0;
  while (a < uo.length && a < un.length && uo[a]!.key === un[a]!.key) a++;
  let s = 0;
  while (s < uo.length - a && s < un.length - a && uo[uo.length - 1 - s]!.key === un[un.length - 1 - s]!.key) s++;
  const d = uo.slice(a, uo.length - s);
  const ins = un.slice(a, un.length - s);
  if (!d.length && !ins.length) return undefined;
  const del: Command = { type: 'deleteText', block, from: a, to: a + d.length };
  if (!ins.length) return del;
  const { ends, starts } = unpairedMarks(d);
  if (ends.length + starts.length > 0) {
    const head = ins.slice(0, ends.length);
    const tail = ins.slice(ins.length - starts.length);
    const middle = ins.slice(ends.length, ins.length - starts.length);
    if (ins.length >= ends.length + starts.length && sameKeys(head, ends) && sameKeys(tail, starts) && middle.every((u) => u.char !== undefined)) {
      return combine([del, ...insertTexts(block, a + ends.length, middle)]);
    }
  }
  if (d.length === 1 && ins.length === 1) {
    const o = d[0]!.inline;
    const n = ins[0]!.inline;
    if (o?.kind === 'image' && n?.kind === 'image' && o.value.media === n.value.media) {
      const result = imageMapper(block, a, o.value, n.value);
      if (result) return result;
    }
    if (o?.kind === 'drawing' && n?.kind === 'drawing' && o.value.id === n.value.id) {
      const result = drawingMapper(block, a, o.value, n.value, options);
      if (result) return result;
    }
  }
  if (ins.some((u) => u.char === undefined)) return null;
  if (!d.length) return combine(insertTexts(block, a, ins));
  if (d.length === ins.length && d.every((u, i) => u.char !== undefined && u.char === ins[i]!.char)) {
    const linkChanged = d.some((u, i) => linkKey(u.link) !== linkKey(ins[i]!.link));
    const propsChanged = d.some((u, i) => propsKey(u.props) !== propsKey(ins[i]!.props));
    const styleChanged = d.some((u, i) => (u.style ?? '') !== (ins[i]!.style ?? ''));
    const patch = propsChanged ? runPropsPatch(d, ins) : {};
    const oneStyle = new Set(ins.map((u) => u.style ?? '')).size === 1;
    if (!linkChanged && patch && (!styleChanged || oneStyle)) {
      const out: Command[] = [];
      const range = { block, from: a, to: a + d.length };
      if (propsChanged) out.push({ type: 'setRunProps', ...range, patch });
      if (styleChanged) out.push({ type: 'applyCharacterStyle', ...range, style: ins[0]!.style ?? null });
      return combine(out);
    }
  }
  const runs = runsOf(ins);
  const first = d[0]!;
  if (runs.length === 1 && first.char !== undefined && first.key.slice(first.char.length) === ins[0]!.key.slice(ins[0]!.char!.length)) {
    return { type: 'replaceText', block, from: a, to: a + d.length, text: runs[0]!.text };
  }
  return { type: 'compound', commands: [del, ...insertTexts(block, a, ins)] };
}

// ---- paragraph properties ------------------------------------------------

function propsOf(p: Paragraph): JsonObject {
  return (normalize(p.props ?? {}) as JsonObject | undefined) ?? {};
}

function listOf(props: JsonObject): { numId: number; level: number } | null {
  const n = props.numbering;
  if (!isObj(n) || typeof n.numId !== 'number' || n.numId === 0) return null;
  return { numId: n.numId, level: typeof n.level === 'number' ? n.level : 0 };
}

function without(props: JsonObject, ...keys: string[]): JsonObject {
  const out = { ...props };
  for (const k of keys) delete out[k];
  return out;
}

/** Commands for property changes of paired paragraphs; null when they cannot be expressed. */
export function paragraphPropsMapper(olds: Paragraph[], news: Paragraph[], options: MapperOptions): Command[] | null {
  const out: Command[] = [];
  const pairs = olds.map((o, i) => ({ o: propsOf(o), n: propsOf(news[i]!), id: news[i]!.id }));
  const numbered = pairs.filter((p) => stableKey(p.o.numbering) !== stableKey(p.n.numbering));
  if (numbered.length) {
    const blocks = numbered.map((p) => p.id);
    const oldLists = numbered.map((p) => listOf(p.o));
    const newLists = numbered.map((p) => listOf(p.n));
    if (newLists.every((l) => l === null)) out.push({ type: 'applyList', blocks, kind: 'none' });
    else if (newLists.some((l) => l === null)) return null;
    else {
      const deltas = new Set(newLists.map((l, i) => l!.level - (oldLists[i]?.level ?? 0)));
      const sameLists = oldLists.every((l, i) => l !== null && l.numId === newLists[i]!.numId);
      if (sameLists && deltas.size === 1) out.push({ type: 'indentList', blocks, delta: [...deltas][0]! });
      else {
        const kinds = new Set(newLists.map((l) => (l!.numId === -1 ? 'bullet' : l!.numId === -2 ? 'decimal' : options.listKindOf(l!.numId))));
        const kind = [...kinds][0];
        if (kinds.size !== 1 || kind === undefined) return null;
        out.push({ type: 'applyList', blocks, kind });
        if (deltas.size !== 1) return null;
        const delta = [...deltas][0]!;
        if (delta !== 0) out.push({ type: 'indentList', blocks, delta });
      }
    }
  }
  const styled = pairs.filter(
    (p) => p.o.style !== p.n.style && !(p.n.style === 'ListParagraph' && p.o.style === undefined && !listOf(p.o) && listOf(p.n)),
  );
  if (styled.length) {
    const styles = new Set(styled.map((p) => (typeof p.n.style === 'string' ? p.n.style : options.defaultStyle)));
    if (styles.size !== 1) return null;
    out.push({ type: 'setStyle', blocks: styled.map((p) => p.id), style: [...styles][0]! });
  }
  const patch: JsonObject = {};
  const touched = new Set<(typeof pairs)[number]>();
  for (const key of PARAGRAPH_KEYS) {
    if (key === 'style' || key === 'numbering') continue;
    const changed = pairs.filter((p) => stableKey(p.o[key]) !== stableKey(p.n[key]));
    if (!changed.length) continue;
    const values = new Set(changed.map((p) => stableKey(p.n[key])));
    const value = changed[0]!.n[key];
    if (values.size !== 1 || value === undefined) return null;
    patch[key] = value;
    for (const p of changed) touched.add(p);
  }
  if (touched.size) {
    // In document order, as the pairs are.
    const blocks = pairs.filter((p) => touched.has(p));
    for (const p of blocks) {
      if (propsKey(mergeParagraph(without(p.o, 'style', 'numbering'), patch)) !== propsKey(without(p.n, 'style', 'numbering'))) return null;
    }
    out.push({ type: 'setParagraphProps', blocks: blocks.map((p) => p.id), patch });
  }
  return out;
}

// ---- preparing new blocks -----------------------------------------------

/** Negative ids sent as 0: those of drawings anywhere in the blocks, and inside a text box those of its blocks, rows and cells too. */
function zeroIds(blocks: unknown[], inTextBox: boolean): void {
  const zero = (o: JsonObject) => {
    if (inTextBox && typeof o.id === 'number' && o.id < 0) o.id = 0;
  };
  for (const b of blocks) {
    if (!isObj(b) || !isObj(b.value)) continue;
    const v = b.value;
    zero(v);
    if (b.kind === 'paragraph' && Array.isArray(v.inlines)) {
      for (const inline of v.inlines) if (isObj(inline) && inline.kind === 'drawing' && isObj(inline.value)) prepareDrawingInPlace(inline.value);
    }
    if (b.kind === 'table' && Array.isArray(v.rows)) {
      for (const row of v.rows) {
        if (!isObj(row)) continue;
        zero(row);
        for (const cell of Array.isArray(row.cells) ? row.cells : []) {
          if (!isObj(cell)) continue;
          zero(cell);
          if (Array.isArray(cell.blocks)) zeroIds(cell.blocks, inTextBox);
        }
      }
    }
  }
}

function prepareDrawingInPlace(d: JsonObject): void {
  if (typeof d.id === 'number' && d.id < 0) d.id = 0;
  if (Array.isArray(d.children)) for (const c of d.children) if (isObj(c)) prepareDrawingInPlace(c);
  if (isObj(d.text) && Array.isArray(d.text.blocks)) zeroIds(d.text.blocks, true);
}

function prepareDrawing(d: JsonObject): JsonObject {
  const copy = copyOf(d);
  prepareDrawingInPlace(copy);
  return copy;
}

function copyOf<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

function dropProvisional(blocks: Block[], found: { kind?: ListKind; ids: number[] }): void {
  for (const b of blocks) {
    if (b.kind === 'paragraph') {
      const props = b.value.props as JsonObject | undefined;
      const n = props?.numbering;
      if (props && isObj(n) && (n.numId === -1 || n.numId === -2)) {
        const kind: ListKind = n.numId === -1 ? 'bullet' : 'decimal';
        delete props.numbering;
        if (Object.keys(props).length === 0) delete b.value.props;
        found.kind ??= kind;
        if (found.kind === kind) found.ids.push(b.value.id);
      }
    } else if (b.kind === 'table') {
      for (const row of b.value.rows) for (const cell of row.cells) dropProvisional(cell.blocks, found);
    }
  }
}

/** New blocks as they are sent: drawing ids zeroed, provisional list numbering moved to a follow-up. */
export function prepareBlocks(blocks: Block[]): { blocks: Block[]; followUp?: FollowUp } {
  const out = copyOf(blocks);
  zeroIds(out, false);
  const found: { kind?: ListKind; ids: number[] } = { ids: [] };
  dropProvisional(out, found);
  return found.kind ? { blocks: out, followUp: { ids: found.ids, kind: found.kind } } : { blocks: out };
}

// ---- block ranges --------------------------------------------------------

function isParagraph(b: Block): b is { kind: 'paragraph'; value: Paragraph } {
  return b.kind === 'paragraph';
}

function blockId(b: Block): number {
  return b.value.id;
}

function trimCommon(olds: Block[], news: Block[], oldKeys = olds.map(blockKey), newKeys = news.map(blockKey)) {
  let lead = 0;
  while (lead < olds.length && lead < news.length && oldKeys[lead] === newKeys[lead]) lead++;
  let tail = 0;
  while (tail < olds.length - lead && tail < news.length - lead && oldKeys[olds.length - 1 - tail] === newKeys[news.length - 1 - tail]) tail++;
  return { lead, tail, oldRest: olds.slice(lead, olds.length - tail), newRest: news.slice(lead, news.length - tail) };
}

function replace(olds: Block[], news: Block[]): MapResult {
  if (!news.length) return { command: { type: 'deleteBlocks', ids: olds.map(blockId) } };
  const prepared = prepareBlocks(news);
  return { command: { type: 'replaceBlocks', ids: olds.map(blockId), blocks: prepared.blocks }, ...(prepared.followUp ? { followUp: prepared.followUp } : {}) };
}

function structureKey(props: unknown, span?: number, vMerge?: string): string {
  return stableKey(normalize({ props, span: span !== undefined && span > 1 ? span : null, vMerge: vMerge ?? null }));
}

function cellsKey(cell: TableCell): string {
  return JSON.stringify(cell.blocks.map(blockKey));
}

function tableMapper(a: Table, b: Table, options: MapperOptions): MapResult | null {
  if (a.id !== b.id || structureKey(a.props) !== structureKey(b.props) || a.rows.length !== b.rows.length) return null;
  let changed: [TableCell, TableCell] | null = null;
  for (let r = 0; r < a.rows.length; r++) {
    const ra = a.rows[r]!;
    const rb = b.rows[r]!;
    if (ra.id !== rb.id || structureKey(ra.props) !== structureKey(rb.props) || ra.cells.length !== rb.cells.length) return null;
    for (let c = 0; c < ra.cells.length; c++) {
      const ca = ra.cells[c]!;
      const cb = rb.cells[c]!;
      if (ca.id !== cb.id || structureKey(ca.props, ca.gridSpan, ca.vMerge) !== structureKey(cb.props, cb.gridSpan, cb.vMerge)) return null;
      if (cellsKey(ca) !== cellsKey(cb)) {
        if (changed) return null;
        changed = [ca, cb];
      }
    }
  }
  if (!changed) return null;
  const [ca, cb] = changed;
  const { lead, oldRest, newRest } = trimCommon(ca.blocks, cb.blocks);
  if (!oldRest.length || oldRest.length !== newRest.length || !oldRest.every(isParagraph) || !newRest.every(isParagraph)) return null;
  const result = blockRange(oldRest, newRest, lead > 0 ? ca.blocks[lead - 1]! : null, options);
  return result && !result.followUp && textLevel(result.command, false) ? result : null;
}

function propsWithoutStyle(p: Paragraph): string {
  return propsKey(without(propsOf(p), 'style'));
}

/** Maps a changed range of sibling blocks to one command. */
export function blockRange(olds: Block[], news: Block[], before: Block | null, options: MapperOptions): MapResult | null {
  if (!olds.length && !news.length) return null;
  if (!olds.length && news.length === 1 && before && isParagraph(before)) {
    const n = news[0]!;
    if (isParagraph(n) && n.value.inlines.length === 0 && n.value.id < 0 && propsWithoutStyle(n.value) === propsWithoutStyle(before.value)) {
      return { command: { type: 'splitParagraph', block: before.value.id, offset: unitCount(before.value), newId: n.value.id } };
    }
  }
  if (!olds.length) {
    const prepared = prepareBlocks(news);
    return {
      command: { type: 'insertBlocks', after: before ? blockId(before) : null, blocks: prepared.blocks },
      ...(prepared.followUp ? { followUp: prepared.followUp } : {}),
    };
  }
  if (!news.length) return { command: { type: 'deleteBlocks', ids: olds.map(blockId) } };
  if (olds.every(isParagraph) && news.every(isParagraph)) {
    const o = olds.map((b) => b.value);
    const n = news.map((b) => b.value);
    if (o.length === n.length && o.every((p, i) => p.id === n[i]!.id)) {
      const changed = o.map((p, i) => unitsKey(unitsOf(p.inlines)) !== unitsKey(unitsOf(n[i]!.inlines)));
      const count = changed.filter(Boolean).length;
      if (count > 1) return replace(olds, news);
      const commands = paragraphPropsMapper(o, n, options);
      if (!commands) return replace(olds, news);
      if (count === 1) {
        const i = changed.indexOf(true);
        const text = paragraphMapper(n[i]!.id, o[i]!.inlines, n[i]!.inlines, options);
        if (text === null) return replace(olds, news);
        if (text) commands.push(text);
      }
      const command = combine(commands);
      return command ? { command } : null;
    }
    if (o.length === 1 && n.length === 2 && n[0]!.id === o[0]!.id && n[1]!.id !== o[0]!.id) {
      const units = unitsOf(o[0]!.inlines);
      const first = unitsOf(n[0]!.inlines);
      if (propsKey(n[0]!.props) === propsKey(o[0]!.props) && unitsKey([...first, ...unitsOf(n[1]!.inlines)]) === unitsKey(units)) {
        return { command: { type: 'splitParagraph', block: n[0]!.id, offset: first.length, newId: n[1]!.id } };
      }
    }
    if (o.length === 2 && n.length === 1 && n[0]!.id === o[0]!.id) {
      if (propsKey(n[0]!.props) === propsKey(o[0]!.props) && unitsKey(unitsOf(n[0]!.inlines)) === unitsKey([...unitsOf(o[0]!.inlines), ...unitsOf(o[1]!.inlines)])) {
        return { command: { type: 'joinWithPrevious', block: o[1]!.id } };
      }
    }
  }
  if (olds.length === 1 && news.length === 1 && olds[0]!.kind === 'table' && news[0]!.kind === 'table') {
    const result = tableMapper(olds[0]!.value as Table, news[0]!.value as Table, options);
    if (result) return result;
  }
  return replace(olds, news);
}

// ---- notes and the document ----------------------------------------------

function noteRefs(blocks: Block[], out: Set<number>): Set<number> {
  for (const b of blocks) {
    if (b.kind === 'paragraph') {
      for (const inline of b.value.inlines) if (inline.kind === 'noteRef') out.add(inline.value.id);
    } else if (b.kind === 'table') {
      for (const row of b.value.rows) for (const cell of row.cells) noteRefs(cell.blocks, out);
    }
  }
  return out;
}

function noteMapper(o: Note, n: Note, options: MapperOptions): Command | null {
  const { lead, oldRest, newRest } = trimCommon(o.blocks, n.blocks);
  if (oldRest.length && oldRest.every(isParagraph) && newRest.every(isParagraph)) {
    const result = blockRange(oldRest, newRest, lead > 0 ? o.blocks[lead - 1]! : null, options);
    if (result && !result.followUp && textLevel(result.command, oldRest.length !== newRest.length)) return result.command;
  }
  const blocks = copyOf(n.blocks);
  dropProvisional(blocks, { ids: [] });
  return { type: 'replaceNote', id: n.id, blocks };
}

/** The commands of the notes that both areas hold and that changed; unchanged note nodes are not converted. */
function changedNotes(oldArea: PMNode | null, newArea: PMNode | null, options: MapperOptions): Command[] {
  if (!oldArea || !newArea || oldArea === newArea) return [];
  const oldNodes = new Map<number, PMNode>();
  oldArea.forEach((note) => oldNodes.set(note.attrs.id, note));
  const out: Command[] = [];
  newArea.forEach((node) => {
    const oldNode = oldNodes.get(node.attrs.id);
    if (!oldNode || oldNode === node) return;
    const [old, note] = [noteOf(oldNode), noteOf(node)];
    if (JSON.stringify(old.blocks.map(blockKey)) === JSON.stringify(note.blocks.map(blockKey))) return;
    const command = noteMapper(old, note, options);
    if (command) out.push(command);
  });
  return out;
}

function bodyNodes(doc: PMNode): PMNode[] {
  const out: PMNode[] = [];
  doc.forEach((child) => {
    if (child.type.name !== 'notes') out.push(child);
  });
  return out;
}

/** The command for the change from one editor document to the next, or null. */
export function mapDocument(prev: PMNode, next: PMNode, options: MapperOptions): MapResult | null {
  const oldNodes = bodyNodes(prev);
  const newNodes = bodyNodes(next);
  let lead = 0;
  while (lead < oldNodes.length && lead < newNodes.length && (oldNodes[lead] === newNodes[lead] || oldNodes[lead]!.eq(newNodes[lead]!))) lead++;
  let tail = 0;
  while (
    tail < oldNodes.length - lead &&
    tail < newNodes.length - lead &&
    (oldNodes[oldNodes.length - 1 - tail] === newNodes[newNodes.length - 1 - tail] || oldNodes[oldNodes.length - 1 - tail]!.eq(newNodes[newNodes.length - 1 - tail]!))
  )
    tail++;
  const olds = oldNodes.slice(lead, oldNodes.length - tail).flatMap(nodeBlocks);
  const news = newNodes.slice(lead, newNodes.length - tail).flatMap(nodeBlocks);
  const trimmed = trimCommon(olds, news);
  let before: Block | null = null;
  if (trimmed.lead > 0) before = olds[trimmed.lead - 1]!;
  else if (lead > 0) {
    const blocks = nodeBlocks(oldNodes[lead - 1]!);
    before = blocks[blocks.length - 1] ?? null;
  }
  const commands: Command[] = [];
  const result = blockRange(trimmed.oldRest, trimmed.newRest, before, options);
  if (result) commands.push(result.command);
  const removed = [...noteRefs(trimmed.oldRest, new Set())];
  if (removed.length) {
    // The new range is part of the new body, so the body alone says what is still referenced.
    const body = noteRefs(documentBlocks(next), new Set());
    for (const id of removed.filter((id) => !body.has(id)).sort((x, y) => x - y)) commands.push({ type: 'deleteFootnote', id });
  }
  commands.push(...changedNotes(notesArea(prev), notesArea(next), options));
  const command = combine(commands);
  return command ? { command, ...(result?.followUp ? { followUp: result.followUp } : {}) } : null;
}

