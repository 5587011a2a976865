// Changes of paired paragraphs' properties: lists, styles and direct formatting.
import type { WriteCommand } from '../commands';
import { normalize, propsKey, stableKey } from '../model/canonical';
import { isObj, type JsonObject, type Paragraph } from '../model/types';
import type { MapperOptions } from './options';
import { applyParagraphPatch } from '../model/merge';
import { PARAGRAPH_KEYS } from '../model/props';

export function propsOf(p: Paragraph): JsonObject {
  return (normalize(p.props ?? {}) as JsonObject | undefined) ?? {};
}

function listOf(props: JsonObject): { numId: number; level: number } | null {
  const n = props.numbering;
  if (!isObj(n) || typeof n.numId !== 'number' || n.numId === 0) return null;
  return { numId: n.numId, level: typeof n.level === 'number' ? n.level : 0 };
}

export function without(props: JsonObject, ...keys: string[]): JsonObject {
  const out = { ...props };
  for (const k of keys) delete out[k];
  return out;
}

/** Commands for property changes of paired paragraphs; null when they cannot be expressed. */
export function paragraphPropsMapper(
  olds: Paragraph[],
  news: Paragraph[],
  options: MapperOptions,
): WriteCommand[] | null {
  const out: WriteCommand[] = [];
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
      if (sameLists && deltas.size === 1)
        out.push({ type: 'indentList', blocks, delta: [...deltas][0]! });
      else {
        const kinds = new Set(
          newLists.map((l) =>
            l!.numId === -1 ? 'bullet' : l!.numId === -2 ? 'decimal' : options.listKindOf(l!.numId),
          ),
        );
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
    (p) =>
      p.o.style !== p.n.style &&
      !(p.n.style === 'ListParagraph' && p.o.style === undefined && !listOf(p.o) && listOf(p.n)),
  );
  if (styled.length) {
    const styles = new Set(
      styled.map((p) => (typeof p.n.style === 'string' ? p.n.style : options.defaultStyle)),
    );
    if (styles.size !== 1) return null;
    out.push({ type: 'setStyle', blocks: styled.map((p) => p.id), style: [...styles][0]! });
  }
  const patch: JsonObject = {};
  const touched = new Set<(typeof pairs)[number]>();
  for (const key of PARAGRAPH_KEYS) {
    // Styles, lists and section ends travel in commands of their own.
    if (key === 'style' || key === 'numbering' || key === 'sectionEnd') continue;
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
      if (
        propsKey(applyParagraphPatch(without(p.o, 'style', 'numbering'), patch)) !==
        propsKey(without(p.n, 'style', 'numbering'))
      )
        return null;
    }
    out.push({ type: 'setParagraphProps', blocks: blocks.map((p) => p.id), patch });
  }
  return out;
}
