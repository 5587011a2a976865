// A paragraph's content as units: one per character of run text, one per
// other inline, each with a key that differs exactly when what it shows does.
import type { TextCommand } from '../commands';
import { canonicalDrawing, linkKey, normalize, propsKey, stableKey } from '../model/canonical';
import type { Inline, JsonObject, Paragraph } from '../model/types';

export interface Unit {
  key: string;
  char?: string;
  props?: JsonObject;
  style?: string;
  link?: JsonObject;
  inline?: Inline;
}

function inlineKey(inline: Inline): string {
  if (inline.kind === 'drawing')
    return stableKey({ kind: 'drawing', value: canonicalDrawing(inline.value) });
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
    const link =
      inline.value.link == null
        ? undefined
        : (normalize(inline.value.link) as JsonObject | undefined);
    const suffix = '\0' + propsKey(props) + '\0' + (style ?? '') + '\0' + linkKey(link);
    for (const ch of inline.value.text)
      out.push({
        key: ch + suffix,
        char: ch,
        props,
        ...(style ? { style } : {}),
        ...(link ? { link } : {}),
      });
  }
  return out;
}

export function unitCount(p: Paragraph): number {
  return unitsOf(p.inlines).length;
}

export function unitsKey(units: Unit[]): string {
  return JSON.stringify(units.map((u) => u.key));
}

interface TextRun {
  text: string;
  props: JsonObject;
  style?: string;
  link?: JsonObject;
}

export function runsOf(units: Unit[]): TextRun[] {
  const runs: TextRun[] = [];
  let lastSuffix = '';
  for (const u of units) {
    const suffix = u.key.slice((u.char ?? '').length);
    const last = runs[runs.length - 1];
    if (last && suffix === lastSuffix) last.text += u.char;
    else {
      runs.push({
        text: u.char ?? '',
        props: u.props ?? {},
        ...(u.style ? { style: u.style } : {}),
        ...(u.link ? { link: u.link } : {}),
      });
      lastSuffix = suffix;
    }
  }
  return runs;
}

export function insertTexts(block: number, offset: number, units: Unit[]): TextCommand[] {
  const out: TextCommand[] = [];
  let at = offset;
  for (const run of runsOf(units)) {
    const command: Extract<TextCommand, { type: 'insertText' }> = {
      type: 'insertText',
      block,
      offset: at,
      text: run.text,
      props: run.props,
    };
    if (run.style) command.style = run.style;
    if (run.link) command.link = run.link;
    out.push(command);
    at += Array.from(run.text).length;
  }
  return out;
}

export function sameKeys(a: Unit[], b: Unit[]): boolean {
  return a.length === b.length && a.every((u, i) => u.key === b[i]!.key);
}
